/*
 * Tests how marked-up text is split into styled runs, and the colour and UTF-8 parsing next to it.
 * Runs passes the text to ParseRichText and turns each run into one string through Describe, so a
 * case is simply a text and its list of expected strings. The lists are compared whole, so an
 * extra, missing or empty run fails as surely as a wrong style.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/rich_text.hpp"

namespace engine {
namespace {

// Keeps ASCII only and turns any other character into '?'. That is enough for the run tests, whose
// texts are plain ASCII; real decoding is tested separately below.
std::string Utf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80)
            out += static_cast<char>(c);
        else
            out += "?";
    }
    return out;
}

// One run as "text|b|i|#rrggbb|size", fields empty when unset.
std::string Describe(const TextRun& r) {
    std::string s = Utf8(r.text) + "|" + (r.bold ? "b" : "") + "|" + (r.italic ? "i" : "") + "|";
    // An unset colour leaves the field empty, which keeps it apart from black, "#000000". Adding
    // 0.5 rounds to the nearest byte; alpha is not shown, so these cases cannot check it.
    if (r.color) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "#%02x%02x%02x", static_cast<int>(r.color->r * 255 + 0.5f),
                      static_cast<int>(r.color->g * 255 + 0.5f), static_cast<int>(r.color->b * 255 + 0.5f));
        s += hex;
    }
    s += "|";
    // Cut to a whole number, so a fraction in a size would not show here.
    if (r.size) s += std::to_string(static_cast<int>(*r.size));
    return s;
}

std::vector<std::string> Runs(std::string_view text, bool rich = true) {
    std::vector<std::string> out;
    for (const TextRun& r : ParseRichText(text, rich)) out.push_back(Describe(r));
    return out;
}

struct RichCase {
    const char* text;
    std::vector<std::string> runs;
};

TEST(RichTextTest, TagsStyleTheirRuns) {
    // Tag and colour names are matched without regard to case or quotes where the cases show it,
    // and a three-digit colour doubles each digit: #0f0 becomes #00ff00.
    const RichCase cases[] = {
        {"plain", {"plain||||"}},
        {"a <b>bold</b> word", {"a ||||", "bold|b|||", " word||||"}},
        {"<i>slant</i>", {"slant||i||"}},
        {"<color=#ff0000>red</color>", {"red|||#ff0000|"}},
        {"<color=red>red</color>", {"red|||#ff0000|"}},
        {"<color=#0f0>g</color>", {"g|||#00ff00|"}},
        {"<color=\"#0000ff\">b</color>", {"b|||#0000ff|"}},
        {"<size=40>big</size> small", {"big||||40", " small||||"}},
        {"<B>upper</B>", {"upper|b|||"}},
        // Nesting: the innermost colour and size win; closing restores the outer one.
        {"<color=red>r<color=blue>b</color>r</color>", {"r|||#ff0000|", "b|||#0000ff|", "r|||#ff0000|"}},
        {"<b>x<i>y</i></b>", {"x|b|||", "y|b|i||"}},
    };
    for (const RichCase& c : cases) EXPECT_EQ(Runs(c.text), c.runs) << c.text;
}

TEST(RichTextTest, MalformedTagsStayAsText) {
    // A rejected tag does not split the text: it stays in one run with what follows. When an
    // opening tag is refused, its closing tag has nothing to close and stays as text too.
    const RichCase cases[] = {
        {"a < b", {"a < b||||"}},
        {"<unknown>x", {"<unknown>x||||"}},
        {"</b>x", {"</b>x||||"}},  // closing without opening
        {"<color=nonsense>x</color>", {"<color=nonsense>x</color>||||"}},
        {"<size=-3>x", {"<size=-3>x||||"}},
        {"<size=big>x", {"<size=big>x||||"}},
        {"<b", {"<b||||"}},
        {"<color>x", {"<color>x||||"}},  // colour without a value
        {"<b=1>x", {"<b=1>x||||"}},      // bold takes none
    };
    for (const RichCase& c : cases) EXPECT_EQ(Runs(c.text), c.runs) << c.text;
}

TEST(RichTextTest, WithoutRichTextTagsAreText) {
    EXPECT_EQ(Runs("<b>x</b>", false), std::vector<std::string>{"<b>x</b>||||"});
}

TEST(RichTextTest, UnclosedTagsStyleToTheEnd) {
    EXPECT_EQ(Runs("<b>to the end"), std::vector<std::string>{"to the end|b|||"});
}

TEST(RichTextTest, ColourValues) {
    // Compared exactly, so each channel must come out as its byte divided by 255. The fourth pair
    // is alpha, and names may be written in any case.
    EXPECT_EQ(ParseColorValue("#11223344"), (Color{0x11 / 255.0f, 0x22 / 255.0f, 0x33 / 255.0f, 0x44 / 255.0f}));
    EXPECT_EQ(ParseColorValue("clear"), (Color{0, 0, 0, 0}));
    EXPECT_EQ(ParseColorValue("GREY"), (Color{0.5f, 0.5f, 0.5f, 1}));
    // Refused values give no colour at all, not a default: wrong digit counts, digits that are not
    // hex, and a word that merely starts with a known name.
    for (const char* bad : {"", "#", "#12", "#12345", "#gggggg", "reddish"}) EXPECT_FALSE(ParseColorValue(bad)) << bad;
}

TEST(Utf8Test, DecodesAndReplacesMalformedSequences) {
    // One character each of one, two, three and four bytes. For the second, C3 A9 gives 3 << 6 |
    // 0x29 = 0xE9.
    EXPECT_EQ(DecodeUtf8("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"), (std::u32string{U'a', 0xE9, 0x20AC, 0x1F600}));
    // Malformed input costs one U+FFFD per rejected byte, and decoding resumes at the next byte.
    // So the x after a lone C3 survives, and the three bytes that would encode the surrogate D800
    // give three replacements.
    EXPECT_EQ(DecodeUtf8("\xff"), std::u32string{0xFFFD});
    EXPECT_EQ(DecodeUtf8("\xc3"), std::u32string{0xFFFD});                            // cut short
    EXPECT_EQ(DecodeUtf8("\xc3x"), (std::u32string{0xFFFD, U'x'}));                   // not a continuation
    EXPECT_EQ(DecodeUtf8("\xc0\xaf"), (std::u32string{0xFFFD, 0xFFFD}));              // overlong
    EXPECT_EQ(DecodeUtf8("\xed\xa0\x80"), (std::u32string{0xFFFD, 0xFFFD, 0xFFFD}));  // surrogate
}

}  // namespace
}  // namespace engine
