#include "platform/settings/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace engine {

namespace {

namespace fs = std::filesystem;

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes the rename itself durable. Some file systems cannot sync a directory; the
// new file is already in place then, so that is not treated as a failed write.
void SyncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool WriteFileAtomically(const fs::path& file, std::string_view contents, std::string& error) {
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (file.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            error = "cannot create directory " + dir.string() + ": " + ec.message();
            return false;
        }
    }

    fs::path temp = file;
    temp += ".tmp." + std::to_string(::getpid());

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        int code = errno;
        error = "cannot create " + temp.string() + ": " + std::strerror(code);
        return false;
    }

    // `code` is errno, saved right after the failing call.
    auto fail = [&](int code, const std::string& what) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        error = what + ": " + std::strerror(code);
        return false;
    };

    if (!WriteAll(fd, contents)) {
        int code = errno;
        return fail(code, "cannot write " + temp.string());
    }
    if (::fsync(fd) != 0) {
        int code = errno;
        return fail(code, "cannot flush " + temp.string() + " to disk");
    }
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) {
        int code = errno;
        return fail(code, "cannot close " + temp.string());
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        int code = errno;
        return fail(code, "cannot rename " + temp.string() + " to " + file.string());
    }

    SyncDirectory(dir);
    return true;
}

}  // namespace engine
