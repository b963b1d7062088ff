#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/image_data.hpp"
#include "platform/render/text_layout.hpp"

namespace engine {

// A glyph's coverage bitmap: one byte a pixel, rows top first. offset is where its
// top-left corner lies from the pen position, x right and y down.
struct GlyphBitmap {
    int width = 0, height = 0;
    int offsetX = 0, offsetY = 0;
    std::vector<unsigned char> pixels;
};

// One font file, drawn through FreeType and shaped through HarfBuzz where the build has
// them (SPROUT_FREETYPE), else through stb_truetype with the font's pair kerning only.
// Sizes are in pixels per em.
class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Null with the reason in `error` when the file is missing or not a font.
    static std::unique_ptr<FontFace> Load(const std::filesystem::path& file, std::string& error);
    // Which library draws the glyphs: "FreeType and HarfBuzz" or "stb_truetype".
    static const char* Backend();

    const std::filesystem::path& file() const { return file_; }
    FontLineMetrics Line(float px) const;
    bool HasGlyph(char32_t c) const;
    // The glyphs of a run of text in one style, in visual order, with the font's
    // ligatures, marks and kerning applied.
    std::vector<ShapedGlyph> Shape(std::u32string_view text, float px) const;
    GlyphBitmap Render(std::uint32_t glyph, float px) const;
    // A character as a picture about `px` tall: the font's own colours where it has
    // them (colour emoji), else white shaded by the glyph's coverage. nullopt when the
    // font has no such character, or cannot draw it in colour when `needColour`.
    std::optional<ImageData> RenderPicture(char32_t c, int px, bool needColour) const;

private:
    FontFace() = default;
    struct Info;
    std::filesystem::path file_;
    std::vector<unsigned char> data_;
    std::unique_ptr<Info> info_;
};

// A coverage bitmap as a picture: white, its alpha the coverage, with `pad` clear
// pixels round it.
ImageData CoverageToPicture(const GlyphBitmap& glyph, int pad);

}  // namespace engine
