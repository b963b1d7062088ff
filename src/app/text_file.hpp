#pragma once

#include <filesystem>
#include <string>

namespace app {

// Reads a whole file; false, with the reason in `error`, for a folder or an unreadable file.
bool ReadTextFile(const std::filesystem::path& file, std::string& text, std::string& error);

}  // namespace app
