// Glyphs through FreeType (outlines and colour bitmaps), text shaped through HarfBuzz.
#if SPROUT_FREETYPE

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include "platform/render/font_face.hpp"
#include "platform/render/font_file.hpp"

namespace engine {

// FreeType and HarfBuzz both read the font's bytes in place from data_. That vector is declared
// before info_, so it is destroyed after it; once Load is done it must not be resized or
// reassigned. The handles start null so that the destructor also works for a Load that stopped
// halfway.
struct FontFace::Info {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;

    // Users go before what they use. FT_Done_FreeType also frees the faces its library still
    // holds, so FT_Done_Face has to run first or the face would be freed twice.
    ~Info() {
        if (hbFont) hb_font_destroy(hbFont);
        if (hbFace) hb_face_destroy(hbFace);
        if (blob) hb_blob_destroy(blob);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    // The factor from font units to pixels: 1000 units per em at 20 px gives 0.02. Without units
    // per em it is 0, which makes all three of Line's metrics 0 instead of dividing by zero.
    float UnitsToPixels(float px) const {
        return face->units_per_EM > 0 ? px / static_cast<float>(face->units_per_EM) : 0;
    }
    // Sets the size outline glyphs are rendered at; false for a font of bitmaps only.
    bool SizeOutlines(float px) const {
        // FreeType takes the size in 64ths of a point, and at 72 dpi a point is a pixel: 13.5 px
        // is passed as 864. The width of 0 means the same as the height. Though const, this
        // changes the size stored in the shared face, so each render has to set its own.
        return FT_IS_SCALABLE(face) && FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(px * 64)), 72, 72) == 0;
    }
};

FontFace::~FontFace() = default;

const char* FontFace::Backend() { return "FreeType and HarfBuzz"; }

// An early return destroys the half-built face, and Info then releases whatever handles were
// already made.
std::unique_ptr<FontFace> FontFace::Load(const std::filesystem::path& file, std::string& error) {
    std::unique_ptr<FontFace> face(new FontFace);
    if (!ReadFontFile(file, face->data_, error)) return nullptr;
    face->file_ = file;
    face->info_ = std::make_unique<Info>();
    Info& info = *face->info_;
    if (FT_Init_FreeType(&info.library) != 0) {
        error = "FreeType cannot start";
        return nullptr;
    }
    const auto& d = face->data_;
    // FreeType keeps the pointer and does not copy the bytes. Index 0 takes the first font of a
    // collection, and hb_face_create below must use the same index so that glyph numbers agree
    // between the two libraries.
    if (FT_New_Memory_Face(info.library, d.data(), static_cast<FT_Long>(d.size()), 0, &info.face) != 0) {
        error = "not a font FreeType can read";
        return nullptr;
    }
    // Read-only mode with no destroy callback: the blob borrows data_ and never frees it.
    info.blob = hb_blob_create(reinterpret_cast<const char*>(d.data()), static_cast<unsigned>(d.size()),
                               HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    info.hbFace = hb_face_create(info.blob, 0);
    info.hbFont = hb_font_create(info.hbFace);
    return face;
}

// FreeType's descender is negative below the baseline and its height runs from baseline to
// baseline, so the gap is what the height leaves over. With 1000 units per em, ascender 800,
// descender -200 and height 1200, 20 px gives 16, -4 and 24 - 20 = 4. A height smaller than ascent
// and descent together gives a gap of 0.
FontLineMetrics FontFace::Line(float px) const {
    const FT_Face f = info_->face;
    const float s = info_->UnitsToPixels(px);
    const float ascent = static_cast<float>(f->ascender) * s;
    const float descent = static_cast<float>(f->descender) * s;
    const float gap = std::max(0.0f, static_cast<float>(f->height) * s - (ascent - descent));
    return {ascent, descent, gap};
}

bool FontFace::HasGlyph(char32_t c) const { return FT_Get_Char_Index(info_->face, static_cast<FT_ULong>(c)) != 0; }

std::vector<ShapedGlyph> FontFace::Shape(std::u32string_view text, float px) const {
    std::vector<ShapedGlyph> out;
    if (text.empty()) return out;
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()), static_cast<int>(text.size()), 0,
                        static_cast<int>(text.size()));
    // Sets direction, script and language from the text itself, without which hb_shape cannot run.
    // The whole buffer gets one direction, so text that mixes directions has to arrive as separate
    // runs.
    hb_buffer_guess_segment_properties(buffer);
    // Positions come back in the units of this scale, here 64ths of a pixel: an advance of 640 is
    // 10 px. The scale stays on the shared hbFont, so it is set anew before each shaping.
    const int scale = static_cast<int>(std::lround(px * 64));
    hb_font_set_scale(info_->hbFont, scale, scale);
    hb_shape(info_->hbFont, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    out.reserve(count);
    // After shaping, codepoint holds a glyph number, the one Render takes, and no longer a
    // character. cluster is an index into text: if the characters at 3 and 4 become one ligature,
    // a single glyph with cluster 3 comes out. y_offset keeps HarfBuzz's upward direction, unlike
    // the downward offsetY of GlyphBitmap.
    for (unsigned i = 0; i < count; ++i)
        out.push_back({infos[i].codepoint, infos[i].cluster, static_cast<float>(positions[i].x_advance) / 64.0f,
                       Vec2(static_cast<float>(positions[i].x_offset) / 64.0f,
                            static_cast<float>(positions[i].y_offset) / 64.0f)});
    // infos and positions point into the buffer, so it can go only after they are copied.
    hb_buffer_destroy(buffer);
    return out;
}

// A failure and a glyph with nothing to draw, such as a space, both give a bitmap of width 0,
// which is what RenderPicture tests for.
GlyphBitmap FontFace::Render(std::uint32_t glyph, float px) const {
    GlyphBitmap g;
    if (!info_->SizeOutlines(px)) return g;
    const FT_Face f = info_->face;
    // Light hinting fits shapes to the pixel grid vertically only, which leaves the widths in
    // keeping with the fractional advances from Shape.
    if (FT_Load_Glyph(f, glyph, FT_LOAD_TARGET_LIGHT) != 0 || FT_Render_Glyph(f->glyph, FT_RENDER_MODE_LIGHT) != 0)
        return g;
    const FT_Bitmap& b = f->glyph->bitmap;
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY || b.width == 0 || b.rows == 0) return g;
    g.width = static_cast<int>(b.width);
    g.height = static_cast<int>(b.rows);
    g.offsetX = f->glyph->bitmap_left;
    // bitmap_top counts upwards from the baseline and offsetY downwards: a top of 12 becomes -12,
    // twelve pixels above the pen.
    g.offsetY = -f->glyph->bitmap_top;
    g.pixels.resize(static_cast<std::size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y) {
        // pitch is the distance in bytes between rows and can exceed the width, so rows are copied
        // one by one into the tightly packed pixels. The copy is needed as the face's glyph slot
        // is overwritten by the next load.
        const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
        std::copy(row, row + g.width, g.pixels.begin() + static_cast<std::ptrdiff_t>(y) * g.width);
    }
    return g;
}

// Tries the font's colours first and falls back to white coverage when that gives no colour bitmap
// and needColour allows it.
std::optional<ImageData> FontFace::RenderPicture(char32_t c, int px, bool needColour) const {
    const FT_Face f = info_->face;
    const FT_UInt glyph = FT_Get_Char_Index(f, static_cast<FT_ULong>(c));
    if (glyph == 0) return std::nullopt;
    if (FT_HAS_COLOR(f)) {
        // A font of colour bitmaps (CBDT): the strike nearest in size at or above px.
        if (!FT_IS_SCALABLE(f) && f->num_fixed_sizes > 0) {
            // While the best strike is too small any larger one replaces it; after that only a
            // smaller one still at or above px does. From 32, 64, 109 and 136, px 100 picks 109
            // and px 200 ends at 136, the largest. The picture keeps the strike's size and is not
            // scaled to px.
            int best = 0;
            for (int i = 1; i < f->num_fixed_sizes; ++i) {
                const int h = f->available_sizes[i].height, bh = f->available_sizes[best].height;
                if ((bh < px && h > bh) || (h >= px && h < bh)) best = i;
            }
            FT_Select_Size(f, best);
        } else {
            info_->SizeOutlines(static_cast<float>(px));
        }
        // A bitmap strike is already drawn once loaded; other glyph formats must be rendered
        // first.
        if (FT_Load_Glyph(f, glyph, FT_LOAD_COLOR) == 0 &&
            (f->glyph->format == FT_GLYPH_FORMAT_BITMAP || FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) == 0)) {
            const FT_Bitmap& b = f->glyph->bitmap;
            // A colour font may also hold plain glyphs, which render as grey; those go on to the
            // fallback below.
            if (b.pixel_mode == FT_PIXEL_MODE_BGRA && b.width > 0 && b.rows > 0) {
                constexpr int kPad = 2;  // clear edges, as the texture repeats
                ImageData image;
                image.width = static_cast<int>(b.width) + 2 * kPad;
                image.height = static_cast<int>(b.rows) + 2 * kPad;
                image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
                for (int y = 0; y < static_cast<int>(b.rows); ++y)
                    for (int x = 0; x < static_cast<int>(b.width); ++x) {
                        // Premultiplied BGRA to plain RGBA.
                        const unsigned char* s = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch + x * 4;
                        std::uint8_t* p = image.pixel(x + kPad, y + kPad);
                        const int a = s[3];
                        // Skips the division by zero; the pixel is already all 0 from assign.
                        if (a == 0) continue;
                        // Dividing by alpha undoes the premultiplying: red 64 at alpha 128 becomes
                        // 64 * 255 / 128 = 127. The cap keeps a colour byte larger than its alpha
                        // from wrapping round.
                        p[0] = static_cast<std::uint8_t>(std::min(255, s[2] * 255 / a));
                        p[1] = static_cast<std::uint8_t>(std::min(255, s[1] * 255 / a));
                        p[2] = static_cast<std::uint8_t>(std::min(255, s[0] * 255 / a));
                        p[3] = static_cast<std::uint8_t>(a);
                    }
                return image;
            }
        }
    }
    // Render draws outlines, so a font of bitmaps only has nothing for it.
    if (needColour || !FT_IS_SCALABLE(f)) return std::nullopt;
    GlyphBitmap bitmap = Render(glyph, static_cast<float>(px));
    if (bitmap.width == 0) return std::nullopt;
    return CoverageToPicture(bitmap, 2);
}

}  // namespace engine

#endif
