#include "platform/render/picture_fonts.hpp"

#include <cctype>

#include "platform/core/log.hpp"

namespace engine {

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

std::optional<ImageData> PictureFonts::Letter(const PictureName& picture, Log& log) {
    const FontFace* letters =
        Font(files_.letters, "fonts-dejavu-core", "pictures named in scenes are drawn as plain rectangles", log);
    if (!letters) return std::nullopt;
    char32_t letter = U'?';
    for (char c : picture.name)
        if (std::isalnum(static_cast<unsigned char>(c))) {
            letter = static_cast<char32_t>(std::toupper(static_cast<unsigned char>(c)));
            break;
        }
    const std::vector<ShapedGlyph> glyphs = letters->Shape(std::u32string(1, letter), kIconPx);
    if (glyphs.empty()) return std::nullopt;
    GlyphBitmap bitmap = letters->Render(glyphs.front().glyph, kIconPx);
    if (bitmap.width == 0) return std::nullopt;
    return CoverageToPicture(bitmap, 2);
}

std::optional<ImageData> PictureFonts::Draw(std::string_view path, Log& log) {
    std::string error;
    std::optional<PictureName> picture = ParsePictureName(path, error);
    if (!picture) {
        if (reported_.insert(std::string(path)).second) log.Error(error);
        return std::nullopt;
    }
    const bool emoji = picture->font == PictureFont::Emoji;
    const FontFace* font =
        emoji ? Font(files_.emoji, "fonts-noto-color-emoji", "emoji are drawn as their names' first letters", log)
              : Font(files_.icons, "fonts-font-awesome", "icons are drawn as their names' first letters", log);
    if (font && !picture->codes.empty()) {
        if (auto image = font->RenderPicture(picture->codes.front(), emoji ? kEmojiPx : kIconPx, emoji)) return image;
        if (reported_.insert(std::string(path)).second)
            log.Warning(std::string(path) + ": " + font->file().filename().string() + " cannot draw it (" +
                        FontFace::Backend() + "); it is drawn as its first letter");
    }
    return Letter(*picture, log);
}

}  // namespace engine
