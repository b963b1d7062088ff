// Glyphs through stb_truetype, where the build has no FreeType and HarfBuzz (the web
// page): each character its own glyph, moved by the font's pair kerning.
#if !SPROUT_FREETYPE

#include <algorithm>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "platform/render/font_face.hpp"
#include "platform/render/font_file.hpp"

namespace engine {

// stb_truetype keeps a pointer into data_, so those bytes must stay in place as long as this
// lives.
struct FontFace::Info {
    stbtt_fontinfo font;
};

FontFace::~FontFace() = default;

const char* FontFace::Backend() { return "stb_truetype"; }

std::unique_ptr<FontFace> FontFace::Load(const std::filesystem::path& file, std::string& error) {
    std::unique_ptr<FontFace> face(new FontFace);
    if (!ReadFontFile(file, face->data_, error)) return nullptr;
    face->file_ = file;
    face->info_ = std::make_unique<Info>();
    // stb_truetype trusts the tables it reads; check the outline of the file first.
    const auto& d = face->data_;
    // The length is tested first because stbtt_GetNumberOfFonts reads the header at once; 12 bytes
    // is the fixed header of a TrueType file. The count is 1 for a plain font and more than that
    // for a collection with several.
    bool looksRight = d.size() >= 12 && stbtt_GetNumberOfFonts(d.data()) > 0;
    // Takes the first font of a collection. The -1 sends a file that failed the check into the
    // error branch below.
    int offset = looksRight ? stbtt_GetFontOffsetForIndex(d.data(), 0) : -1;
    // The tests run left to right, so stbtt_InitFont is reached only if 12 bytes fit at the
    // offset: an offset of 100 needs a file of at least 112 bytes.
    if (offset < 0 || static_cast<std::size_t>(offset) + 12 > d.size() ||
        !stbtt_InitFont(&face->info_->font, d.data(), offset)) {
        error = "not a TrueType font";
        return nullptr;
    }
    return face;
}

// The font's own values in font units, with descent negative below the baseline. The scale maps
// the em to px, so at 1000 units per em and 20 px an ascent of 800 becomes 16.
FontLineMetrics FontFace::Line(float px) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_->font, &ascent, &descent, &gap);
    float s = stbtt_ScaleForMappingEmToPixels(&info_->font, px);
    return {ascent * s, descent * s, gap * s};
}

bool FontFace::HasGlyph(char32_t c) const { return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(c)) != 0; }

// Gives exactly one glyph for each character, in the order of the text, so the cluster is simply
// the character's index. A character the font lacks becomes glyph 0 and still takes up its
// advance.
std::vector<ShapedGlyph> FontFace::Shape(std::u32string_view text, float px) const {
    const float s = stbtt_ScaleForMappingEmToPixels(&info_->font, px);
    std::vector<ShapedGlyph> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int glyph = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(text[i]));
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info_->font, glyph, &advance, &bearing);
        // Kerning is folded into the advance of the left glyph of a pair: 600 units with a kerning
        // of -50 at scale 0.02 move the pen 11 px. The last character has no neighbour and keeps
        // its plain advance.
        if (i + 1 < text.size())
            advance += stbtt_GetGlyphKernAdvance(&info_->font, glyph,
                                                 stbtt_FindGlyphIndex(&info_->font, static_cast<int>(text[i + 1])));
        out.push_back({static_cast<std::uint32_t>(glyph), static_cast<std::uint32_t>(i), advance * s, {0, 0}});
    }
    return out;
}

GlyphBitmap FontFace::Render(std::uint32_t glyph, float px) const {
    GlyphBitmap g;
    const int index = static_cast<int>(glyph);
    float s = stbtt_ScaleForMappingEmToPixels(&info_->font, px);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is in whole pixels round the pen position with y down, so y0 is negative for what
    // rises above the baseline and can serve as offsetY unchanged.
    stbtt_GetGlyphBitmapBox(&info_->font, index, s, s, &x0, &y0, &x1, &y1);
    g.width = x1 - x0;
    g.height = y1 - y0;
    g.offsetX = x0;
    g.offsetY = y0;
    // A space has an empty box. Both sides are set to 0 so that callers need to test only the
    // width.
    if (g.width <= 0 || g.height <= 0) {
        g.width = g.height = 0;
        return g;
    }
    g.pixels.assign(static_cast<std::size_t>(g.width) * g.height, 0);
    // The stride equals the width, which makes the rows tightly packed as GlyphBitmap expects.
    stbtt_MakeGlyphBitmap(&info_->font, g.pixels.data(), g.width, g.height, g.width, s, s, index);
    return g;
}

std::optional<ImageData> FontFace::RenderPicture(char32_t c, int px, bool needColour) const {
    const int glyph = stbtt_FindGlyphIndex(&info_->font, static_cast<int>(c));
    // Glyph 0 means the font lacks the character, and its placeholder shape must not pass for a
    // picture.
    if (glyph == 0 || needColour) return std::nullopt;  // no colour glyphs here
    GlyphBitmap bitmap = Render(static_cast<std::uint32_t>(glyph), static_cast<float>(px));
    if (bitmap.width == 0) return std::nullopt;
    return CoverageToPicture(bitmap, 2);
}

}  // namespace engine

#endif
