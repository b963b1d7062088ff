#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

enum class FileRead { Read, Missing, Failed };

// A regular file of at most a given size, opened first and then checked, so what is
// checked is what is read. Closed when it goes.
class RegularFile {
public:
    // Opens `file` for reading. Anything but a regular file of at most `maxBytes` bytes
    // is refused as ReadRegularFile refuses it; `result` says which way it went.
    static RegularFile Open(const std::filesystem::path& file, std::size_t maxBytes, FileRead& result,
                            std::string& error);
    RegularFile(RegularFile&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }
    RegularFile& operator=(RegularFile&&) = delete;
    ~RegularFile();

    bool open() const { return fd_ >= 0; }
    std::uint64_t size() const { return size_; }  // at the time it was opened
    // Reads `n` bytes at `offset`; false when fewer are there.
    bool ReadAt(std::uint64_t offset, void* out, std::size_t n) const;
    // Reads up to `n` bytes at `offset`: how many, 0 at the end, -1 with errno set.
    long ReadSome(std::uint64_t offset, void* out, std::size_t n) const;

private:
    RegularFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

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
