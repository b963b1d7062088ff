#include <gtest/gtest.h>

#include <string>

#include "platform/render/text_layout.hpp"

namespace engine {
namespace {

// Every character is 0.5 em wide (bold: 0.6 em); lines are 1.2 em: 0.9 above the baseline,
// 0.3 below. "AV" kerns by -0.1 em.
class FixedMetrics : public FontMetrics {
public:
    FontLineMetrics Line(bool, float px) override { return {0.9f * px, -0.3f * px, 0}; }
    float Advance(char32_t, bool bold, float px) override { return (bold ? 0.6f : 0.5f) * px; }
    float Kerning(char32_t a, char32_t b, bool, float px) override { return a == U'A' && b == U'V' ? -0.1f * px : 0; }
};

TextBlock Lay(std::string_view text, TextAnchor anchor = TextAnchor::UpperLeft, float width = 100, bool rich = true) {
    FixedMetrics metrics;
    TextLayoutStyle style;
    style.box = UiRect{{0, 0}, {width, 100}};
    style.fontPx = 10;
    style.alignment = anchor;
    return LayOutText(ParseRichText(text, rich), style, metrics);
}

std::string Letters(const TextBlock& b) {
    std::string s;
    for (const LaidGlyph& g : b.glyphs) s += static_cast<char>(g.code);
    return s;
}

TEST(TextLayoutTest, FirstLineHangsFromTheTopLeft) {
    TextBlock b = Lay("ab");
    ASSERT_EQ(b.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(b.glyphs[0].origin.x, 0);
    EXPECT_FLOAT_EQ(b.glyphs[0].origin.y, 100 - 9);
    EXPECT_FLOAT_EQ(b.glyphs[1].origin.x, 5);
    EXPECT_EQ(b.lines, 1);
    EXPECT_FLOAT_EQ(b.width, 10);
    EXPECT_FLOAT_EQ(b.height, 12);
}

TEST(TextLayoutTest, AnchorsPlaceTheBlock) {
    struct Case {
        TextAnchor anchor;
        float x, baseline;
    };
    // "abcd" is 20 wide and 12 tall in a 100 × 100 box.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 91},  {TextAnchor::UpperCenter, 40, 91},  {TextAnchor::UpperRight, 80, 91},
        {TextAnchor::MiddleLeft, 0, 47}, {TextAnchor::MiddleCenter, 40, 47}, {TextAnchor::MiddleRight, 80, 47},
        {TextAnchor::LowerLeft, 0, 3},   {TextAnchor::LowerCenter, 40, 3},   {TextAnchor::LowerRight, 80, 3},
    };
    for (const Case& c : cases) {
        TextBlock b = Lay("abcd", c.anchor);
        ASSERT_FALSE(b.glyphs.empty());
        EXPECT_FLOAT_EQ(b.glyphs[0].origin.x, c.x) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(b.glyphs[0].origin.y, c.baseline) << static_cast<int>(c.anchor);
    }
}

TEST(TextLayoutTest, WrapsAtSpacesAndBreaksLongWords) {
    // 5 units a letter: 20 letters fit in 100.
    TextBlock words = Lay("aaaaaaaaa bbbbbbbbbb cc");
    EXPECT_EQ(words.lines, 2);
    EXPECT_EQ(Letters(words), "aaaaaaaaabbbbbbbbbbcc");
    // The second line starts at the left with "cc", below the first.
    EXPECT_FLOAT_EQ(words.glyphs[19].origin.x, 0);
    EXPECT_FLOAT_EQ(words.glyphs[19].origin.y, 91 - 12);
    // A word that does not fit moves down whole.
    TextBlock moved = Lay("aaaaaaaaaa bbbbbbbbbb");
    EXPECT_EQ(moved.lines, 2);
    EXPECT_FLOAT_EQ(moved.glyphs[10].origin.x, 0);

    TextBlock longWord = Lay(std::string(25, 'x'));
    EXPECT_EQ(longWord.lines, 2);
    EXPECT_FLOAT_EQ(longWord.glyphs[20].origin.x, 0);

    // Trailing spaces do not push a line over, nor count in its width for alignment.
    TextBlock right = Lay("abcd   ", TextAnchor::UpperRight);
    EXPECT_EQ(right.lines, 1);
    EXPECT_FLOAT_EQ(right.glyphs[0].origin.x, 80);
}

TEST(TextLayoutTest, LineBreaksAndEmptyLines) {
    TextBlock b = Lay("a\n\nb\n");
    EXPECT_EQ(b.lines, 4);
    ASSERT_EQ(b.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(b.glyphs[1].origin.y, 91 - 24);
    EXPECT_FLOAT_EQ(b.height, 48);
    EXPECT_EQ(Lay("").lines, 1);
    EXPECT_TRUE(Lay("").glyphs.empty());
}

TEST(TextLayoutTest, StylesFromTagsReachTheGlyphs) {
    TextBlock b = Lay("a<b>b</b><size=20>c</size><color=red>d</color>");
    ASSERT_EQ(b.glyphs.size(), 4u);
    EXPECT_FALSE(b.glyphs[0].bold);
    EXPECT_TRUE(b.glyphs[1].bold);
    EXPECT_FLOAT_EQ(b.glyphs[2].origin.x, 5 + 6);  // after a plain and a bold letter
    EXPECT_FLOAT_EQ(b.glyphs[2].px, 20);
    EXPECT_FLOAT_EQ(b.glyphs[3].origin.x, 5 + 6 + 10);
    EXPECT_EQ(b.glyphs[3].color, (Color{1, 0, 0, 1}));
    // The larger size sets the line's height: the baseline sits 0.9 × 20 below the top.
    EXPECT_FLOAT_EQ(b.glyphs[0].origin.y, 100 - 18);
}

TEST(TextLayoutTest, KerningMovesTheNextLetter) {
    TextBlock b = Lay("AV");
    EXPECT_FLOAT_EQ(b.glyphs[1].origin.x, 4);
}

// A font that shapes: "fi" becomes one ligature glyph, 0.8 em wide, standing for both
// characters; every other character is its own 0.5 em glyph.
class LigatureMetrics : public FontMetrics {
public:
    FontLineMetrics Line(bool, float px) override { return {0.9f * px, -0.3f * px, 0}; }
    std::vector<ShapedGlyph> Shape(std::u32string_view text, bool, float px) override {
        std::vector<ShapedGlyph> out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto cluster = static_cast<std::uint32_t>(i);
            if (text.substr(i, 2) == U"fi") {
                out.push_back({0xFB01, cluster, 0.8f * px, {0, 0}});
                ++i;
            } else {
                out.push_back({static_cast<std::uint32_t>(text[i]), cluster, 0.5f * px, {0, 0.1f * px}});
            }
        }
        return out;
    }
};

TEST(TextLayoutTest, ShapedClustersStayWholeAndPlaceTheirGlyphs) {
    LigatureMetrics metrics;
    TextLayoutStyle style;
    style.box = UiRect{{0, 0}, {15, 100}};
    style.fontPx = 10;
    // "aa" fills 10 of 15; the ligature (8 wide) goes down whole, not split between f and i.
    TextBlock b = LayOutText(ParseRichText("aafi", false), style, metrics);
    ASSERT_EQ(b.glyphs.size(), 3u);
    EXPECT_EQ(b.lines, 2);
    EXPECT_EQ(b.glyphs[2].glyph, 0xFB01u);
    EXPECT_EQ(b.glyphs[2].code, U'f');
    EXPECT_FLOAT_EQ(b.glyphs[2].origin.x, 0);
    EXPECT_FLOAT_EQ(b.glyphs[2].origin.y, 91 - 12);
    // A glyph's own offset moves it from the pen; the pen moves by the advances.
    EXPECT_FLOAT_EQ(b.glyphs[1].origin.x, 5);
    EXPECT_FLOAT_EQ(b.glyphs[1].origin.y, 91 + 1);
    EXPECT_FLOAT_EQ(b.width, 10);
}

}  // namespace
}  // namespace engine
