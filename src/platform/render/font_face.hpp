#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/text_layout.hpp"

namespace engine {

// A glyph's coverage bitmap: one byte a pixel, rows top first. offset is where its
// top-left corner lies from the pen position, x right and y down.
struct GlyphBitmap {
    int width = 0, height = 0;
    int offsetX = 0, offsetY = 0;
    std::vector<unsigned char> pixels;
};

// One TrueType font file. Sizes are in pixels per em.
class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Null with the reason in `error` when the file is missing or not a TrueType font.
    static std::unique_ptr<FontFace> Load(const std::filesystem::path& file, std::string& error);

    const std::filesystem::path& file() const { return file_; }
    FontLineMetrics Line(float px) const;
    float Advance(char32_t c, float px) const;
    float Kerning(char32_t a, char32_t b, float px) const;
    bool HasGlyph(char32_t c) const;
    GlyphBitmap Render(char32_t c, float px) const;

private:
    FontFace() = default;
    struct Info;
    std::filesystem::path file_;
    std::vector<unsigned char> data_;
    std::unique_ptr<Info> info_;
};

}  // namespace engine
