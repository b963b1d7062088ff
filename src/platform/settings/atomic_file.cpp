#include "platform/settings/atomic_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/core/compat.hpp"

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

// The file a chain of symbolic links ends at (the path itself when it is no link).
bool FollowLinks(const fs::path& path, fs::path& target, std::string& error) {
    target = path;
    for (int hops = 0;; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target, ec))) return true;
        if (hops == 40) {
            error = "cannot write " + path.string() + ": it is a chain of more than 40 symbolic links";
            return false;
        }
        fs::path next = fs::read_symlink(target, ec);
        if (ec) {
            error = "cannot follow the symbolic link " + target.string() + ": " + ec.message();
            return false;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
}

bool IsDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A temporary's name after "<file>.tmp.": "<pid>", or "<pid>.<n>" when the first was taken.
bool IsTemporarySuffix(std::string_view s) {
    const std::size_t dot = s.find('.');
    return IsDigits(s.substr(0, dot)) && (dot == std::string_view::npos || IsDigits(s.substr(dot + 1)));
}

constexpr int kTemporaryNames = 100;

// Creates a temporary beside `file` that is new and ours: never an existing file, nor
// a symbolic link planted at the name. Returns the descriptor, or -1 with errno set.
int CreateTemporary(const fs::path& file, mode_t mode, fs::path& temp) {
    const std::string base = file.string() + ".tmp." + std::to_string(::getpid());
    for (int n = 0; n < kTemporaryNames; ++n) {
        temp = n == 0 ? base : base + "." + std::to_string(n);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

void RemoveStaleTemporaries(const fs::path& file) {
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const std::string prefix = file.filename().string() + ".tmp.";
    std::error_code ec;
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0 || !IsTemporarySuffix(std::string_view(name).substr(prefix.size()))) continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        // A writer that still runs may be about to rename its temporary.
        if (pid > 0 && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
        stale.push_back(it->path());
    }
    for (const fs::path& p : stale) fs::remove(p, ec);
}

fs::path MoveAside(const fs::path& file, const std::string& suffix, std::string& error) {
    constexpr int kCopies = 100;
    for (int n = 0; n < kCopies; ++n) {
        fs::path aside = file;
        aside += suffix;
        if (n > 0) aside += "." + std::to_string(n);
        if (RenameNoReplace(file.c_str(), aside.c_str()) == 0) return aside;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) {
            error = std::strerror(errno);
            return {};
        }
        // A file system without no-replace renames: check first.
        std::error_code ec;
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        if (::rename(file.c_str(), aside.c_str()) == 0) return aside;
        error = std::strerror(errno);
        return {};
    }
    fs::path first = file;
    first += suffix;
    error = "every name from " + first.filename().string() + " to " + first.filename().string() + "." +
            std::to_string(kCopies - 1) + " is taken";
    return {};
}

bool WriteFileAtomically(const fs::path& path, std::string_view contents, std::string& error) {
    fs::path file;
    if (!FollowLinks(path, file, error)) return false;
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (file.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) {
            error = "cannot create directory " + dir.string() + ": " + ec.message();
            return false;
        }
    }

    // The new file keeps the old one's permissions, and a file this user may not write
    // is not replaced (the directory's permission alone would let the rename through).
    struct stat old {};
    const bool replacing = ::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (replacing && ::access(file.c_str(), W_OK) != 0 && errno == EACCES) {
        error = "cannot write " + file.string() + ": the file is read-only";
        return false;
    }

    fs::path temp;
    int fd = CreateTemporary(file, replacing ? 0600 : 0644, temp);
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

    if (replacing && ::fchmod(fd, old.st_mode & 0777) != 0) {
        int code = errno;
        return fail(code, "cannot give " + temp.string() + " the permissions of " + file.string());
    }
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
