#pragma once

#include <filesystem>
#include <string>

#include "platform/render/image_data.hpp"

namespace engine {

// Writes the picture as a PNG file (through a temporary file, so a failed write leaves
// no half file). False with the reason in `error`.
bool WritePng(const std::filesystem::path& file, const engine::ImageData& image, std::string& error);

}  // namespace engine
