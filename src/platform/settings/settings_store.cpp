/*
 * Keeps typed settings in one sorted map and moves them between memory and a JSON file. Open reads
 * the file once through Load, which takes over the whole document or leaves the store empty. The
 * setters go through Accepts and Put, and Put marks the store dirty only on a real change. Flush
 * serializes the map and hands the text to WriteFileAtomically. When Load finds a file that has to
 * stay in place it sets write_block_, and from then on Flush reports that reason instead of
 * writing.
 */
#include "platform/settings/settings_store.hpp"

#include "platform/core/compat.hpp"
#include "platform/core/log.hpp"
#include "platform/core/regular_file.hpp"
#include "platform/settings/atomic_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <vector>

namespace engine {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// ReadDocument checks against the limits of int while its error text says 32-bit; the two agree
// only when int has four bytes.
static_assert(sizeof(int) == 4, "settings ints are 32-bit");

// Doubles below this magnitude round to a finite float; at or above it they round to
// infinity. It is halfway between the largest float and 2^128.
constexpr double kFloatLimit = 0x1.ffffffp+127;

// Serialize and ReadDocument share these names. Changing one makes files already written fail as
// having an unknown section.
constexpr const char* kFloatSection = "float";
constexpr const char* kIntSection = "int";
constexpr const char* kStringSection = "string";

// Builds a JSON Pointer, escaping character by character so that the '~' of an escape is not
// escaped again: {"int", "a/b"} gives "/int/a~1b".
std::string PointerTo(std::initializer_list<std::string_view> names) {
    std::string pointer;
    for (std::string_view name : names) {
        pointer += '/';
        for (char c : name) {
            if (c == '~') pointer += "~0";
            else if (c == '/') pointer += "~1";
            else pointer += c;
        }
    }
    return pointer;
}

// A short description of a JSON value for an error line.
std::string Describe(const Json& value) {
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    // The replace handler substitutes invalid UTF-8 rather than throwing, so describing a bad
    // value does not raise a second error.
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Lengths are in bytes: a text of 41 becomes 37 plus three dots, which is 40.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

// nlohmann's messages start with "[json.exception.parse_error.101] "; the rest is
// what the reader needs ("parse error at line 1, column 18: ...").
std::string WithoutExceptionTag(const char* what) {
    std::string_view text = what;
    if (text.starts_with("[json.exception.")) {
        std::size_t end = text.find("] ");
        if (end != std::string_view::npos) text.remove_prefix(end + 2);
    }
    return std::string(text);
}

// Relies on dump() throwing type_error for invalid UTF-8 under its default strict handler.
// Serialize dumps with the same handler, so text accepted here does not make it throw later.
bool IsValidUtf8(std::string_view text) {
    try {
        (void)Json(std::string(text)).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

// The shortest decimal that reads back as the same float, so 0.1f is written as
// 0.1 rather than as the nearest double's 0.10000000149011612.
double ShortestDouble(float value) {
    char buffer[32];
    auto [end, ec] = ToChars(buffer, buffer + sizeof buffer, value);
    // The plain widening is the result if ToChars reports an error.
    double result = value;
    if (ec == std::errc()) FromChars(buffer, end, result);
    return result;
}

// Notes the first key that appears twice in the top-level object or in a section;
// JSON parsing alone would keep the last one silently. Deeper objects are shape
// errors anyway.
class DuplicateKeyFinder {
public:
    // Returning true tells the parser to keep the value; false would drop it from the document.
    bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
        switch (event) {
            case Json::parse_event_t::object_start:
                frames_.emplace_back();
                break;
            case Json::parse_event_t::object_end:
                if (!frames_.empty()) frames_.pop_back();
                break;
            case Json::parse_event_t::key:
                // One open frame means a top-level key and two mean a key inside a section.
                if (!frames_.empty() && frames_.size() <= 2) Note(parsed.get<std::string>());
                break;
            default:
                break;
        }
        return true;
    }

    const std::optional<std::string>& duplicate() const { return duplicate_; }

private:
    struct Frame {
        std::set<std::string> seen;
        std::string key;
    };

    // Records the key in its frame before testing it, because the pointer is built from the
    // current key of each open frame. For {"int": {"a": 1, "a": 2}} the frames hold "int" and "a",
    // giving "at /int/a: the key appears twice". Later duplicates leave the first message alone.
    void Note(std::string key) {
        Frame& frame = frames_.back();
        frame.key = key;
        if (frame.seen.insert(std::move(key)).second || duplicate_) return;
        std::string pointer;
        for (const Frame& f : frames_) pointer += PointerTo({f.key});
        duplicate_ = "at " + pointer + ": the key appears twice";
    }

    std::vector<Frame> frames_;
    std::optional<std::string> duplicate_;
};

// Far more than a settings file holds; a bigger one is not a settings file.
constexpr std::size_t kMaxSettingsBytes = 1u << 20;

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(Log& log) : log_(&log) {}

// The store keeps a pointer to `log`, so the log must outlive the store and any store it is moved
// into.
SettingsStore SettingsStore::Open(fs::path file, Log& log) {
    SettingsStore store(log);
    store.file_ = std::move(file);
    RemoveStaleTemporaries(store.file_);
    store.Load();
    return store;
}

// A store made without a log falls back to one static Log, created on first use and shared by all
// such stores.
Log& SettingsStore::log() const {
    if (log_) return *log_;
    static Log console;
    return console;
}

// Gives null both for an absent key and for one holding another type, which is how the getters
// reach their fallback. The pointer refers into the map, so it must not be kept across a change to
// that key.
template <typename T>
const T* SettingsStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

bool SettingsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

float SettingsStore::GetFloat(std::string_view key, float fallback) const {
    const float* value = Find<float>(key);
    return value ? *value : fallback;
}

int SettingsStore::GetInt(std::string_view key, int fallback) const {
    const int* value = Find<int>(key);
    return value ? *value : fallback;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const {
    const std::string* value = Find<std::string>(key);
    return value ? *value : std::string(fallback);
}

// Refuses bad text when it is set, because otherwise the strict dump in Serialize would throw at
// flush time, far from the caller. The key is tested first since the second message quotes it.
// Setters without text pass an empty view, which is valid.
bool SettingsStore::Accepts(const char* operation, std::string_view key, std::string_view text) const {
    if (!IsValidUtf8(key)) {
        log().Error(std::string("settings: ") + operation + ": the key is not valid UTF-8; not stored");
        return false;
    }
    if (!IsValidUtf8(text)) {
        log().Error(std::string("settings: ") + operation + "(\"" + std::string(key) +
                    "\"): the value is not valid UTF-8; not stored");
        return false;
    }
    return true;
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    if (!Accepts("SetFloat", key, {})) return;
    // JSON has no NaN or infinity; the library would write null, and ReadDocument would then
    // reject the whole file on the next start.
    if (!std::isfinite(value)) {
        log().Error("settings: SetFloat(\"" + std::string(key) + "\"): " + std::to_string(value) +
                    " is not a finite number; not stored");
        return;
    }
    Put(key, value);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    if (!Accepts("SetInt", key, {})) return;
    Put(key, value);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    if (!Accepts("SetString", key, value)) return;
    Put(key, std::string(value));
}

// Replaces the whole variant, so the type changes along with the value. Storing an equal value
// leaves dirty_ as it was and causes no write.
void SettingsStore::Put(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
        dirty_ = true;
        return;
    }
    // Floats compare by bits so that 0 and -0 count as different values.
    const float* old_float = std::get_if<float>(&it->second);
    const float* new_float = std::get_if<float>(&value);
    // Variants holding different types compare unequal, so storing int 1 over float 1.0 counts as
    // a change.
    bool same = (old_float && new_float)
                    ? BitCast<std::uint32_t>(*old_float) == BitCast<std::uint32_t>(*new_float)
                    : it->second == value;
    if (same) return;
    it->second = std::move(value);
    dirty_ = true;
}

// Deleting an absent key does not dirty the store.
void SettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void SettingsStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

// Creates the three sections even when they have no entries, so an empty store still produces a
// document that ReadDocument accepts.
std::string SettingsStore::Serialize() const {
    Json doc = {{kFloatSection, Json::object()}, {kIntSection, Json::object()}, {kStringSection, Json::object()}};
    for (const auto& [key, value] : values_) {
        if (const float* f = std::get_if<float>(&value)) doc[kFloatSection][key] = ShortestDouble(*f);
        else if (const int* i = std::get_if<int>(&value)) doc[kIntSection][key] = *i;
        else doc[kStringSection][key] = std::get<std::string>(value);
    }
    return doc.dump(2) + "\n";
}

namespace {

// Fills `values` from a parsed document, or returns what is wrong with it.
using Values = std::map<std::string, std::variant<float, int, std::string>, std::less<>>;

// Stops at the first problem and may leave `values` partly filled, so the caller passes a scratch
// map and discards it on failure.
std::optional<std::string> ReadDocument(const Json& doc, Values& values) {
    if (!doc.is_object()) return "expected an object at the top level, found " + Describe(doc);
    for (const auto& [section, entries] : doc.items()) {
        const bool is_float = section == kFloatSection;
        const bool is_int = section == kIntSection;
        const bool is_string = section == kStringSection;
        if (!is_float && !is_int && !is_string)
            return "at " + PointerTo({section}) + ": unknown section (expected \"float\", \"int\" or \"string\")";
        if (!entries.is_object())
            return "at " + PointerTo({section}) + ": expected an object, found " + Describe(entries);
        for (const auto& [key, value] : entries.items()) {
            const std::string where = "at " + PointerTo({section, key}) + ": ";
            // One key has one type across the file. Sections are visited in sorted order, so a key
            // in both "float" and "int" is reported at its "int" place.
            if (values.find(key) != values.end())
                return where + "the key also appears under another type";
            if (is_float) {
                if (!value.is_number()) return where + "expected a number, found " + Describe(value);
                double number = value.get<double>();
                // Written as a negated "less than" so that a NaN would fail too. 3.41e38 is
                // refused, since narrowing it would give infinity.
                if (!(std::abs(number) < kFloatLimit))
                    return where + "expected a number in float range, found " + Describe(value);
                values.emplace(key, static_cast<float>(number));
            } else if (is_int) {
                bool fits = false;
                // The parser stores non-negative integers as unsigned, and is_number_integer() is
                // true for those as well, so the unsigned test comes first; a huge value read as
                // int64 could wrap into range. 2147483648 is refused, -2147483648 fits, and 1.0 is
                // refused because it is parsed as a floating-point number.
                if (value.is_number_unsigned())
                    fits = value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
                else if (value.is_number_integer())
                    fits = value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                           value.get<std::int64_t>() <= std::numeric_limits<int>::max();
                if (!fits) return where + "expected a 32-bit integer, found " + Describe(value);
                values.emplace(key, static_cast<int>(value.get<std::int64_t>()));
            } else {
                if (!value.is_string()) return where + "expected a string, found " + Describe(value);
                values.emplace(key, value.get<std::string>());
            }
        }
    }
    return std::nullopt;
}

}  // namespace

// Runs once, on a store that is still empty, and leaves dirty_ false in every outcome, so opening
// a store never causes a write by itself.
void SettingsStore::Load() {
    const std::string name = file_.string();
    std::string text;
    std::string read_error;
    switch (ReadRegularFile(file_, kMaxSettingsBytes, text, read_error)) {
        case FileRead::Missing:
            return;
        case FileRead::Failed:
            log().Error("settings: " + name + ": cannot read: " + read_error +
                        "; starting empty, and the file will not be overwritten");
            // Makes each later Flush fail with this reason, which protects the contents that could
            // not be read.
            write_block_ = "the existing file could not be read";
            return;
        case FileRead::Read:
            break;
    }

    std::optional<std::string> problem;
    Json doc;
    DuplicateKeyFinder duplicates;
    try {
        // parse takes its callback by value; without std::ref a copy would collect the duplicate
        // and `duplicates` would stay empty.
        doc = Json::parse(text, std::ref(duplicates));
    } catch (const Json::exception& e) {
        problem = WithoutExceptionTag(e.what());
    }
    // The free function ReadDocument cannot name the private Value type, so Values repeats it and
    // this check keeps the two identical.
    static_assert(std::is_same_v<Values, decltype(values_)>);
    Values values;
    if (!problem) problem = ReadDocument(doc, values);
    // Checked last, so a syntax or shape error is the one reported when a file has both.
    if (!problem) problem = duplicates.duplicate();
    if (!problem) {
        values_ = std::move(values);
        return;
    }

    std::string reason;
    // After a successful move write_block_ stays empty, so the next changed value creates a fresh
    // file at the old path.
    const fs::path aside = MoveAside(file_, ".corrupt", reason);
    if (!aside.empty()) {
        log().Error("settings: " + name + ": " + *problem + "; moved aside to " + aside.string() +
                    ", starting empty");
        return;
    }
    log().Error("settings: " + name + ": " + *problem + "; could not move it aside (" + reason +
                "), starting empty, and the file will not be overwritten");
    write_block_ = "the corrupt file could not be moved aside";
}

bool SettingsStore::Flush() {
    if (!dirty_) return true;
    // Without a path there is nothing to write; clearing dirty_ lets callers treat the store as
    // saved.
    if (file_.empty()) {
        dirty_ = false;
        return true;
    }
    // A block counts as an error from the start, so the write is skipped and the store stays
    // dirty.
    std::string error = write_block_;
    if (error.empty()) {
        if (WriteFileAtomically(file_, Serialize(), error)) {
            dirty_ = false;
            ++writes_;
            last_write_error_.clear();
            return true;
        }
    }
    // Logs only when the reason differs from the last one: ten flushes failing alike give one
    // line. A successful write clears the memory, so the same failure is reported again
    // afterwards.
    if (error != last_write_error_) {
        log().Error("settings: " + file_.string() + ": not saved: " + error +
                    "; the values are kept in memory and the next flush tries again");
        last_write_error_ = error;
    }
    return false;
}

}  // namespace engine
