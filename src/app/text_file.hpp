#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace app {

// Reads a whole file; false, with the reason in `error`, for a folder or an unreadable file.
// Input scripts and the like: regular files of at most 16 MiB.
inline constexpr std::size_t kMaxTextFileBytes = 16u << 20;

bool ReadTextFile(const std::filesystem::path& file, std::string& text, std::string& error);

}  // namespace app
