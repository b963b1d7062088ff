/*
 * Reads regular files under a size limit and tells whether a path stays within a folder. A file is
 * opened before anything is asked about it, and both the checks and the reads go through that one
 * descriptor, so replacing the path in between does not change what is read. ReadRegularFile
 * builds on Open and ReadSome and applies the limit again while reading. ResolvesInside works on
 * paths alone and opens no file for reading.
 */
#include "platform/core/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

}  // namespace

// The larger unit is used only when it divides the count exactly, so nothing is rounded: 1572864
// is no whole number of MiB and comes out as "1536 KiB", while 1500 stays "1500 bytes".
std::string ByteSize(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

RegularFile RegularFile::Open(const fs::path& file, std::size_t maxBytes, FileRead& result, std::string& error) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        error = std::strerror(code);
        // ENOTDIR means that a part of the path before the last name is not a folder, so the file
        // cannot exist either.
        result = code == ENOENT || code == ENOTDIR ? FileRead::Missing : FileRead::Failed;
        return RegularFile(-1, 0);
    }
    // Owns the descriptor from here on, so each return below that refuses the file also closes it.
    RegularFile opened(fd, 0);
    result = FileRead::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
        return RegularFile(-1, 0);
    }
    if (!S_ISREG(st.st_mode)) {
        error = "it is " + KindOf(st.st_mode) + ", not a regular file";
        return RegularFile(-1, 0);
    }
    if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        error = "it is larger than " + ByteSize(maxBytes);
        return RegularFile(-1, 0);
    }
    result = FileRead::Read;
    opened.size_ = static_cast<std::uint64_t>(st.st_size);
    return opened;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

// pread takes its own offset and leaves the descriptor's position alone, so calls do not depend on
// each other. A read interrupted by a signal is repeated.
long RegularFile::ReadSome(std::uint64_t offset, void* out, std::size_t n) const {
    ssize_t got;
    do got = ::pread(fd_, out, n, static_cast<off_t>(offset));
    while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

// One read may return less than asked for, so the loop goes on from where the last one stopped. On
// false, out may already hold the first part.
bool RegularFile::ReadAt(std::uint64_t offset, void* out, std::size_t n) const {
    auto* to = static_cast<char*>(out);
    while (n > 0) {
        const long got = ReadSome(offset, to, n);
        if (got <= 0) return false;
        to += got;
        offset += static_cast<std::uint64_t>(got);
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

FileRead ReadRegularFile(const fs::path& file, std::size_t maxBytes, std::string& out, std::string& error) {
    out.clear();
    FileRead result = FileRead::Failed;
    RegularFile opened = RegularFile::Open(file, maxBytes, result, error);
    if (result != FileRead::Read) return result;
    const std::string tooLarge = "it is larger than " + ByteSize(maxBytes);
    out.reserve(static_cast<std::size_t>(opened.size()));
    char buffer[16384];
    for (std::uint64_t at = 0;;) {
        // Read as far as there is: a file that grows while it is read still stops at the limit.
        const long n = opened.ReadSome(at, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            error = std::strerror(errno);
            out.clear();
            return FileRead::Failed;
        }
        // Checked before appending, so out never holds more than maxBytes.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            error = tooLarge;
            out.clear();
            return FileRead::Failed;
        }
        out.append(buffer, static_cast<std::size_t>(n));
        at += static_cast<std::uint64_t>(n);
    }
    return FileRead::Read;
}

bool ResolvesInside(const fs::path& root, const fs::path& file, std::string& error) {
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(root, ec);
    if (ec) {
        error = "the folder " + root.string() + " cannot be resolved: " + ec.message();
        return false;
    }
    const fs::path target = fs::weakly_canonical(file, ec);
    if (ec) {
        error = "it cannot be resolved: " + ec.message();
        return false;
    }
    auto b = base.begin(), t = target.begin();
    // Compared name by name rather than as text, so /data/app2 does not pass as inside /data/app.
    // The empty last name that a trailing slash can leave in base is skipped. The root itself
    // counts as inside.
    for (; b != base.end() && !b->empty(); ++b, ++t)
        if (t == target.end() || *t != *b) {
            // Said apart: a path written to lead out (.., or from /) and a link that leads out.
            const fs::path written = file.lexically_normal().lexically_relative(root.lexically_normal());
            const bool leadsOut = written.empty() || *written.begin() == "..";
            error = std::string(leadsOut ? "the path leads out of " : "a symbolic link leads it out of ") +
                    root.string() + ", to " + target.string();
            return false;
        }
    return true;
}

}  // namespace engine
