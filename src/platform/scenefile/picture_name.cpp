#include "platform/scenefile/picture_name.hpp"

#include <array>
#include <charconv>
#include <cstdio>

namespace engine {

namespace {

struct Entry {
    std::string_view name;
    char32_t code;
};

// Colour emoji by short name: fruits, vegetables and food, animals, nature, things.
constexpr Entry kEmoji[] = {
    // fruits
    {"apple", 0x1F34E}, {"green_apple", 0x1F34F}, {"pear", 0x1F350}, {"orange", 0x1F34A}, {"lemon", 0x1F34B},
    {"banana", 0x1F34C}, {"watermelon", 0x1F349}, {"grapes", 0x1F347}, {"strawberry", 0x1F353},
    {"cherries", 0x1F352}, {"peach", 0x1F351}, {"pineapple", 0x1F34D}, {"mango", 0x1F96D}, {"coconut", 0x1F965},
    {"kiwi", 0x1F95D}, {"melon", 0x1F348}, {"blueberries", 0x1FAD0},
    // vegetables
    {"tomato", 0x1F345}, {"carrot", 0x1F955}, {"corn", 0x1F33D}, {"broccoli", 0x1F966}, {"cucumber", 0x1F952},
    {"potato", 0x1F954}, {"eggplant", 0x1F346}, {"hot_pepper", 0x1F336}, {"bell_pepper", 0x1FAD1},
    {"mushroom", 0x1F344}, {"onion", 0x1F9C5}, {"garlic", 0x1F9C4}, {"lettuce", 0x1F96C}, {"avocado", 0x1F951},
    {"peanuts", 0x1F95C},
    // food
    {"bread", 0x1F35E}, {"cheese", 0x1F9C0}, {"egg", 0x1F95A}, {"milk", 0x1F95B}, {"cake", 0x1F382},
    {"cookie", 0x1F36A}, {"ice_cream", 0x1F366}, {"candy", 0x1F36C}, {"honey", 0x1F36F},
    // animals
    {"dog", 0x1F415}, {"cat", 0x1F408}, {"cow", 0x1F404}, {"pig", 0x1F416}, {"horse", 0x1F40E}, {"sheep", 0x1F411},
    {"goat", 0x1F410}, {"chicken", 0x1F414}, {"chick", 0x1F424}, {"duck", 0x1F986}, {"rabbit", 0x1F407},
    {"mouse", 0x1F401}, {"fox", 0x1F98A}, {"bear", 0x1F43B}, {"panda", 0x1F43C}, {"lion", 0x1F981},
    {"tiger", 0x1F405}, {"elephant", 0x1F418}, {"monkey", 0x1F412}, {"giraffe", 0x1F992}, {"zebra", 0x1F993},
    {"hedgehog", 0x1F994}, {"squirrel", 0x1F43F}, {"frog", 0x1F438}, {"turtle", 0x1F422}, {"snake", 0x1F40D},
    {"fish", 0x1F41F}, {"whale", 0x1F40B}, {"dolphin", 0x1F42C}, {"octopus", 0x1F419}, {"crab", 0x1F980},
    {"butterfly", 0x1F98B}, {"bee", 0x1F41D}, {"ladybug", 0x1F41E}, {"snail", 0x1F40C}, {"owl", 0x1F989},
    {"penguin", 0x1F427}, {"bird", 0x1F426},
    // nature
    {"sun", 0x1F31E}, {"moon", 0x1F319}, {"star", 0x2B50}, {"rainbow", 0x1F308}, {"cloud", 0x2601},
    {"snowflake", 0x2744}, {"fire", 0x1F525}, {"droplet", 0x1F4A7}, {"seedling", 0x1F331}, {"tree", 0x1F333},
    {"palm_tree", 0x1F334}, {"flower", 0x1F33C}, {"tulip", 0x1F337}, {"sunflower", 0x1F33B}, {"leaf", 0x1F343},
    {"shell", 0x1F41A},
    // things
    {"ball", 0x26BD}, {"balloon", 0x1F388}, {"gift", 0x1F381}, {"house", 0x1F3E0}, {"car", 0x1F697},
    {"bus", 0x1F68C}, {"train", 0x1F682}, {"rocket", 0x1F680}, {"boat", 0x26F5}, {"airplane", 0x2708},
    {"bicycle", 0x1F6B2}, {"book", 0x1F4D6}, {"pencil", 0x270F}, {"crayon", 0x1F58D}, {"key", 0x1F511},
    {"bell", 0x1F514}, {"drum", 0x1F941}, {"guitar", 0x1F3B8}, {"clock", 0x23F0}, {"teddy_bear", 0x1F9F8},
    {"kite", 0x1FA81}, {"crown", 0x1F451}, {"gem", 0x1F48E}, {"coin", 0x1FA99}, {"money_bag", 0x1F4B0},
    {"trophy", 0x1F3C6}, {"medal", 0x1F3C5}, {"heart", 0x1F496}, {"map", 0x1F5FA}, {"compass", 0x1F9ED},
    {"magnifier", 0x1F50D}, {"light_bulb", 0x1F4A1}, {"palette", 0x1F3A8}, {"puzzle", 0x1F9E9},
    {"dice", 0x1F3B2}, {"basket", 0x1F9FA}, {"cart", 0x1F6D2}, {"shopping_bags", 0x1F6CD}, {"target", 0x1F3AF},
    {"letters", 0x1F524}, {"numbers", 0x1F522}, {"abacus", 0x1F9EE}, {"scales", 0x2696}, {"ruler", 0x1F4CF},
    {"castle", 0x1F3F0}, {"tent", 0x26FA}, {"mountain", 0x26F0}, {"island", 0x1F3DD}, {"pinwheel", 0x1F390},
    {"sparkles", 0x2728}, {"party", 0x1F389}, {"check", 0x2705}, {"cross", 0x274C},
};

// One-colour icons (Font Awesome 4 code points).
constexpr Entry kIcons[] = {
    {"home", 0xF015},     {"back", 0xF060},       {"forward", 0xF061},    {"settings", 0xF013},
    {"sound_on", 0xF028}, {"sound_off", 0xF026},  {"replay", 0xF0E2},     {"jump", 0xF062},
    {"hint", 0xF0EB},     {"play", 0xF04B},       {"pause", 0xF04C},      {"close", 0xF00D},
    {"check", 0xF00C},    {"star", 0xF005},       {"star_empty", 0xF006}, {"heart", 0xF004},
    {"lock", 0xF023},     {"question", 0xF128},   {"info", 0xF129},       {"left", 0xF053},
    {"right", 0xF054},    {"up", 0xF077},         {"down", 0xF078},       {"trophy", 0xF091},
    {"music", 0xF001},    {"refresh", 0xF021},    {"exit", 0xF08B},       {"menu", 0xF0C9},
    {"plus", 0xF067},     {"minus", 0xF068},      {"camera", 0xF030},     {"map", 0xF279},
    {"gamepad", 0xF11B},  {"puzzle", 0xF12E},     {"book", 0xF02D},       {"captions", 0xF20A},
    {"leaf", 0xF06C},     {"shopping_cart", 0xF07A}, {"font", 0xF031},    {"hand", 0xF25A},
};

constexpr std::string_view kEmojiPrefix = "emoji:";
constexpr std::string_view kIconPrefix = "icon:";

template <std::size_t N>
const Entry* Find(const Entry (&table)[N], std::string_view name) {
    for (const Entry& e : table)
        if (e.name == name) return &e;
    return nullptr;
}

// "U+1F34E": a code point outside the ASCII range and the surrogates.
std::optional<char32_t> CodePoint(std::string_view text) {
    if (text.size() < 3 || (text[0] != 'U' && text[0] != 'u') || text[1] != '+') return std::nullopt;
    std::uint32_t value = 0;
    const char* begin = text.data() + 2;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value, 16);
    if (ec != std::errc() || ptr != end || end - begin > 6) return std::nullopt;
    if (value < 0x80 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return static_cast<char32_t>(value);
}

}  // namespace

bool IsPictureName(std::string_view path) {
    return path.starts_with(kEmojiPrefix) || path.starts_with(kIconPrefix);
}

std::optional<PictureName> ParsePictureName(std::string_view path, std::string& error) {
    PictureName out;
    if (path.starts_with(kEmojiPrefix)) {
        out.font = PictureFont::Emoji;
        out.name = std::string(path.substr(kEmojiPrefix.size()));
        if (const Entry* e = Find(kEmoji, out.name)) {
            out.codes = std::u32string(1, e->code);
            return out;
        }
        if (auto code = CodePoint(out.name)) {
            out.codes = std::u32string(1, *code);
            return out;
        }
        error = "unknown emoji '" + out.name + "' (use a short name such as 'apple', or a code point such as 'U+1F34E')";
        return std::nullopt;
    }
    if (path.starts_with(kIconPrefix)) {
        out.font = PictureFont::Icon;
        out.name = std::string(path.substr(kIconPrefix.size()));
        if (const Entry* e = Find(kIcons, out.name)) {
            out.codes = std::u32string(1, e->code);
            return out;
        }
        std::string known;
        for (const Entry& e : kIcons) known += (known.empty() ? "" : ", ") + std::string(e.name);
        error = "unknown icon '" + out.name + "' (known icons: " + known + ")";
        return std::nullopt;
    }
    error = "'" + std::string(path) + "' does not start with 'emoji:' or 'icon:'";
    return std::nullopt;
}

std::string DrawnPicturePath(const PictureName& picture) {
    if (picture.font != PictureFont::Emoji || picture.codes.empty()) return {};
    std::string path = "pictures/emoji/";
    char hex[16];
    for (std::size_t i = 0; i < picture.codes.size(); ++i) {
        std::snprintf(hex, sizeof hex, "%s%x", i ? "-" : "", static_cast<unsigned>(picture.codes[i]));
        path += hex;
    }
    return path + ".png";
}

std::vector<std::string_view> PictureNames(PictureFont font) {
    std::vector<std::string_view> names;
    if (font == PictureFont::Emoji)
        for (const Entry& e : kEmoji) names.push_back(e.name);
    else
        for (const Entry& e : kIcons) names.push_back(e.name);
    return names;
}

}  // namespace engine
