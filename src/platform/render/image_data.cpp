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

#include "platform/core/regular_file.hpp"

namespace engine {

namespace {
constexpr std::size_t kMaxImageFileBytes = 64u << 20;
}  // namespace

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
    std::string bytes, why;
    switch (ReadRegularFile(file, kMaxImageFileBytes, bytes, why)) {
        case FileRead::Read: break;
        case FileRead::Missing: error = "no such file"; return std::nullopt;
        case FileRead::Failed: error = "cannot be read (" + why + ")"; return std::nullopt;
    }
    return DecodeImage(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), error);
}

}  // namespace engine
