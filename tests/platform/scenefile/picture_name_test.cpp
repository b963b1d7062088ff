// Pictures named by font and name: "emoji:apple", "emoji:U+1F34E", "icon:home".

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/scenefile/picture_name.hpp"

namespace engine {
namespace {

// Checks how a path such as "emoji:apple" becomes a font and a code point, and that the name
// tables behind it are complete enough to use. IsPictureName must accept every row of the table,
// refused names included, because it only sorts picture names from file paths; ParsePictureName
// then gives a picture or fills the error text. The second test reads the tables back through
// PictureNames.
TEST(PictureNameTest, NamesAndCodePoints) {
    struct Case {
        const char* path;
        PictureFont font;
        char32_t code;  // 0: refused
    };
    // Hex digits and the U may be in either case, but short names may not. U+0001F34E has the same
    // value as U+1F34E and is still refused, and icons have no code point form.
    const Case cases[] = {
        {"emoji:apple", PictureFont::Emoji, 0x1F34E},   {"emoji:U+1F34E", PictureFont::Emoji, 0x1F34E},
        {"emoji:u+1f34e", PictureFont::Emoji, 0x1F34E}, {"emoji:U+2B50", PictureFont::Emoji, 0x2B50},
        {"icon:home", PictureFont::Icon, 0xF015},       {"icon:sound_off", PictureFont::Icon, 0xF026},
        {"emoji:Apple", PictureFont::Emoji, 0},         {"emoji:U+", PictureFont::Emoji, 0},
        {"emoji:U+110000", PictureFont::Emoji, 0},      {"emoji:U+1F34E ", PictureFont::Emoji, 0},
        {"emoji:U+0001F34E", PictureFont::Emoji, 0},    {"icon:U+F015", PictureFont::Icon, 0},
        {"icon:apple", PictureFont::Icon, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(IsPictureName(c.path));
        std::string error;
        const auto picture = ParsePictureName(c.path, error);
        if (c.code == 0) {
            EXPECT_FALSE(picture);
            EXPECT_NE(error.find(c.font == PictureFont::Emoji ? "unknown emoji" : "unknown icon"), std::string::npos)
                << error;
            continue;
        }
        ASSERT_TRUE(picture) << error;
        EXPECT_EQ(picture->font, c.font);
        EXPECT_EQ(picture->codes, std::u32string(1, c.code));
    }
    // The prefix has to match exactly, in lower case and with its colon.
    for (const char* path : {"sprites/apple.png", "Emoji:apple", "emojis/apple.png", ""}) EXPECT_FALSE(IsPictureName(path));
}

TEST(PictureNameTest, EveryIconTheGameNeedsHasAName) {
    const auto names = PictureNames(PictureFont::Icon);
    const std::set<std::string_view> have(names.begin(), names.end());
    // The set drops repeats, so equal sizes mean that no name occurs twice.
    EXPECT_EQ(have.size(), names.size()) << "a name given twice";
    for (const char* needed : {"home", "back", "settings", "sound_on", "sound_off", "replay", "jump", "hint"})
        EXPECT_TRUE(have.count(needed)) << needed;
    const auto emoji = PictureNames(PictureFont::Emoji);
    EXPECT_EQ(std::set<std::string_view>(emoji.begin(), emoji.end()).size(), emoji.size()) << "a name given twice";
}

}  // namespace
}  // namespace engine
