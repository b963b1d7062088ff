// Draws every emoji the content's scenes name into the content folder, where builds
// that cannot draw colour glyphs (the web page) take them from:
//
//   sprout_draw_emoji CONTENT_FOLDER
//
// Each "emoji:NAME" string in CONTENT_FOLDER/scenes/*.scene.json becomes
// pictures/emoji/CODES.png, drawn from the colour emoji font exactly as the desktop
// program draws it. Pictures there that no scene names any more are removed.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/desktop/desktop_screenshot.hpp"
#include "platform/render/picture_fonts.hpp"
#include "platform/scenefile/picture_name.hpp"

namespace fs = std::filesystem;

namespace {

void CollectEmoji(const nlohmann::json& value, std::set<std::string>& names) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text.starts_with("emoji:")) names.insert(text);
    } else if (value.is_structured()) {
        for (const auto& item : value) CollectEmoji(item, names);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sprout_draw_emoji CONTENT_FOLDER\n");
        return 2;
    }
    const fs::path content = argv[1];
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(content / "scenes", ec)) {
        if (!entry.is_regular_file() || !entry.path().string().ends_with(".scene.json")) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded()) {
            std::fprintf(stderr, "%s: not JSON; skipped (sprout --check says where)\n", entry.path().c_str());
            continue;
        }
        CollectEmoji(doc, names);
    }
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", (content / "scenes").c_str(), ec.message().c_str());
        return 1;
    }

    engine::PictureFonts fonts;  // no content folder: a picture comes from the font or not at all
    std::string error;
    if (!engine::FontFace::Load(fonts.files().emoji, error)) {
        std::fprintf(stderr, "%s: %s (install fonts-noto-color-emoji)\n", fonts.files().emoji.c_str(), error.c_str());
        return 1;
    }
    engine::Log log;
    log.Capture();
    std::set<fs::path> written;
    int failures = 0;
    for (const std::string& name : names) {
        const auto picture = engine::ParsePictureName(name, error);
        if (!picture) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
            ++failures;
            continue;
        }
        const fs::path file = content / engine::DrawnPicturePath(*picture);
        // Only the font's own picture is kept: a first letter drawn in its place is not.
        const auto image = fonts.Draw(name, log);
        if (!image || !log.Lines(engine::LogLevel::Warning).empty()) {
            std::fprintf(stderr, "%s: the emoji font %s cannot draw it\n", name.c_str(), fonts.files().emoji.c_str());
            for (const std::string& line : log.Lines()) std::fprintf(stderr, "  %s\n", line.c_str());
            return 1;
        }
        fs::create_directories(file.parent_path(), ec);
        if (!engine::WritePng(file, *image, error)) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
            return 1;
        }
        written.insert(file);
        std::printf("%s: %s (%dx%d)\n", name.c_str(), file.c_str(), image->width, image->height);
    }
    for (const auto& entry : fs::directory_iterator(content / "pictures/emoji", ec))
        if (entry.path().extension() == ".png" && !written.contains(entry.path())) {
            fs::remove(entry.path(), ec);
            std::printf("removed %s: no scene names it\n", entry.path().c_str());
        }
    return failures == 0 ? 0 : 1;
}
