// One-character fields: read from a one-character string, written back the same way.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/scenefile/text_character.hpp"

namespace engine {
namespace {

TEST(TextCharacter, ReadsOneCharacterAndWritesItBack) {
    struct Case {
        const char* text;
        char16_t expected;
    };
    // One character means one code point, not one byte: C3 A9 is two bytes for U+00E9, and E0 A4
    // 95 is three for U+0915. The empty string stands for character 0 in both directions.
    for (const Case& c : {Case{"C", u'C'}, Case{"\xC3\xA9", u'\u00E9'}, Case{"\xE0\xA4\x95", u'\u0915'}, Case{"", 0}}) {
        SCOPED_TRACE(c.text);
        // Starting from '?' shows that the empty string really stores 0 instead of leaving the
        // value alone.
        char16_t read = u'?';
        FieldError e;
        ASSERT_TRUE(codec::ReadTextCharacter(Json(c.text), read, e)) << e.message;
        EXPECT_EQ(read, c.expected);
        EXPECT_EQ(TextCharacterToUtf8(read), c.text);
    }
}

TEST(TextCharacter, RefusesWhatIsNotOneSixteenBitCharacter) {
    struct Case {
        Json value;
        const char* message;
    };
    // F0 9F 8D 8E is a single character, U+1F34E, but lies above FFFF. C3 alone is a lead byte
    // without its continuation. The number 67 is refused although it is the code of 'C'.
    const Case cases[] = {
        {Json("CA"), "expected one character, got \"CA\""},
        {Json("\xF0\x9F\x8D\x8E"), "does not fit in 16 bits"},
        {Json("\xC3"), "expected one character"},
        {Json(67), "expected a string, got"},
    };
    for (const Case& c : cases) {
        char16_t read = u'x';
        FieldError e;
        EXPECT_FALSE(codec::ReadTextCharacter(c.value, read, e)) << c.value.dump();
        EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
        EXPECT_EQ(read, u'x') << "left as it was";
    }
}

}  // namespace
}  // namespace engine
