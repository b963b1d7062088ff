#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Reads a font file whole (at most 64 MiB). False with the reason in `error`.
bool ReadFontFile(const std::filesystem::path& file, std::vector<unsigned char>& bytes, std::string& error);

}  // namespace engine
