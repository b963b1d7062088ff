#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine {

enum class FileRead { Read, Missing, Failed };

// Reads a whole regular file of at most `maxBytes` bytes into `out`. Anything else is
// refused with the reason in `error`: a folder, a device, a FIFO or a socket (opened
// without waiting for a writer), or a file above the limit. A file that does not exist
// gives Missing (with the system's reason in `error`).
FileRead ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                         std::string& error);

// "1 MiB", "64 KiB", "300 bytes".
std::string ByteSize(std::size_t bytes);

// Whether `file`, once every symbolic link on its way is resolved, still lies inside
// `root` (resolved the same way). False with the reason in `error` when it leads out.
bool ResolvesInside(const std::filesystem::path& root, const std::filesystem::path& file, std::string& error);

}  // namespace engine
