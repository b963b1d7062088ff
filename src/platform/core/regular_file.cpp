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

std::string ByteSize(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

FileRead ReadRegularFile(const fs::path& file, std::size_t maxBytes, std::string& out, std::string& error) {
    out.clear();
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int code = errno;
        error = std::strerror(code);
        return code == ENOENT || code == ENOTDIR ? FileRead::Missing : FileRead::Failed;
    }
    auto fail = [&](std::string why) {
        ::close(fd);
        out.clear();
        error = std::move(why);
        return FileRead::Failed;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("it is " + KindOf(st.st_mode) + ", not a regular file");
    const auto tooLarge = "it is larger than " + ByteSize(maxBytes);
    if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) > maxBytes) return fail(tooLarge);
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(std::strerror(errno));
        }
        // A file that grows while it is read still stops at the limit.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) return fail(tooLarge);
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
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
    for (; b != base.end() && !b->empty(); ++b, ++t)
        if (t == target.end() || *t != *b) {
            error = "a symbolic link leads it out of " + root.string() + ", to " + target.string();
            return false;
        }
    return true;
}

}  // namespace engine
