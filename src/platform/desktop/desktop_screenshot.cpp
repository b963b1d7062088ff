/*
 * Checks that the pixels match the stated size, writes them to a ".tmp" file beside the target and
 * renames that over it, so the target changes only once the picture is complete.
 */
#include "platform/desktop/desktop_screenshot.hpp"

#include <cerrno>
#include <cstring>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

bool WritePng(const std::filesystem::path& file, const engine::ImageData& image, std::string& error) {
    // Four bytes a pixel with no row padding: a 2 × 2 picture must hold exactly 16.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        error = "there is no picture to write";
        return false;
    }
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    // Cleared so that an older error is not reported as the reason.
    errno = 0;
    if (!stbi_write_png(temporary.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = std::string("cannot be written (") + (errno ? std::strerror(errno) : "write failed") + ")";
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        // The message is built first because the removal below overwrites ec.
        error = "cannot be written (" + ec.message() + ")";
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace engine
