// Fonts as the window draws them: shaping through HarfBuzz (kerning, Indic clusters),
// glyphs and pictures through FreeType, and the named pictures' fonts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/core/log.hpp"
#include "platform/desktop/desktop_screenshot.hpp"
#include "platform/render/font_face.hpp"
#include "platform/render/image_data.hpp"
#include "platform/render/picture_fonts.hpp"
#include "platform/render/render_assets.hpp"
#include "platform/render/rich_text.hpp"

namespace engine {
namespace {

// A fixed system path, so the shaping test needs this font installed on the machine.
constexpr const char* kDevanagariFont = "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf";

// Returns null when the font does not load. The failure recorded here does not stop the test, so
// callers must assert on the result before using it.
std::unique_ptr<FontFace> LoadFont(const std::filesystem::path& file) {
    std::string error;
    auto face = FontFace::Load(file, error);
    EXPECT_TRUE(face) << file << ": " << error << " (tools/deps.sh installs the fonts)";
    return face;
}

// The distance the pen travels over the whole run, which is the sum of the advances and not the
// width of the ink.
float Width(const std::vector<ShapedGlyph>& glyphs) {
    float w = 0;
    for (const ShapedGlyph& g : glyphs) w += g.advance;
    return w;
}

TEST(FontFaceTest, KernedPairsCloseUp) {
    auto face = LoadFont(RenderAssets::kDefaultFont);
    ASSERT_TRUE(face);
    // Each letter is shaped on its own here, so kerning has no pair to act on.
    const float alone = Width(face->Shape(U"A", 40)) + Width(face->Shape(U"V", 40));
    const std::vector<ShapedGlyph> pair = face->Shape(U"AV", 40);
    ASSERT_EQ(pair.size(), 2u);
    // A cluster is the index of the code point a glyph came from.
    EXPECT_EQ(pair[0].cluster, 0u);
    EXPECT_EQ(pair[1].cluster, 1u);
    // The pair must be more than a whole pixel tighter, so that a rounding difference cannot pass
    // for kerning.
    EXPECT_LT(Width(pair), alone - 1) << "A and V are kerned";
    // A pair the font does not kern keeps its plain advances.
    EXPECT_FLOAT_EQ(Width(face->Shape(U"HH", 40)), 2 * Width(face->Shape(U"H", 40)));
    // Sizes scale the advances.
    EXPECT_NEAR(Width(face->Shape(U"AV", 80)), 2 * Width(pair), 0.1f);
}

TEST(FontFaceTest, DevanagariIsShapedIntoClusters) {
    // Without the shaping library there is no reordering or joining to test.
    if (!SPROUT_FREETYPE) GTEST_SKIP() << "built without HarfBuzz: text is not shaped";
    auto face = LoadFont(kDevanagariFont);
    ASSERT_TRUE(face);
    // "कि": the vowel sign i is drawn before the consonant it follows, both in one cluster.
    const std::vector<ShapedGlyph> ka = face->Shape(U"\u0915", 32);
    const std::vector<ShapedGlyph> ki = face->Shape(U"\u0915\u093F", 32);
    ASSERT_EQ(ka.size(), 1u);
    ASSERT_EQ(ki.size(), 2u);
    // Glyphs come in drawing order. The second one is the plain consonant, the same glyph as when
    // it is shaped alone, so the first must be the vowel sign although it comes later in the text.
    EXPECT_EQ(ki[1].glyph, ka[0].glyph);
    EXPECT_NE(ki[0].glyph, ka[0].glyph);
    // Both glyphs point at code point 0, the start of the pair, so a caller that goes by clusters
    // does not split them.
    EXPECT_EQ(ki[0].cluster, 0u);
    EXPECT_EQ(ki[1].cluster, 0u);

    // "नमस्ते" (six code points): स with the virama becomes a half form, one cluster,
    // and ते a consonant with its vowel sign: four clusters, fewer glyphs than letters.
    const std::u32string word = U"\u0928\u092E\u0938\u094D\u0924\u0947";
    const std::vector<ShapedGlyph> glyphs = face->Shape(word, 32);
    std::set<std::uint32_t> clusters;
    for (const ShapedGlyph& g : glyphs) {
        EXPECT_LT(g.cluster, word.size());
        clusters.insert(g.cluster);
    }
    // The virama at index 3 joins the cluster of the consonant at 2, and the vowel sign at 5 joins
    // the one at 4, so 3 and 5 do not appear.
    EXPECT_EQ(clusters, (std::set<std::uint32_t>{0, 1, 2, 4}));
    EXPECT_LT(glyphs.size(), word.size());
    // Reordering may happen within a cluster but must not put the clusters themselves out of
    // order. Equal neighbours are allowed, as for the two glyphs of one cluster.
    for (std::size_t i = 1; i < glyphs.size(); ++i) EXPECT_GE(glyphs[i].cluster, glyphs[i - 1].cluster);
    EXPECT_GT(Width(glyphs), 0);
    // Each glyph draws: no empty boxes for missing glyphs.
    for (const ShapedGlyph& g : glyphs) EXPECT_NE(g.glyph, 0u);
}

TEST(FontFaceTest, GlyphsRenderAtTheirSize) {
    auto face = LoadFont(RenderAssets::kDefaultFont);
    ASSERT_TRUE(face);
    // A glyph's number does not depend on the size, so the one found at 20 is used for the
    // rendering at 40 too.
    const std::uint32_t glyph = face->Shape(U"H", 20).front().glyph;
    const GlyphBitmap small = face->Render(glyph, 20);
    const GlyphBitmap large = face->Render(glyph, 40);
    ASSERT_GT(small.height, 0);
    // Top and bottom edges are each rounded to whole pixels, so the doubled height may be off by a
    // little.
    EXPECT_NEAR(large.height, 2 * small.height, 2);
    // The capital stands on the baseline: its top is above the pen (negative y).
    EXPECT_LT(small.offsetY, 0);
    // The top offset plus the height is the bottom edge. For a top at -15 and a height of 15 it is
    // 0, right on the baseline.
    EXPECT_NEAR(small.offsetY + small.height, 0, 1);
    // The stems of the letter must hold fully covered pixels, not just grey edges.
    EXPECT_TRUE(std::any_of(small.pixels.begin(), small.pixels.end(), [](unsigned char c) { return c == 255; }));
    // A space has no bitmap.
    EXPECT_EQ(face->Render(face->Shape(U" ", 20).front().glyph, 20).width, 0);
}

TEST(FontFaceTest, NotAFontIsRefused) {
    const auto file = std::filesystem::temp_directory_path() / "sprout_not_a_font.ttf";
    {
        // The block ends with the file closed, so its words are on disk before the font loader
        // opens it.
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("this is not a font at all, only words", f);
        std::fclose(f);
    }
    std::string error;
    EXPECT_FALSE(FontFace::Load(file, error));
    // The wording for a file that is no font is left open; for a missing file it is pinned below.
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(FontFace::Load("/no/such/font.ttf", error));
    EXPECT_EQ(error, "no such file");
    std::filesystem::remove(file);
}

// How much of a picture is drawn, and how much of that is reddish.
struct PictureShares {
    // `drawn` is a share of the whole picture, while the other three are shares of the drawn
    // pixels. All of them run from 0 to 1.
    double drawn = 0, red = 0, white = 0, dark = 0;
};
PictureShares Shares(const ImageData& image) {
    // While the loop runs, the colour fields hold pixel counts; they become shares at the end.
    PictureShares s;
    double drawn = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.pixel(x, y);
            // Leaves out pixels that are less than half opaque, so soft edges do not count as
            // drawn.
            if (p[3] < 128) continue;
            ++drawn;
            // Red must lead both other channels by more than 60: (200, 40, 30) counts, while white
            // and orange such as (255, 200, 0) do not.
            if (p[0] > p[1] + 60 && p[0] > p[2] + 60) ++s.red;
            if (p[0] == 255 && p[1] == 255 && p[2] == 255) ++s.white;
            if (p[0] < 60 && p[1] < 60 && p[2] < 60) ++s.dark;
        }
    const double all = static_cast<double>(image.width) * image.height;
    s.drawn = drawn / all;
    // A picture with nothing drawn gets 0 here instead of a division by zero.
    s.red = drawn > 0 ? s.red / drawn : 0;
    s.white = drawn > 0 ? s.white / drawn : 0;
    s.dark = drawn > 0 ? s.dark / drawn : 0;
    return s;
}

TEST(PictureFontsTest, EmojiAreDrawnInTheirColoursAndIconsInWhite) {
    if (!SPROUT_FREETYPE) GTEST_SKIP() << "built without FreeType: no colour glyphs";
    PictureFonts fonts;
    Log log;
    log.Capture();
    const auto apple = fonts.Draw("emoji:apple", log);
    ASSERT_TRUE(apple);
    EXPECT_GE(apple->height, PictureFonts::kEmojiPx);
    const PictureShares a = Shares(*apple);
    EXPECT_GT(a.drawn, 0.4);
    EXPECT_GT(a.red, 0.5) << "a red apple";
    EXPECT_LT(a.white, 0.1);
    // By code point, the same picture.
    const auto byCode = fonts.Draw("emoji:U+1F34E", log);
    ASSERT_TRUE(byCode);
    // The name and the code point must give the same bytes, not just a similar picture.
    EXPECT_EQ(byCode->rgba, apple->rgba);

    const auto home = fonts.Draw("icon:home", log);
    ASSERT_TRUE(home);
    const PictureShares h = Shares(*home);
    EXPECT_GT(h.drawn, 0.2);
    // Exactly 1: every pixel counted as drawn is pure white, so the shape is carried by alpha
    // alone and a tint gives the full colour.
    EXPECT_EQ(h.white, 1.0) << "icons take the colour of what shows them";
    // Different icons are different pictures.
    EXPECT_NE(fonts.Draw("icon:settings", log)->rgba, home->rgba);
    // The message is evaluated only when the check fails, and then there is a line to show.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST(PictureFontsTest, EveryNamedPictureIsInItsFont) {
    auto emoji = LoadFont(PictureFontFiles{}.emoji);
    auto icons = LoadFont(PictureFontFiles{}.icons);
    // Both faces are dereferenced in the loop, so neither may be null.
    ASSERT_TRUE(emoji && icons);
    for (PictureFont font : {PictureFont::Emoji, PictureFont::Icon})
        for (std::string_view name : PictureNames(font)) {
            const std::string path = std::string(font == PictureFont::Emoji ? "emoji:" : "icon:") + std::string(name);
            std::string error;
            // Goes through the parser with the full prefixed name, which checks that each listed
            // name is also accepted there.
            const auto picture = ParsePictureName(path, error);
            ASSERT_TRUE(picture) << error;
            // Looks up the first code point; any that follow it in the name's list are not checked
            // here.
            EXPECT_TRUE((font == PictureFont::Emoji ? *emoji : *icons).HasGlyph(picture->codes.front())) << path;
        }
}

TEST(PictureFontsTest, AMissingFontGivesOneLineAndTheFirstLetter) {
    struct Case {
        const char* label;
        PictureFontFiles files;
        const char* picture;
        bool drawn;                          // the letter, or nothing at all
        std::vector<std::string> fragments;  // of the one line for each missing font
    };
    // Each set keeps the default paths except for those replaced below, so a case lacks exactly
    // the fonts it names.
    PictureFontFiles noEmoji, noIcons, nothing;
    noEmoji.emoji = "/no/such/NotoColorEmoji.ttf";
    noIcons.icons = "/no/such/fontawesome-webfont.ttf";
    nothing.emoji = "/no/such/emoji.ttf";
    nothing.letters = "/no/such/letters.ttf";
    const Case cases[] = {
        {"emoji font missing", noEmoji, "emoji:apple", true,
         {"/no/such/NotoColorEmoji.ttf: no such file; emoji are drawn as their names' first letters "
          "(install fonts-noto-color-emoji)"}},
        {"icon font missing", noIcons, "icon:home", true,
         {"/no/such/fontawesome-webfont.ttf: no such file; icons are drawn as their names' first letters "
          "(install fonts-font-awesome)"}},
        {"every font missing", nothing, "emoji:banana", false,
         {"/no/such/emoji.ttf: no such file", "/no/such/letters.ttf: no such file; pictures named in scenes are "
                                              "drawn as plain rectangles (install fonts-dejavu-core)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new object for each case, because the warnings are given once per object and would
        // otherwise be used up by an earlier case.
        PictureFonts fonts(c.files);
        Log log;
        log.Capture();
        const auto picture = fonts.Draw(c.picture, log);
        // With the letters font gone as well there is nothing to draw the first letter with, so no
        // picture comes back.
        EXPECT_EQ(picture.has_value(), c.drawn);
        if (picture) {
            // The letter in white on a dark ring, on clear.
            const PictureShares s = Shares(*picture);
            // The bounds on both sides rule out an empty picture and a filled rectangle.
            EXPECT_GT(s.drawn, 0.1);
            EXPECT_LT(s.drawn, 0.9);
            EXPECT_GT(s.white, 0.2);
            EXPECT_GT(s.dark, 0.2);
        }
        // A second picture from the same font says nothing more.
        fonts.Draw(std::string_view(c.picture).starts_with("emoji:") ? "emoji:pear" : "icon:back", log);
        const std::vector<std::string> lines = log.Lines(LogLevel::Warning);
        // Counted after two draws, so an exact match shows that the second one added nothing. With
        // every font missing two lines are right, one for the emoji font and one for the letters.
        ASSERT_EQ(lines.size(), c.fragments.size()) << ::testing::PrintToString(lines);
        for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_NE(lines[i].find(c.fragments[i]), std::string::npos) << lines[i];
    }
    // The letter is the name's own.
    PictureFonts fonts(noEmoji);
    Log log;
    log.Capture();
    // Apple and banana differ, as A and B do, while apple and avocado share the letter A and so
    // give the same bytes.
    EXPECT_NE(fonts.Draw("emoji:apple", log)->rgba, fonts.Draw("emoji:banana", log)->rgba);
    EXPECT_EQ(fonts.Draw("emoji:apple", log)->rgba, fonts.Draw("emoji:avocado", log)->rgba);
}

// The web page has no colour emoji font: the content folder's pictures drawn ahead stand in.
TEST(PictureFontsTest, WithoutTheEmojiFontTheContentsPicturesDrawnAheadStandIn) {
    const std::filesystem::path content = std::filesystem::path(::testing::TempDir()) / "drawn_ahead";
    // Clears what an interrupted run may have left, as the removal at the end is reached only when
    // no assertion stops the test.
    std::filesystem::remove_all(content);
    std::filesystem::create_directories(content / "pictures/emoji");
    ImageData red;
    red.width = red.height = 8;
    red.rgba.assign(8 * 8 * 4, 255);
    // Steps four bytes at a time and clears green and blue, which leaves each pixel at (255, 0, 0,
    // 255).
    for (std::size_t i = 0; i < red.rgba.size(); i += 4) red.rgba[i + 1] = red.rgba[i + 2] = 0;
    std::string error;
    // The file is named after the code point in lower-case hex, so U+1F34E becomes 1f34e.png.
    ASSERT_TRUE(WritePng(content / "pictures/emoji/1f34e.png", red, error)) << error;
    // Read back through the image loader, so that the comparison below is with what the loader
    // gives for this file and not with the array above.
    const auto drawnApple = LoadImageFile(content / "pictures/emoji/1f34e.png", error);
    ASSERT_TRUE(drawnApple) << error;

    PictureFontFiles files;
    files.emoji = "/no/such/NotoColorEmoji.ttf";
    files.content = content;
    PictureFonts fonts(files);
    Log log;
    log.Capture();
    const auto apple = fonts.Draw("emoji:apple", log);
    ASSERT_TRUE(apple);
    // A match on the bytes shows that the file was used: the letter drawn as a fallback would have
    // a dark ring.
    EXPECT_EQ(apple->rgba, drawnApple->rgba);
    EXPECT_EQ(fonts.Draw("emoji:U+1F34E", log)->rgba, drawnApple->rgba);
    // One not drawn ahead: its first letter, and a line naming the file it looked for.
    const auto pear = fonts.Draw("emoji:pear", log);
    ASSERT_TRUE(pear);
    EXPECT_GT(Shares(*pear).dark, 0.2) << "the letter on its dark ring";
    const std::vector<std::string> lines = log.Lines(LogLevel::Warning);
    // One line for the missing font and one for the pear's missing file. Drawing the apple twice
    // adds none, since its picture was found.
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("emoji are drawn from the pictures drawn ahead in the content folder"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("emoji:pear: " + (content / "pictures/emoji/1f350.png").string()), std::string::npos)
        << lines[1];
    EXPECT_NE(lines[1].find("it is drawn as its first letter"), std::string::npos) << lines[1];
    std::filesystem::remove_all(content);
}

TEST(PictureFontsTest, AnUnknownNameDrawsNothingAndSaysSoOnce) {
    PictureFonts fonts;
    Log log;
    log.Capture();
    // Both calls must come back empty; it is just the report that is not repeated.
    EXPECT_FALSE(fonts.Draw("emoji:aple", log));
    EXPECT_FALSE(fonts.Draw("emoji:aple", log));
    // An assertion and not an expectation, because the next line reads the first entry.
    ASSERT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Lines(LogLevel::Error)[0].find("unknown emoji 'aple'"), std::string::npos);
}

}  // namespace
}  // namespace engine
