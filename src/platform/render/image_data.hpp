#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Pixels of a picture: 8-bit RGBA, the top row first.
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    std::uint8_t* pixel(int x, int y) { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
    const std::uint8_t* pixel(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// The longest side of a picture that is read: 8192 pixels, so a picture's pixels take
// 256 MB at most, however small its file.
constexpr int kMaxImageSide = 8192;

// Reads a PNG, JPEG, BMP, TGA or GIF file. Null with the reason in `error` when the file
// is missing, is not a picture this can read, or is larger than kMaxImageSide a side.
std::optional<ImageData> LoadImageFile(const std::filesystem::path& file, std::string& error);
std::optional<ImageData> DecodeImage(const std::uint8_t* bytes, std::size_t size, std::string& error);

// Gives each fully clear pixel the colour of the nearest pixel that is not (alpha stays
// 0), so that filtering and smaller mip levels mix the picture's own edge colours in
// instead of the black or stray colour its clear parts happened to hold: no dark fringe
// round an emoji drawn small. A picture with no such pixel is left as it is.
void BleedIntoClear(ImageData& image);

}  // namespace engine
