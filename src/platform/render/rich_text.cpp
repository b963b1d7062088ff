/*
 * Turns marked-up UTF-8 text into runs of code points that each have one style. ParseRichText
 * walks the bytes, lets ReadTag recognise a tag at each "<", and checks its value with
 * ParseColorValue or ParseSize before accepting it. Text gathers in a buffer that is decoded and
 * emitted just before an accepted tag changes the style. What is not accepted remains ordinary
 * text, so bad markup is shown rather than lost.
 */
#include "platform/render/rich_text.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/core/compat.hpp"

namespace engine {

// Never fails: the output holds at most one code point per input byte, which is why reserving
// s.size() is enough.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // The lead byte's high bits tell how many bytes follow; 0 marks a stray continuation byte
        // or an invalid lead. The mask then keeps the payload bits. For E2 82 AC, extra is 2 and
        // cp goes 0x2, 0x82, 0x20AC, the euro sign.
        int extra = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : 0;
        char32_t cp = b & (0x3F >> extra);
        // Checks that the last byte of the sequence lies inside the string before the loop reads
        // it.
        bool ok = extra > 0 && i + static_cast<std::size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (c & 0x3F);
        }
        // The smallest code point that needs each length. Overlong forms fall below it: C0 80
        // decodes to 0, under 0x80, and is refused, as are surrogates and values past 0x10FFFF.
        constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(U'\uFFFD');
            // Moves on by one byte only, so valid text right after a broken lead byte is still
            // read. A sequence cut short can therefore give several U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An opening or closing tag at the start of `s` ("<b>", "</color>", "<size=40>").
struct Tag {
    std::string name;
    std::string value;
    bool closing = false;
    std::size_t length = 0;
};

// Reads up to the first ">" and accepts only the four known names, in either case. `length` counts
// both brackets, so "<size=40>" gives name "size", value "40" and length 9. The value itself is
// not judged here.
std::optional<Tag> ReadTag(std::string_view s) {
    if (s.empty() || s[0] != '<') return std::nullopt;
    std::size_t end = s.find('>');
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view body = s.substr(1, end - 1);
    Tag tag;
    tag.length = end + 1;
    if (!body.empty() && body[0] == '/') {
        tag.closing = true;
        body.remove_prefix(1);
    }
    std::size_t eq = body.find('=');
    tag.name = Lower(body.substr(0, eq));
    if (eq != std::string_view::npos) {
        // A closing tag takes no value, so "</color=red>" stays as text.
        if (tag.closing) return std::nullopt;
        std::string_view value = body.substr(eq + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        tag.value = std::string(value);
    }
    if (tag.name != "b" && tag.name != "i" && tag.name != "color" && tag.name != "size") return std::nullopt;
    bool wantsValue = tag.name == "color" || tag.name == "size";
    // An opening color or size must have "=", and b or i must not: "<color>" and "<b=1>" are both
    // refused.
    if (!tag.closing && wantsValue != (eq != std::string_view::npos)) return std::nullopt;
    return tag;
}

// The number must fill the whole value, so "40px" is refused. Sizes must be above 0 and at most
// 2000.
std::optional<float> ParseSize(std::string_view v) {
    float f = 0;
    auto [p, ec] = FromChars(v.data(), v.data() + v.size(), f);
    if (ec != std::errc() || p != v.data() + v.size() || !std::isfinite(f) || f <= 0 || f > 2000) return std::nullopt;
    return f;
}

}  // namespace

std::optional<Color> ParseColorValue(std::string_view v) {
    if (!v.empty() && v[0] == '#') {
        std::string_view hex = v.substr(1);
        // Every digit is checked first, because the helpers below use HexDigit's result without
        // testing for -1.
        for (char c : hex)
            if (HexDigit(c) < 0) return std::nullopt;
        auto pair = [&](std::size_t i) {
            return static_cast<float>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])) / 255.0f;
        };
        // Multiplying by 17 repeats the digit, so "8" gives 136, the same as "88", and "F" gives
        // 255.
        auto single = [&](std::size_t i) { return static_cast<float>(HexDigit(hex[i]) * 17) / 255.0f; };
        if (hex.size() == 3) return Color{single(0), single(1), single(2), 1};
        if (hex.size() == 6) return Color{pair(0), pair(2), pair(4), 1};
        if (hex.size() == 8) return Color{pair(0), pair(2), pair(4), pair(6)};
        return std::nullopt;
    }
    static const std::pair<const char*, Color> kNames[] = {
        {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},
        {"blue", {0, 0, 1, 1}},          {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},         {"yellow", {1, 1, 0, 1}},
        {"cyan", {0, 1, 1, 1}},          {"aqua", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},       {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.647f, 0, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}},  {"brown", {0.647f, 0.165f, 0.165f, 1}},
        {"lime", {0, 1, 0, 1}},          {"navy", {0, 0, 0.5f, 1}},
        {"teal", {0, 0.5f, 0.5f, 1}},    {"olive", {0.5f, 0.5f, 0, 1}},
        {"maroon", {0.5f, 0, 0, 1}},     {"silver", {0.75f, 0.75f, 0.75f, 1}},
        {"clear", {0, 0, 0, 0}}};
    // Names match in any case, since the table is in lower case. An unknown name gives no value,
    // and ParseRichText then leaves the tag in the text.
    std::string name = Lower(v);
    for (const auto& [n, c] : kNames)
        if (name == n) return c;
    return std::nullopt;
}

// Bold and italic are counters, colours and sizes are stacks, and the four are independent, so
// tags may close in a different order than they opened. Empty text gives one empty run without
// rich text, but no runs with it.
std::vector<TextRun> ParseRichText(std::string_view text, bool richText) {
    std::vector<TextRun> runs;
    if (!richText) {
        TextRun run;
        run.text = DecodeUtf8(text);
        runs.push_back(std::move(run));
        return runs;
    }
    int bold = 0, italic = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
    std::string pending;
    // Must run before the style changes, since it stamps the pending text with the style in force.
    // In "a<b>c</b>", "a" is emitted plain when "<b>" arrives and "c" bold when "</b>" does.
    // Adjacent tags add no empty runs.
    auto flush = [&] {
        if (pending.empty()) return;
        TextRun run;
        run.text = DecodeUtf8(pending);
        run.bold = bold > 0;
        run.italic = italic > 0;
        if (!colors.empty()) run.color = colors.back();
        if (!sizes.empty()) run.size = sizes.back();
        runs.push_back(std::move(run));
        pending.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        std::optional<Tag> tag = text[i] == '<' ? ReadTag(text.substr(i)) : std::nullopt;
        bool taken = false;
        if (tag) {
            if (tag->closing) {
                // A closing tag counts only if its style is open, which also keeps the counters
                // from going negative and pop_back off an empty stack.
                int* depth = tag->name == "b" ? &bold : tag->name == "i" ? &italic : nullptr;
                if (depth && *depth > 0) {
                    flush();
                    --*depth;
                    taken = true;
                } else if (tag->name == "color" && !colors.empty()) {
                    flush();
                    colors.pop_back();
                    taken = true;
                } else if (tag->name == "size" && !sizes.empty()) {
                    flush();
                    sizes.pop_back();
                    taken = true;
                }
            } else if (tag->name == "b" || tag->name == "i") {
                flush();
                ++(tag->name == "b" ? bold : italic);
                taken = true;
            } else if (tag->name == "color") {
                if (auto c = ParseColorValue(tag->value)) {
                    flush();
                    colors.push_back(*c);
                    taken = true;
                }
            } else if (auto s = ParseSize(tag->value)) {
                flush();
                sizes.push_back(*s);
                taken = true;
            }
        }
        if (taken) {
            i += tag->length;
        } else {
            // Only one byte is taken as text, not the whole refused tag, so a real tag inside it
            // is still found: in "<<b>" the first "<" is kept and "<b>" then turns bold on.
            pending.push_back(text[i]);
            ++i;
        }
    }
    // Emits the text after the last tag; styles still open at the end simply apply up to there.
    flush();
    return runs;
}

}  // namespace engine
