/*
 * Turns a picture name into an RGBA image, trying ever simpler sources until one works. Draw
 * parses the name, asks the emoji or icon font for the glyph, then for an emoji tries the file in
 * the content folder, and at last draws a letter. Font loads and keeps the faces for these steps,
 * failed ones included. Finished images are not kept here, so a caller such as
 * RenderAssets::Texture has to hold on to them.
 */
#include "platform/render/picture_fonts.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/render/image_data.hpp"

namespace engine {

// A variable that is unset or set to an empty string leaves the default path in place. The paths
// are not checked here; a bad one shows up when Font first loads it.
PictureFontFiles PictureFontFiles::FromEnvironment() {
    PictureFontFiles files;
    if (const char* emoji = std::getenv("SPROUT_EMOJI_FONT"); emoji && *emoji) files.emoji = emoji;
    if (const char* icons = std::getenv("SPROUT_ICON_FONT"); icons && *icons) files.icons = icons;
    return files;
}

// The map entry is made before loading, so a failed file stays as a null entry: it is neither
// tried nor logged again. The map owns the face, so the pointer is good only as long as this
// object.
const FontFace* PictureFonts::Font(const std::filesystem::path& file, const char* package, const char* fallback,
                                   Log& log) {
    auto [it, added] = fonts_.try_emplace(file);
    if (added) {
        std::string error;
        it->second = FontFace::Load(file, error);
        if (!it->second)
            log.Warning(file.string() + ": " + error + "; " + fallback + " (install " + package + ")");
    }
    return it->second.get();
}

// Uses the first ASCII letter or digit of the name in upper case, so "arrow-left" gives "A", and
// "?" when the name has none.
std::optional<ImageData> PictureFonts::Letter(const PictureName& picture, Log& log) {
    const FontFace* letters =
        Font(files_.letters, "fonts-dejavu-core", "pictures named in scenes are drawn as plain rectangles", log);
    if (!letters) return std::nullopt;
    char32_t letter = U'?';
    for (char c : picture.name)
        if (std::isalnum(static_cast<unsigned char>(c))) {
            // The casts to unsigned char matter: a negative char passed to isalnum or toupper is
            // undefined behaviour.
            letter = static_cast<char32_t>(std::toupper(static_cast<unsigned char>(c)));
            break;
        }
    const std::vector<ShapedGlyph> glyphs = letters->Shape(std::u32string(1, letter), kIconPx);
    if (glyphs.empty()) return std::nullopt;
    GlyphBitmap bitmap = letters->Render(glyphs.front().glyph, kIconPx);
    if (bitmap.width == 0) return std::nullopt;
    // White on a dark ring, so the letter reads on light plates and dark ones alike.
    constexpr int kRing = 6;
    ImageData image = CoverageToPicture(bitmap, kRing + 2);
    // The loop below overwrites alpha in place, so the ring is measured from this copy. Reading
    // the image itself would let pixels already widened spread the ring further.
    std::vector<std::uint8_t> cover(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) cover[static_cast<std::size_t>(y) * image.width + x] = image.pixel(x, y)[3];
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            int ring = 0;
            for (int dy = -kRing; dy <= kRing; ++dy)
                for (int dx = -kRing; dx <= kRing; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    // Keeps the neighbourhood round: an offset of (4, 4) counts, since 32 is
                    // within 36, but (5, 4) gives 41 and is skipped. Neighbours outside the image
                    // are skipped too.
                    if (dx * dx + dy * dy > kRing * kRing || sx < 0 || sy < 0 || sx >= image.width || sy >= image.height)
                        continue;
                    ring = std::max(ring, static_cast<int>(cover[static_cast<std::size_t>(sy) * image.width + sx]));
                }
            // The letter over the ring: white where it covers, dark round it.
            std::uint8_t* p = image.pixel(x, y);
            // Read before p[3] is replaced by the ring's alpha. Full cover gives shade 255, none
            // gives 30, and an alpha of 51 gives 51 + 24 = 75.
            const float a = static_cast<float>(p[3]) / 255.0f;
            const auto shade = static_cast<std::uint8_t>(std::lround(255 * a + 30 * (1 - a)));
            p[0] = p[1] = p[2] = shade;
            p[3] = static_cast<std::uint8_t>(std::max<int>(p[3], ring));
        }
    return image;
}

// Without a content folder or a relative path this gives up silently. A file that fails to load is
// warned about once per picture, through the same set that Draw uses.
std::optional<ImageData> PictureFonts::DrawnAhead(const PictureName& picture, std::string_view path, Log& log) {
    const std::string relative = DrawnPicturePath(picture);
    if (relative.empty() || files_.content.empty()) return std::nullopt;
    const std::filesystem::path file = files_.content / relative;
    std::string error;
    if (auto image = LoadImageFile(file, error)) return image;
    if (reported_.insert(std::string(path)).second)
        log.Warning(std::string(path) + ": " + file.string() + ": " + error + "; it is drawn as its first letter");
    return std::nullopt;
}

std::optional<ImageData> PictureFonts::Draw(std::string_view path, Log& log) {
    std::string error;
    std::optional<PictureName> picture = ParsePictureName(path, error);
    if (!picture) {
        if (reported_.insert(std::string(path)).second) log.Error(error);
        return std::nullopt;
    }
    const bool emoji = picture->font == PictureFont::Emoji;
    const char* fallback = !emoji ? "icons are drawn as their names' first letters"
                           : files_.content.empty()
                               ? "emoji are drawn as their names' first letters"
                               : "emoji are drawn from the pictures drawn ahead in the content folder, or as their "
                                 "names' first letters";
    const FontFace* font = emoji ? Font(files_.emoji, "fonts-noto-color-emoji", fallback, log)
                                 : Font(files_.icons, "fonts-font-awesome", fallback, log);
    // Decides who reports a glyph the font cannot draw: when this is true the warning is left to
    // DrawnAhead, so a picture found there logs nothing.
    const bool drawnAhead = emoji && !files_.content.empty();
    // Only the first code is handed to the font. The check for an empty list must come before
    // front().
    if (font && !picture->codes.empty()) {
        if (auto image = font->RenderPicture(picture->codes.front(), emoji ? kEmojiPx : kIconPx, emoji)) return image;
        // The picture drawn ahead says so itself when it is missing too.
        if (!drawnAhead && reported_.insert(std::string(path)).second)
            log.Warning(std::string(path) + ": " + font->file().filename().string() + " cannot draw it (" +
                        FontFace::Backend() + "); it is drawn as its first letter");
    }
    if (drawnAhead)
        if (auto image = DrawnAhead(*picture, path, log)) return image;
    return Letter(*picture, log);
}

}  // namespace engine
