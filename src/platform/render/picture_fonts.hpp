#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/render/font_face.hpp"
#include "platform/render/image_data.hpp"
#include "platform/scenefile/picture_name.hpp"

namespace engine {

class Log;

// The font files named pictures are drawn from, found at run time where Debian's
// packages put them.
struct PictureFontFiles {
    std::filesystem::path emoji = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";             // fonts-noto-color-emoji
    std::filesystem::path icons = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";  // fonts-font-awesome
    std::filesystem::path letters = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";         // fonts-dejavu-core

    // The content folder, whose emoji drawn ahead of time (pictures/emoji/CODES.png) stand
    // in where the emoji font cannot draw; empty for none.
    std::filesystem::path content;

    // The defaults, or the files SPROUT_EMOJI_FONT and SPROUT_ICON_FONT name.
    static PictureFontFiles FromEnvironment();
};

// Draws "emoji:NAME" and "icon:NAME" pictures, each once. A font that cannot be loaded
// logs one line naming it and the fallback: for an emoji its picture drawn ahead of time
// in the content folder, else the picture's first letter, white on a dark ring, from
// the letters font (and nothing, a plain rectangle, when that is missing too).
class PictureFonts {
public:
    static constexpr int kEmojiPx = 128;  // the colour strike is chosen at or above this
    static constexpr int kIconPx = 96;

    explicit PictureFonts(PictureFontFiles files = PictureFontFiles::FromEnvironment()) : files_(std::move(files)) {}

    // nullopt when there is nothing to draw: an unknown name, or no font at all.
    std::optional<ImageData> Draw(std::string_view path, Log& log);

    const PictureFontFiles& files() const { return files_; }
    void SetContent(std::filesystem::path content) { files_.content = std::move(content); }

private:
    const FontFace* Font(const std::filesystem::path& file, const char* package, const char* fallback, Log& log);
    std::optional<ImageData> Letter(const PictureName& picture, Log& log);
    std::optional<ImageData> DrawnAhead(const PictureName& picture, std::string_view path, Log& log);

    PictureFontFiles files_;
    std::map<std::filesystem::path, std::unique_ptr<FontFace>> fonts_;  // null: failed
    std::set<std::string> reported_;
};

}  // namespace engine
