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

// Reads a PNG, JPEG, BMP, TGA or GIF file. Null with the reason in `error` when the file
// is missing or is not a picture this can read.
std::optional<ImageData> LoadImageFile(const std::filesystem::path& file, std::string& error);
std::optional<ImageData> DecodeImage(const std::uint8_t* bytes, std::size_t size, std::string& error);

}  // namespace engine
