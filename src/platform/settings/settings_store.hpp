#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Log;

// Persistent key/value settings. A key holds exactly one of a float, a 32-bit int or
// a string: setting it with another type replaces the value and its type, and reading
// it as another type gives 0 or "".
//
// A file-backed store reads its file once when opened and writes it back on Flush,
// atomically, as {"float": {...}, "int": {...}, "string": {...}} with sorted keys.
// A file that cannot be trusted as a whole (bad JSON, or any entry of the wrong
// shape) is moved aside to "<file>.corrupt" (".corrupt.1", ".2" and on when earlier
// copies are there) and the store starts empty: one bad entry discards the whole file
// rather than keeping a guess at the rest. Only a regular file of at most 1 MiB is
// read; anything else (a device, a FIFO, a folder) is reported and never overwritten.
// A file that is a symbolic link is written through the link.
class SettingsStore {
public:
    SettingsStore();                   // in memory; errors go to the console
    explicit SettingsStore(Log& log);  // in memory; errors go to `log`

    // Reads `file`. A missing file is an empty store; the file (and its directory)
    // are created by the first Flush that has something to write.
    static SettingsStore Open(std::filesystem::path file, Log& log);

    // One store per file: copies would overwrite each other's changes.
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    SettingsStore(SettingsStore&&) = default;
    SettingsStore& operator=(SettingsStore&&) = default;

    bool HasKey(std::string_view key) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    // A float must be finite, and keys and strings must be valid UTF-8; anything
    // else is refused with an error and the old value stays.
    void SetFloat(std::string_view key, float value);
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the file when something changed since the last write. Returns true when
    // the file is up to date. A failed write keeps the values and the store dirty, so
    // the next Flush tries again; the same failure is logged once until a write works.
    // An in-memory store has nothing to write and just becomes clean.
    bool Flush();

    bool dirty() const { return dirty_; }
    int writes() const { return writes_; }  // files written so far
    const std::filesystem::path& file() const { return file_; }  // empty in memory

private:
    using Value = std::variant<float, int, std::string>;

    bool Accepts(const char* operation, std::string_view key, std::string_view text) const;
    void Put(std::string_view key, Value value);
    template <typename T>
    const T* Find(std::string_view key) const;
    void Load();
    std::string Serialize() const;
    Log& log() const;

    std::map<std::string, Value, std::less<>> values_;
    std::filesystem::path file_;
    Log* log_ = nullptr;
    bool dirty_ = false;
    int writes_ = 0;
    std::string write_block_;        // why the file must not be replaced, if it must not
    std::string last_write_error_;   // the failure already logged
};

}  // namespace engine
