/*
 * Does the font work that needs no font library: it reads a file's bytes before a backend parses
 * them, and turns the coverage a backend rendered into an RGBA picture.
 */
#include "platform/render/font_file.hpp"

#include "platform/core/regular_file.hpp"
#include "platform/render/font_face.hpp"

namespace engine {

bool ReadFontFile(const std::filesystem::path& file, std::vector<unsigned char>& bytes, std::string& error) {
    std::string data, why;
    switch (ReadRegularFile(file, 64u << 20, data, why)) {
        case FileRead::Read: break;
        case FileRead::Missing: error = "no such file"; return false;
        case FileRead::Failed: error = "cannot be read (" + why + ")"; return false;
    }
    // Reached only after a full read, so a failure leaves bytes as it was.
    bytes.assign(data.begin(), data.end());
    return true;
}

ImageData CoverageToPicture(const GlyphBitmap& glyph, int pad) {
    // Padding goes on both sides: a 10x12 glyph with pad 2 makes a 14x16 picture.
    ImageData image;
    image.width = glyph.width + 2 * pad;
    image.height = glyph.height + 2 * pad;
    image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = p[1] = p[2] = 255;  // white, so the picture takes its user's colour
            // With pad 2, picture pixel (2, 2) is glyph pixel (0, 0). Outside the glyph the alpha
            // stays 0 from assign.
            const int gx = x - pad, gy = y - pad;
            if (gx >= 0 && gy >= 0 && gx < glyph.width && gy < glyph.height)
                p[3] = glyph.pixels[static_cast<std::size_t>(gy) * glyph.width + gx];
        }
    return image;
}

}  // namespace engine
