#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

// The files a browser keeps across visits: they live in a folder on IndexedDB, which the
// page mounts and reads in before the program starts (shell.html). A write lands in
// memory first; SyncIfChanged writes the folder back to IndexedDB when one of the watched
// files changed, one write-back at a time (a change during one is written after it).
class WebStorage {
public:
    explicit WebStorage(std::vector<std::filesystem::path> files);

    // Once a frame, after the settings and analytics had their chance to write.
    void SyncIfChanged();
    std::uint64_t syncs() const { return syncs_; }

private:
    struct Seen {
        std::filesystem::path file;
        std::uintmax_t size = 0;
        std::int64_t modified = 0;
        bool exists = false;
    };
    std::vector<Seen> files_;
    std::uint64_t syncs_ = 0;
};

}  // namespace engine
