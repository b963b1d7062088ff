/*
 * Checks how the settings store reads, writes and refuses its JSON file, and how
 * WriteFileAtomically replaces a file through a temporary beside it. Tests typically set values,
 * flush, then open a second store on the same path, so that what they compare came from disk and
 * not from memory. Each test works in its own scratch directory with a capturing log, so it can
 * assert on error lines as well as on files. Corrupt contents and blocked writes are tables of
 * cases, each run through one parameterised test.
 */
#include "platform/settings/settings_store.hpp"

#include "platform/core/log.hpp"
#include "platform/settings/atomic_file.hpp"
#include "platform/settings/scratch_dir.hpp"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <bit>
#include <cstdint>
#include <functional>
#include <ostream>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::ScratchDir;
using test::WriteText;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Sorted because directory_iterator yields entries in no fixed order, while callers compare with
// ElementsAre, which depends on order.
std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Shared setup for tests on one settings.json. The file itself is not created here, so a test that
// opens it straight away starts from a missing file.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override { log.Capture(); }
    std::vector<std::string> Errors() const { return log.Lines(LogLevel::Error); }

    // Must stay above file, whose initialiser uses it: members are built in the order of
    // declaration.
    ScratchDir dir;
    fs::path file = dir / "settings.json";
    Log log;
};

TEST_F(SettingsFile, RoundTripKeepsEveryValueExactly) {
    // Floats that a loose conversion to text would change: 0.1 and 1/3 have no exact binary form,
    // the smallest denormal easily becomes zero, and a whole 1.0 may look like an integer in JSON.
    const std::vector<std::pair<std::string, float>> floats = {
        {"tenth", 0.1f},
        {"negative zero", -0.0f},
        {"largest", std::numeric_limits<float>::max()},
        {"lowest", std::numeric_limits<float>::lowest()},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"third", 1.0f / 3.0f},
        {"whole", 1.0f},
    };
    const std::vector<std::pair<std::string, int>> ints = {
        {"min", std::numeric_limits<int>::min()}, {"max", std::numeric_limits<int>::max()}, {"zero", 0}};
    // The nul case passes its length, 3, because a plain literal would end at the zero byte. Slash
    // and tilde are in a key because both have a special meaning in JSON Pointer.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"unicode", "G\xC3\xA4rten \xF0\x9F\x8C\xB1"},
        {"escapes", "quote \" backslash \\ newline \n tab \t"},
        {"nul", std::string("a\0b", 3)},
        {"", "empty key"},
        {"a/b~c", "slash and tilde in the key"},
    };
    {
        SettingsStore store = SettingsStore::Open(file, log);
        for (const auto& [k, v] : floats) store.SetFloat(k, v);
        for (const auto& [k, v] : ints) store.SetInt(k, v);
        for (const auto& [k, v] : strings) store.SetString(k, v);
        ASSERT_TRUE(store.Flush());
        EXPECT_FALSE(store.dirty());
    }
    SettingsStore again = SettingsStore::Open(file, log);
    // Compares bits because -0.0f == 0.0f is true, so a lost sign would pass an ordinary
    // comparison; as bits the two are 0x80000000 and 0.
    for (const auto& [k, v] : floats)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(again.GetFloat(k)), std::bit_cast<std::uint32_t>(v)) << k;
    for (const auto& [k, v] : ints) EXPECT_EQ(again.GetInt(k), v) << k;
    for (const auto& [k, v] : strings) EXPECT_EQ(again.GetString(k), v) << k;
    EXPECT_FALSE(again.dirty());
    EXPECT_THAT(log.Lines(), IsEmpty());
    EXPECT_THAT(FilesIn(dir.path()), ElementsAre("settings.json"));  // no temporary left behind
}

TEST_F(SettingsFile, WritesTheDocumentedShapeWithSortedKeys) {
    SettingsStore store = SettingsStore::Open(file, log);
    store.SetString("viz", "Garden");
    store.SetInt("IsTilt", 1);
    store.SetFloat("volume", 1.0f);
    store.SetFloat("balance", 0.1f);
    ASSERT_TRUE(store.Flush());

    const std::string text = ReadText(file);
    const auto doc = nlohmann::json::parse(text);
    // Comparing parsed documents ignores spacing and key order. The order is therefore checked on
    // the raw text below, as the parsed object sorts its keys itself.
    EXPECT_EQ(doc, nlohmann::json::parse(R"({"float": {"balance": 0.1, "volume": 1},
                                              "int": {"IsTilt": 1}, "string": {"viz": "Garden"}})"));
    EXPECT_LT(text.find("\"balance\""), text.find("\"volume\""));
    // Widened to double, 0.1f prints as 0.10000000149011612, which contains the rejected text; the
    // shortest text that reads back as the same float is 0.1.
    EXPECT_THAT(text, Not(HasSubstr("0.1000000")));  // floats are written in their shortest form
}

TEST_F(SettingsFile, ReadsTheDocumentedShape) {
    WriteText(file, R"({"float": {"volume": 1}, "int": {"IsTilt": 1}, "string": {"viz": "Garden"}})");
    SettingsStore store = SettingsStore::Open(file, log);
    EXPECT_EQ(store.GetFloat("volume"), 1.0f);
    EXPECT_EQ(store.GetInt("IsTilt"), 1);
    EXPECT_EQ(store.GetString("viz"), "Garden");
    EXPECT_FALSE(store.dirty());
    EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST_F(SettingsFile, MissingSectionsAreFine) {
    // Pairs of file text and the value expected for n, which is 0 wherever the key is absent.
    const std::vector<std::pair<std::string, int>> cases = {
        {"{}", 0}, {R"({"int": {"n": -3}})", -3}, {R"({"float": {}, "string": {"s": "x"}})", 0}};
    for (const auto& [text, n] : cases) {
        WriteText(file, text);
        SettingsStore store = SettingsStore::Open(file, log);
        EXPECT_EQ(store.GetInt("n"), n) << text;
        // A file taken for corrupt would have been moved away from its path.
        EXPECT_TRUE(fs::exists(file)) << text;
    }
    EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST_F(SettingsFile, MissingFileStartsEmptyAndIsCreatedWithItsDirectoryOnFirstWrite) {
    // More than one directory level is missing, so the first write has to create the whole chain.
    const fs::path nested = dir / "config" / "sprout" / "settings.json";
    SettingsStore store = SettingsStore::Open(nested, log);
    EXPECT_FALSE(store.HasKey("volume"));
    EXPECT_FALSE(store.dirty());

    // With nothing to write, Flush still returns true: the result says that nothing is left
    // unsaved, not that a file was written.
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(fs::exists(nested.parent_path())) << "nothing to write, nothing created";

    store.SetFloat("volume", 0.5f);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(SettingsStore::Open(nested, log).GetFloat("volume"), 0.5f);
    EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST_F(SettingsFile, FlushWritesOnlyWhenSomethingChanged) {
    SettingsStore store = SettingsStore::Open(file, log);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Flush());
    ASSERT_TRUE(fs::exists(file));

    // With the file gone, a flush that writes would bring it back.
    fs::remove(file);
    EXPECT_TRUE(store.Flush());
    // Storing the value already held does not count as a change, so the next flush leaves the file
    // missing.
    store.SetInt("a", 1);
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(fs::exists(file));

    // A different value does count, and the flush makes the file anew from the values in memory.
    store.SetInt("a", 2);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(SettingsStore::Open(file, log).GetInt("a"), 2);
}

TEST_F(SettingsFile, DeleteAllIsWrittenToo) {
    SettingsStore store = SettingsStore::Open(file, log);
    store.SetInt("a", 1);
    store.SetString("b", "x");
    ASSERT_TRUE(store.Flush());
    // Deleting has to mark the store as changed, just as setting does, or the key would come back
    // at the next open.
    store.DeleteKey("a");
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(SettingsStore::Open(file, log).HasKey("a"));
    EXPECT_TRUE(SettingsStore::Open(file, log).HasKey("b"));
    // The store is now empty, yet the file must still be rewritten, or b would survive in it.
    store.DeleteAll();
    ASSERT_TRUE(store.Flush());
    EXPECT_FALSE(SettingsStore::Open(file, log).HasKey("b"));
    EXPECT_THAT(log.Lines(), IsEmpty());
}

// Files that cannot be trusted: each is moved aside whole, with one error line.
struct CorruptCase {
    // Becomes part of the test's name through the generator at the end of the table, so it must be
    // unique and hold only characters allowed there.
    const char* name;
    std::string text;
    const char* problem;  // expected within the error line
};
// GoogleTest finds this through argument-dependent lookup and prints the short name; without it, a
// failure would show the raw bytes of the struct.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class SettingsCorruptFile : public ::testing::TestWithParam<CorruptCase> {};

// Each case goes through the same steps: write the text, open, expect one error line and the file
// renamed with its content intact, then save and reopen to show that the path is usable again.
TEST_P(SettingsCorruptFile, IsMovedAsideAndTheStoreStartsEmpty) {
    const CorruptCase& c = GetParam();
    ScratchDir dir;
    const fs::path file = dir / "settings.json";
    const fs::path aside = dir / "settings.json.corrupt";
    WriteText(file, c.text);
    Log log;
    log.Capture();

    SettingsStore store = SettingsStore::Open(file, log);

    const auto errors = log.Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("settings: " + file.string() + ": "));
    EXPECT_THAT(errors[0], HasSubstr(c.problem));
    EXPECT_THAT(errors[0], HasSubstr("moved aside to " + aside.string() + ", starting empty"));
    EXPECT_EQ(log.Lines().size(), 1u);

    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(ReadText(aside), c.text);
    // Keys that occur in the cases. Valid entries beside a bad one, such as good in
    // NullUnderFloat, must not be kept either: a file is taken whole or not at all.
    for (const char* key : {"volume", "good", "k", "n", "s", "a"}) EXPECT_FALSE(store.HasKey(key)) << key;
    // Starting empty after a corrupt file is not a change in itself, so there is nothing to save
    // until a value is set.
    EXPECT_FALSE(store.dirty());

    // The store works normally from here on, and the corrupt copy is left alone.
    store.SetInt("n", 4);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(SettingsStore::Open(file, log).GetInt("n"), 4);
    EXPECT_EQ(ReadText(aside), c.text);
    // Still the one line from the first open: neither the save nor the second open has logged
    // anything.
    EXPECT_EQ(log.Lines().size(), 1u);
}

// Several numbers lie just past a limit: 2147483648 and -2147483649 miss the 32-bit range by one.
// 1e39 fits a double but not a float, so the store has to notice it, while -1e400 overflows even a
// double and fails in the parser. The truncated text has 22 characters, hence the error at column
// 23. The deep nesting could exhaust the stack of a parser that recurses once per bracket.
// Locations are JSON Pointers, where ~ is written ~0 and / is written ~1, so a/b~c appears as
// a~1b~0c.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsCorruptFile,
    ::testing::Values(
        CorruptCase{"Empty", "", "parse error at line 1, column 1"},
        CorruptCase{"Truncated", R"({"float": {"volume": 1)", "parse error at line 1, column 23"},
        CorruptCase{"NotJson", "volume=1\n", "parse error at line 1, column 1"},
        CorruptCase{"TrailingGarbage", R"({"int": {"n": 1}} x)", "parse error"},
        CorruptCase{"SecondLine", "{\"int\": {\"n\": 1},\n \"float\": {\"v\": .5}}", "parse error at line 2"},
        CorruptCase{"InvalidUtf8", "{\"string\": {\"s\": \"\xff\"}}", "parse error"},
        CorruptCase{"DeepNesting", std::string(100000, '['), "parse error"},
        CorruptCase{"TopLevelArray", "[1, 2]", "expected an object at the top level, found an array"},
        CorruptCase{"TopLevelString", R"("volume")", "expected an object at the top level, found \"volume\""},
        CorruptCase{"TopLevelNull", "null", "expected an object at the top level, found null"},
        CorruptCase{"StringUnderFloat", R"({"float": {"volume": "loud"}})",
                    "at /float/volume: expected a number, found \"loud\""},
        CorruptCase{"NullUnderFloat", R"({"float": {"good": 1, "volume": null}})",
                    "at /float/volume: expected a number, found null"},
        CorruptCase{"FloatOutOfRange", R"({"float": {"volume": 1e39}})",
                    "at /float/volume: expected a number in float range"},
        CorruptCase{"NumberOverflow", R"({"float": {"volume": -1e400}})", "number overflow"},
        CorruptCase{"IntTooLarge", R"({"int": {"n": 2147483648}})",
                    "at /int/n: expected a 32-bit integer, found 2147483648"},
        CorruptCase{"IntTooSmall", R"({"int": {"n": -2147483649}})", "at /int/n: expected a 32-bit integer"},
        CorruptCase{"IntHuge", R"({"int": {"n": 18446744073709551615}})", "at /int/n: expected a 32-bit integer"},
        CorruptCase{"FractionUnderInt", R"({"int": {"n": 1.5}})", "at /int/n: expected a 32-bit integer, found 1.5"},
        CorruptCase{"BoolUnderInt", R"({"int": {"n": true}})", "at /int/n: expected a 32-bit integer, found true"},
        CorruptCase{"NumberUnderString", R"({"string": {"s": 5}})", "at /string/s: expected a string, found 5"},
        CorruptCase{"ObjectUnderString", R"({"string": {"s": {}}})", "at /string/s: expected a string, found an object"},
        CorruptCase{"SectionNotObject", R"({"float": [1]})", "at /float: expected an object, found an array"},
        CorruptCase{"UnknownSection", R"({"int": {"n": 1}, "bool": {"b": true}})", "at /bool: unknown section"},
        CorruptCase{"KeyEscapedInLocation", R"({"int": {"a/b~c": "x"}})", "at /int/a~1b~0c:"},
        CorruptCase{"KeyUnderTwoTypes", R"({"float": {"k": 1}, "int": {"k": 1}})",
                    "at /int/k: the key also appears under another type"},
        CorruptCase{"DuplicateKey", R"({"int": {"a": 1, "a": 2}})", "at /int/a: the key appears twice"},
        CorruptCase{"DuplicateSection", R"({"int": {"a": 1}, "int": {"b": 2}})", "at /int: the key appears twice"}),
    [](const auto& info) { return std::string(info.param.name); });

// The plain name is already taken, so the two corrupt files must go to .1 and .2 in turn, and no
// earlier copy is replaced.
TEST_F(SettingsFile, EachCorruptFileGetsACopyOfItsOwn) {
    WriteText(dir / "settings.json.corrupt", "older");
    for (const char* text : {"newer", "newest"}) {
        // Opening is enough to have the file moved aside, which frees its path for the next round.
        WriteText(file, text);
        SettingsStore store = SettingsStore::Open(file, log);
    }
    EXPECT_EQ(ReadText(dir / "settings.json.corrupt"), "older");
    EXPECT_EQ(ReadText(dir / "settings.json.corrupt.1"), "newer");
    EXPECT_EQ(ReadText(dir / "settings.json.corrupt.2"), "newest");
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_THAT(Errors()[1], HasSubstr("moved aside to " + (dir / "settings.json.corrupt.2").string()));
}

TEST_F(SettingsFile, CorruptFileThatCannotBeMovedAsideIsNeverOverwritten) {
    WriteText(dir / "settings.json.corrupt", "taken");
    // Together with the plain name this takes 100 names, up to the .99 that the error line gives
    // as the last.
    for (int n = 1; n < 100; ++n) WriteText(dir / ("settings.json.corrupt." + std::to_string(n)), "taken");
    WriteText(file, "{broken");
    SettingsStore store = SettingsStore::Open(file, log);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], HasSubstr("could not move it aside (every name from settings.json.corrupt to "
                                       "settings.json.corrupt.99 is taken)"));
    EXPECT_FALSE(store.HasKey("broken"));

    store.SetInt("n", 1);
    // The broken text is still at the path and has no other copy, so saving must fail instead of
    // replacing it. The new value stays in memory and the store stays dirty.
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.GetInt("n"), 1);
    EXPECT_EQ(ReadText(file), "{broken");
    ASSERT_EQ(Errors().size(), 2u);
    EXPECT_THAT(Errors()[1], HasSubstr("not saved"));
}

// Only a regular file of a settings file's size is read; anything else is reported at
// once (a FIFO without a writer once hung the start) and never overwritten.
TEST_F(SettingsFile, APathThatIsNoSettingsFileIsRefusedAtOnce) {
    const fs::path fifo = dir / "fifo.json";
    // No process opens this FIFO for writing, so an ordinary blocking open for reading would wait
    // forever.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path big = dir / "big.json";
    // The JSON around the x characters takes 21 bytes, so the file is valid but 21 bytes over 1
    // MiB: its size alone has to get it refused.
    WriteText(big, "{\"string\": {\"s\": \"" + std::string(1u << 20, 'x') + "\"}}");
    const struct {
        fs::path path;
        const char* why;
    } cases[] = {
        {"/dev/zero", "it is a character device, not a regular file"},
        {fifo, "it is a FIFO, not a regular file"},
        {big, "it is larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        // The cases share the fixture's log, so it is emptied for each one to count its own
        // errors.
        log.ClearCaptured();
        SettingsStore store = SettingsStore::Open(c.path, log);
        ASSERT_EQ(Errors().size(), 1u) << c.path;
        EXPECT_THAT(Errors()[0], HasSubstr("settings: " + c.path.string() + ": cannot read: " + c.why));
        // Without a change Flush would have nothing to do and would return true, so a value is set
        // to make it try.
        store.SetInt("n", 1);
        EXPECT_FALSE(store.Flush()) << c.path;
    }
    // Both are as they were made: 1048576 + 21 bytes, and still a FIFO, where a rename over the
    // path would have left a regular file.
    EXPECT_EQ(fs::file_size(big), (1u << 20) + 21);
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// The file is replaced where the link leads, and the link stays a link.
TEST_F(SettingsFile, ASymbolicLinkIsWrittenThrough) {
    fs::create_directories(dir / "real");
    WriteText(dir / "real" / "settings.json", R"({"int": {"n": 1}})");
    // A relative target is resolved from the directory that holds the link, not from the working
    // directory of the test.
    fs::create_symlink("real/settings.json", file);
    SettingsStore store = SettingsStore::Open(file, log);
    EXPECT_EQ(store.GetInt("n"), 1);
    store.SetInt("n", 2);
    ASSERT_TRUE(store.Flush());
    // Renaming a temporary onto the link's own path would have replaced the link with a regular
    // file.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(SettingsStore::Open(dir / "real" / "settings.json", log).GetInt("n"), 2);

    // A link to a file not yet there: the file is made where it points.
    const fs::path dangling = dir / "other.json";
    // The directory real exists but new.json does not, so opening finds nothing to read and the
    // flush has to create the link's target.
    fs::create_symlink("real/new.json", dangling);
    SettingsStore fresh = SettingsStore::Open(dangling, log);
    fresh.SetString("viz", "Garden");
    ASSERT_TRUE(fresh.Flush());
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(SettingsStore::Open(dir / "real" / "new.json", log).GetString("viz"), "Garden");
    EXPECT_THAT(log.Lines(), IsEmpty());
}

TEST_F(SettingsFile, UnreadableFileIsReportedAndNeverOverwritten) {
    // The entry inside lets the test show afterwards that the directory was left as it was.
    fs::create_directories(file / "inside");  // reading a directory fails
    SettingsStore store = SettingsStore::Open(file, log);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], HasSubstr("settings: " + file.string() + ": cannot read"));

    store.SetInt("n", 1);
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(fs::is_directory(file / "inside"));
    // One line from the open and one from the refused flush.
    EXPECT_EQ(Errors().size(), 2u);
}

// Writes that fail: the error is logged once, the values stay, and a later flush
// writes them once the cause is gone.
struct WriteFailureCase {
    const char* name;
    // Makes the following writes fail, and unblock removes the obstacle again. Both receive the
    // path of the settings file, not that of its directory.
    std::function<void(const fs::path& file)> block;
    std::function<void(const fs::path& file)> unblock;
    // Set where the obstacle is a permission bit, which does not hold root back; the test skips
    // such a case when the effective user id is 0.
    bool needs_non_root;
};
void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.name; }

class SettingsWriteFailure : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(SettingsWriteFailure, KeepsTheValuesAndRetries) {
    const WriteFailureCase& c = GetParam();
    if (c.needs_non_root && ::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    ScratchDir dir;
    const fs::path file = dir / "box" / "settings.json";
    fs::create_directories(file.parent_path());
    Log log;
    log.Capture();
    SettingsStore store = SettingsStore::Open(file, log);
    store.SetInt("IsTilt", 1);
    store.SetString("viz", "Garden");

    // Blocked only after the store was opened and filled, so the open succeeds and the failure
    // falls on the write alone.
    c.block(file);
    EXPECT_FALSE(store.Flush());
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(store.GetInt("IsTilt"), 1);
    EXPECT_EQ(store.GetString("viz"), "Garden");
    auto errors = log.Lines(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("settings: " + file.string() + ": not saved: "));

    // Every frame retries; the same failure is not logged again.
    store.SetInt("IsTilt", 0);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u);

    c.unblock(file);
    // No value is set after the unblock. The store is still dirty from the failures, and that
    // alone has to make this flush write.
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.dirty());
    SettingsStore again = SettingsStore::Open(file, log);
    EXPECT_EQ(again.GetInt("IsTilt"), 0);
    EXPECT_EQ(again.GetString("viz"), "Garden");
    // The failed attempts must not leave temporaries behind either.
    EXPECT_THAT(FilesIn(file.parent_path()), ElementsAre("settings.json"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

// The cases fail at different points. With a file in place of the directory there is nowhere to
// write, and unblock merely deletes that file, so the retry has to create the directory again. A
// directory at the target cannot be replaced by renaming a file onto it.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsWriteFailure,
    ::testing::Values(
        WriteFailureCase{"DirectoryIsAFile",
                         [](const fs::path& f) {
                             // The directory has to go first, since a file cannot be written under
                             // its name while it exists.
                             fs::remove_all(f.parent_path());
                             WriteText(f.parent_path(), "a file where the directory should be");
                         },
                         [](const fs::path& f) { fs::remove(f.parent_path()); }, false},
        WriteFailureCase{"TargetIsADirectory", [](const fs::path& f) { fs::create_directory(f); },
                         [](const fs::path& f) { fs::remove(f); }, false},
        WriteFailureCase{"ReadOnlyDirectory",
                         [](const fs::path& f) {
                             // Without write permission on the directory no name can be added or
                             // renamed in it; execute stays, so names inside can still be looked
                             // up.
                             fs::permissions(f.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
                         },
                         [](const fs::path& f) { fs::permissions(f.parent_path(), fs::perms::owner_all); },
                         true},
        // The directory would let a rename replace it; the file's own permission holds.
        WriteFailureCase{"ReadOnlyFile",
                         [](const fs::path& f) {
                             // The store was opened while this file was missing, so it appears
                             // only now, and the flush after the unblock replaces its {}.
                             WriteText(f, "{}");
                             fs::permissions(f, fs::perms::owner_read);
                         },
                         [](const fs::path& f) {
                             fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
                         },
                         true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, AtomicWriteRemovesItsTemporaryWhenTheRenameFails) {
    WriteText(file, "old");
    fs::path blocked = dir / "blocked";
    // A temporary can be written beside this directory, but a file cannot be renamed onto it, so
    // the failure comes when the temporary already exists.
    fs::create_directories(blocked / "inside");
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(blocked, "new", error));
    EXPECT_THAT(error, HasSubstr("cannot rename"));
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    // Just the two entries made by the test: the temporary was removed after the failed rename.
    EXPECT_THAT(FilesIn(dir.path()), ElementsAre("blocked", "settings.json"));

    EXPECT_TRUE(WriteFileAtomically(file, "new", error));
    EXPECT_EQ(ReadText(file), "new");
}

// lstat does not follow links, so a path that is a link would report its own mode. The mask drops
// the file type and keeps the permission, set-id and sticky bits.
mode_t ModeOf(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::lstat(file.c_str(), &st), 0) << file;
    return st.st_mode & 07777;
}

// A save keeps the file's permissions: a private file stays private. A new file gets
// 0644 less the umask.
TEST_F(SettingsFile, SavingKeepsTheFilesPermissions) {
    // A mode merely passed when creating a file is cut by the umask: under 022, 0664 would end as
    // 0644. Keeping it therefore takes more than creating the new file with the old mode.
    for (mode_t mode : {0600, 0640, 0664, 0604, 0700}) {
        SCOPED_TRACE(mode);
        WriteText(file, "{}");
        // chmod ignores the umask, so the file starts with exactly this mode.
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        SettingsStore store = SettingsStore::Open(file, log);
        store.SetInt("n", static_cast<int>(mode));
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(ModeOf(file), mode);
        EXPECT_EQ(SettingsStore::Open(file, log).GetInt("n"), static_cast<int>(mode));
    }

    // The umask can be read only by setting it, so a value is put in and the old one restored at
    // once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const fs::path fresh = dir / "fresh.json";
    SettingsStore store = SettingsStore::Open(fresh, log);
    store.SetInt("n", 1);
    ASSERT_TRUE(store.Flush());
    // With a umask of 022 this gives 0644, with 077 it gives 0600.
    EXPECT_EQ(ModeOf(fresh), 0644 & ~mask);

    // Through a symbolic link, the file it leads to keeps its own permissions.
    fs::create_directories(dir / "real");
    WriteText(dir / "real" / "private.json", "{}");
    ASSERT_EQ(::chmod((dir / "real" / "private.json").c_str(), 0600), 0);
    fs::create_symlink("real/private.json", dir / "link.json");
    SettingsStore linked = SettingsStore::Open(dir / "link.json", log);
    linked.SetInt("n", 2);
    ASSERT_TRUE(linked.Flush());
    EXPECT_EQ(ModeOf(dir / "real" / "private.json"), 0600u);
    EXPECT_THAT(log.Lines(), IsEmpty());
}

// Whatever lies at the temporary's name, a symbolic link planted there or a file, is
// left alone: the write goes to a name that was free.
TEST_F(SettingsFile, AtomicWriteNeverOpensWhatLiesAtItsTemporarysName) {
    // The name a write tries first: the target, .tmp. and the process id. Further tries append .1,
    // .2 and so on.
    const std::string ours = file.string() + ".tmp." + std::to_string(::getpid());
    WriteText(dir / "victim.txt", "keep");
    fs::create_symlink(dir / "victim.txt", ours);
    WriteText(ours + ".1", "someone else's");
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(file, "new", error)) << error;
    EXPECT_EQ(ReadText(file), "new");
    // Opening the planted link for writing would have put the new text into this file.
    EXPECT_EQ(ReadText(dir / "victim.txt"), "keep");
    EXPECT_TRUE(fs::is_symlink(ours));
    EXPECT_EQ(ReadText(ours + ".1"), "someone else's");
    // The link and the .1 file are still there and no .2 is left, so the temporary used a later
    // name and was renamed onto the target.
    EXPECT_THAT(FilesIn(dir.path()), ElementsAre("settings.json", "settings.json.tmp." + std::to_string(::getpid()),
                                                 "settings.json.tmp." + std::to_string(::getpid()) + ".1",
                                                 "victim.txt"));

    // Every name taken: an error, and the file stays as it was.
    for (int n = 2; n < 100; ++n) WriteText(ours + "." + std::to_string(n), "taken");
    EXPECT_FALSE(WriteFileAtomically(file, "newer", error));
    EXPECT_THAT(error, HasSubstr("cannot create " + ours + ".99: "));
    EXPECT_EQ(ReadText(file), "new");
    EXPECT_EQ(ReadText(dir / "victim.txt"), "keep");
}

// Writers killed between creating and renaming their temporary leave it behind; the
// next open removes those of processes that are gone, and leaves a running one's.
TEST_F(SettingsFile, TemporariesOfKilledWritersAreRemovedAtTheNextOpen) {
    pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0) ::_exit(0);
    // Until it is reaped, an ended child remains as a zombie and its id still exists, so its
    // temporary could pass for one of a running process.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    fs::path stale = file, running = file;
    stale += ".tmp." + std::to_string(gone);
    running += ".tmp.1";  // init never ends
    WriteText(file, R"({"int": {"n": 1}})");
    WriteText(stale, "torn");
    WriteText(running, "in progress");
    WriteText(fs::path(stale.string() + ".4"), "torn, from a second name");
    // The ending is not a number, so this does not match the naming scheme and must stay although
    // the process is gone.
    WriteText(fs::path(stale.string() + ".x"), "no temporary of ours");
    // Belongs to a different settings file, so opening settings.json must not touch it.
    WriteText(dir / "other.json.tmp.99999999", "not ours");
    SettingsStore store = SettingsStore::Open(file, log);
    EXPECT_EQ(store.GetInt("n"), 1);
    EXPECT_THAT(FilesIn(dir.path()),
                ElementsAre("other.json.tmp.99999999", "settings.json", "settings.json.tmp.1",
                            "settings.json.tmp." + std::to_string(gone) + ".x"));
}

TEST_F(SettingsFile, AStaleTemporaryFromAnEarlierCrashIsHarmless) {
    WriteText(file, R"({"int": {"n": 1}})");
    fs::path stale = file;
    // Carries the id of this very process, as can happen when the system hands out the id of a
    // crashed writer again.
    stale += ".tmp." + std::to_string(::getpid());
    // Cut off in the middle of a key, with 999 as a marker: it must neither be read in place of
    // the real file nor end up in it.
    WriteText(stale, R"({"int": {"n": 999}, "torn)");
    SettingsStore store = SettingsStore::Open(file, log);
    EXPECT_EQ(store.GetInt("n"), 1);
    store.SetInt("n", 2);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(SettingsStore::Open(file, log).GetInt("n"), 2);
    EXPECT_FALSE(fs::exists(stale));  // our own name is reused, then renamed away
    EXPECT_THAT(log.Lines(), IsEmpty());
}

}  // namespace
}  // namespace engine
