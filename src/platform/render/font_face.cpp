/*
 * Loads a TrueType font from a file and answers metric, kerning and bitmap queries through
 * stb_truetype. Load() reads the bytes, checks the start of the font and sets up the parser state
 * that the queries use. That state keeps pointing into the loaded bytes, so data_ must not change
 * or move while the face is in use.
 */
#include "platform/render/font_face.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "platform/core/regular_file.hpp"

namespace engine {

struct FontFace::Info {
    stbtt_fontinfo font;
};

// Defaulted here, where Info is complete, because unique_ptr needs the full type to delete it.
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Load(const std::filesystem::path& file, std::string& error) {
    std::string bytes, why;
    switch (ReadRegularFile(file, 64u << 20, bytes, why)) {
        case FileRead::Read: break;
        case FileRead::Missing: error = "no such file"; return nullptr;
        case FileRead::Failed: error = "cannot be read (" + why + ")"; return nullptr;
    }
    std::unique_ptr<FontFace> face(new FontFace);
    face->file_ = file;
    face->data_.assign(bytes.begin(), bytes.end());
    face->info_ = std::make_unique<Info>();
    // stb_truetype trusts the tables it reads; check the outline of the file first.
    const auto& d = face->data_;
    bool looksRight = d.size() >= 12 && stbtt_GetNumberOfFonts(d.data()) > 0;
    int offset = looksRight ? stbtt_GetFontOffsetForIndex(d.data(), 0) : -1;
    // In a font collection the first font can start well past the beginning, so room for its
    // 12-byte header is checked again at that offset.
    if (offset < 0 || static_cast<std::size_t>(offset) + 12 > d.size() ||
        !stbtt_InitFont(&face->info_->font, d.data(), offset)) {
        error = "not a TrueType font";
        return nullptr;
    }
    return face;
}

FontLineMetrics FontFace::Line(float px) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
    // Scales font units so that one em spans px pixels: with 2048 units per em and px 16, an
    // ascent of 1638 becomes about 12.8. Descent is normally negative, being measured upwards from
    // the baseline.
    float s = stbtt_ScaleForMappingEmToPixels(&info_->font, px);
    return {ascent * s, descent * s, gap * s};
}

float FontFace::Advance(char32_t c, float px) const {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(c), &advance, &bearing);
    return advance * stbtt_ScaleForMappingEmToPixels(&info_->font, px);
}

float FontFace::Kerning(char32_t a, char32_t b, float px) const {
    return stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(a), static_cast<int>(b)) *
           stbtt_ScaleForMappingEmToPixels(&info_->font, px);
}

// Index 0 is the font's missing-glyph entry.
bool FontFace::HasGlyph(char32_t c) const { return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(c)) != 0; }

GlyphBitmap FontFace::Render(char32_t c, float px) const {
    GlyphBitmap g;
    float s = stbtt_ScaleForMappingEmToPixels(&info_->font, px);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&info_->font, static_cast<int>(c), s, s, &x0, &y0, &x1, &y1);
    g.width = x1 - x0;
    g.height = y1 - y0;
    g.offsetX = x0;
    g.offsetY = y0;
    // A character without an outline, such as a space, has an empty box and returns no pixels; its
    // width still comes from Advance().
    if (g.width <= 0 || g.height <= 0) {
        g.width = g.height = 0;
        return g;
    }
    g.pixels.assign(static_cast<std::size_t>(g.width) * g.height, 0);
    // The stride equals the width, so rows of one-byte coverage values follow each other without
    // padding.
    stbtt_MakeCodepointBitmap(&info_->font, g.pixels.data(), g.width, g.height, g.width, s, s, static_cast<int>(c));
    return g;
}

}  // namespace engine
