/*
 * Watches a fixed list of files and has the browser save its in-memory file system when one
 * differs from the last look. The constructor records the starting state, SyncIfChanged compares
 * against it and updates it, and the JavaScript function runs the asynchronous save, repeating it
 * if asked meanwhile.
 */
#include "platform/web/web_storage.hpp"

#include <emscripten.h>

namespace engine {

namespace {

EM_JS(void, sprout_sync_storage, (), {
    if (typeof IDBFS === "undefined") return;
    if (Module.sproutSyncing) {
        // One flag covers every request made during a save: three changes lead to a single further
        // save.
        Module.sproutSyncAgain = true;
        return;
    }
    Module.sproutSyncing = true;
    const done = function(error) {
        // Cleared before the repeat below, which would otherwise see a save in progress and only
        // set the flag again.
        Module.sproutSyncing = false;
        if (error) console.error("sprout: could not keep the settings in the browser: " + error);
        if (Module.sproutSyncAgain) {
            Module.sproutSyncAgain = false;
            _sprout_sync_storage_again();
        } else if (Module.onStorageSynced) {
            Module.onStorageSynced();
        }
    };
    FS.syncfs(false, done);
});

}  // namespace

// The JavaScript above calls this by its unmangled C name; KEEPALIVE stops the linker from
// dropping it.
extern "C" EMSCRIPTEN_KEEPALIVE void sprout_sync_storage_again() { sprout_sync_storage(); }

WebStorage::WebStorage(std::vector<std::filesystem::path> files) {
    for (auto& f : files) files_.push_back({std::move(f)});
    for (Seen& s : files_) {
        std::error_code ec;
        s.exists = std::filesystem::exists(s.file, ec);
        if (s.exists) {
            s.size = std::filesystem::file_size(s.file, ec);
            s.modified = std::filesystem::last_write_time(s.file, ec).time_since_epoch().count();
        }
    }
}

void WebStorage::SyncIfChanged() {
    bool changed = false;
    for (Seen& s : files_) {
        std::error_code ec;
        const bool exists = std::filesystem::exists(s.file, ec);
        // Zeros match the defaults in Seen, so a file that stays absent does not count as changed.
        std::uintmax_t size = 0;
        std::int64_t modified = 0;
        if (exists) {
            size = std::filesystem::file_size(s.file, ec);
            modified = std::filesystem::last_write_time(s.file, ec).time_since_epoch().count();
        }
        if (exists != s.exists || size != s.size || modified != s.modified) {
            changed = true;
            s.exists = exists;
            s.size = size;
            s.modified = modified;
        }
    }
    if (!changed) return;
    ++syncs_;
    sprout_sync_storage();
}

}  // namespace engine
