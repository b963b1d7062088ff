#include "platform/render/image_data.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_PSD
#define STBI_NO_HDR
#define STBI_NO_PIC
#define STBI_NO_PNM
#include <stb/stb_image.h>

namespace engine {

std::optional<ImageData> DecodeImage(const std::uint8_t* bytes, std::size_t size, std::string& error) {
    if (size == 0) {
        error = "the file is empty";
        return std::nullopt;
    }
    if (size > static_cast<std::size_t>(INT32_MAX)) {
        error = "the file is too large";
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        error = std::string("not a picture that can be read (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    ImageData image;
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return image;
}

std::optional<ImageData> LoadImageFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = std::filesystem::exists(file, ec) ? "is not a file" : "no such file";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = std::string("cannot be read (") + std::strerror(errno) + ")";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeImage(bytes.data(), bytes.size(), error);
}

}  // namespace engine
