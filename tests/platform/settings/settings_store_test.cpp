/*
 * Runs SettingsStore through tables of short scripts. Each case holds a function that drives a
 * store and the outcome expected afterwards, and a parameterized test applies it to a fresh store.
 * One table checks which getter sees a key, one checks when the store counts as dirty, and one
 * checks which values are turned away. The dirty and refusal tests flush before the script runs,
 * so that the flag they read afterwards reflects the script and not the setup. Two plain tests
 * cover odd keys and flushing a store that has no file.
 */
#include "platform/settings/settings_store.hpp"

#include "platform/core/log.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

using ::testing::HasSubstr;

// What a key should read as after a sequence of operations.
struct Expect {
    // None stands for a key that must not exist. Otherwise the type picks which one of the fields
    // below is compared, and the others keep their defaults.
    enum class Type { None, Float, Int, String } type = Type::None;
    float f = 0;
    int i = 0;
    std::string s;
};

Expect None() { return {}; }
Expect Float(float v) { return {Expect::Type::Float, v, 0, ""}; }
Expect Int(int v) { return {Expect::Type::Int, 0, v, ""}; }
Expect String(std::string v) { return {Expect::Type::String, 0, 0, std::move(v)}; }

// The script may touch other keys as well, but only "k" is compared with the expectation.
struct TypeCase {
    const char* name;
    std::function<void(SettingsStore&)> act;
    Expect key;  // what "k" reads as afterwards
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.name; }

class SettingsTypeRules : public ::testing::TestWithParam<TypeCase> {};

TEST_P(SettingsTypeRules, EveryGetterAgreesWithTheKeyType) {
    const TypeCase& c = GetParam();
    Log log;
    // Capturing starts before the script, so the emptiness check at the end covers both the writes
    // and the reads of a wrong type.
    log.Capture();
    SettingsStore store(log);
    c.act(store);

    const Expect& e = c.key;
    using T = Expect::Type;
    EXPECT_EQ(store.HasKey("k"), e.type != T::None);
    // Numbers are not converted between types: after SetInt("k", 3), GetFloat gives 0 and not 3.
    EXPECT_EQ(store.GetFloat("k"), e.type == T::Float ? e.f : 0.0f);
    EXPECT_EQ(store.GetInt("k"), e.type == T::Int ? e.i : 0);
    EXPECT_EQ(store.GetString("k"), e.type == T::String ? e.s : "");
    // The second round passes unusual fallbacks to tell a stored zero or empty string from a
    // missing key. After SetString("k", "") the answer must be "" and not "fallback".
    EXPECT_EQ(store.GetFloat("k", -7.5f), e.type == T::Float ? e.f : -7.5f);
    EXPECT_EQ(store.GetInt("k", -7), e.type == T::Int ? e.i : -7);
    EXPECT_EQ(store.GetString("k", "fallback"), e.type == T::String ? e.s : "fallback");
    EXPECT_THAT(log.Lines(), ::testing::IsEmpty());
}

// The last argument builds the test names from the case names, so these must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsTypeRules,
    ::testing::Values(
        TypeCase{"Missing", [](SettingsStore&) {}, None()},
        TypeCase{"OtherKeyOnly", [](SettingsStore& s) { s.SetInt("other", 3); }, None()},
        TypeCase{"Float", [](SettingsStore& s) { s.SetFloat("k", 2.5f); }, Float(2.5f)},
        TypeCase{"Int", [](SettingsStore& s) { s.SetInt("k", -42); }, Int(-42)},
        TypeCase{"String", [](SettingsStore& s) { s.SetString("k", "Garden"); }, String("Garden")},
        TypeCase{"EmptyStringIsStillAKey", [](SettingsStore& s) { s.SetString("k", ""); }, String("")},
        TypeCase{"IntIsNotReadAsFloat", [](SettingsStore& s) { s.SetInt("k", 3); }, Int(3)},
        TypeCase{"FloatThenInt",
                 [](SettingsStore& s) { s.SetFloat("k", 1.5f); s.SetInt("k", 9); }, Int(9)},
        TypeCase{"IntThenString",
                 [](SettingsStore& s) { s.SetInt("k", 1); s.SetString("k", "x"); }, String("x")},
        TypeCase{"StringThenFloat",
                 [](SettingsStore& s) { s.SetString("k", "x"); s.SetFloat("k", 0.25f); }, Float(0.25f)},
        TypeCase{"Overwrite", [](SettingsStore& s) { s.SetInt("k", 1); s.SetInt("k", 2); }, Int(2)},
        TypeCase{"Delete", [](SettingsStore& s) { s.SetInt("k", 1); s.DeleteKey("k"); }, None()},
        TypeCase{"DeleteOtherKey",
                 [](SettingsStore& s) { s.SetInt("k", 1); s.SetInt("j", 2); s.DeleteKey("j"); }, Int(1)},
        TypeCase{"DeleteMissingKey", [](SettingsStore& s) { s.DeleteKey("k"); }, None()},
        TypeCase{"DeleteAll",
                 [](SettingsStore& s) { s.SetInt("k", 1); s.SetString("j", "x"); s.DeleteAll(); }, None()},
        TypeCase{"SetAfterDeleteAll",
                 [](SettingsStore& s) { s.SetInt("k", 1); s.DeleteAll(); s.SetFloat("k", 4); }, Float(4)},
        TypeCase{"IntLimits", [](SettingsStore& s) { s.SetInt("k", std::numeric_limits<int>::min()); },
                 Int(std::numeric_limits<int>::min())}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsStore, KeysAreCaseSensitiveAndMayBeEmpty) {
    SettingsStore store;
    store.SetInt("IsTilt", 1);
    store.SetString("", "empty key");
    EXPECT_FALSE(store.HasKey("istilt"));
    EXPECT_EQ(store.GetInt("IsTilt"), 1);
    EXPECT_EQ(store.GetString(""), "empty key");
}

// Change tracking: starting from a clean store holding int "a" = 1 and float "z" = 0.
struct DirtyCase {
    const char* name;
    std::function<void(SettingsStore&)> act;
    bool dirty;
};
void PrintTo(const DirtyCase& c, std::ostream* os) { *os << c.name; }

class SettingsDirtyTracking : public ::testing::TestWithParam<DirtyCase> {};

// Flushing gives a clean baseline. The ASSERTs end the test if that baseline is not reached, since
// the final check would then prove nothing about the script.
TEST_P(SettingsDirtyTracking, OnlyRealChangesMakeTheStoreDirty) {
    SettingsStore store;
    store.SetInt("a", 1);
    store.SetFloat("z", 0.0f);
    ASSERT_TRUE(store.dirty());
    ASSERT_TRUE(store.Flush());
    ASSERT_FALSE(store.dirty());

    GetParam().act(store);
    EXPECT_EQ(store.dirty(), GetParam().dirty);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsDirtyTracking,
    ::testing::Values(
        DirtyCase{"NothingDone", [](SettingsStore&) {}, false},
        DirtyCase{"Reads", [](SettingsStore& s) { s.GetInt("a"); s.GetFloat("a"); s.HasKey("b"); }, false},
        DirtyCase{"SameValue", [](SettingsStore& s) { s.SetInt("a", 1); }, false},
        DirtyCase{"NewValue", [](SettingsStore& s) { s.SetInt("a", 2); }, true},
        DirtyCase{"SameNumberOtherType", [](SettingsStore& s) { s.SetFloat("a", 1.0f); }, true},
        DirtyCase{"NegativeZeroIsAChange", [](SettingsStore& s) { s.SetFloat("z", -0.0f); }, true},
        DirtyCase{"NewKey", [](SettingsStore& s) { s.SetString("b", ""); }, true},
        DirtyCase{"DeleteMissing", [](SettingsStore& s) { s.DeleteKey("b"); }, false},
        DirtyCase{"Delete", [](SettingsStore& s) { s.DeleteKey("a"); }, true},
        DirtyCase{"DeleteAll", [](SettingsStore& s) { s.DeleteAll(); }, true},
        DirtyCase{"DeleteAllWhenEmpty", [](SettingsStore& s) { s.DeleteAll(); s.Flush(); s.DeleteAll(); }, false},
        DirtyCase{"ChangeAndChangeBack", [](SettingsStore& s) { s.SetInt("a", 5); s.SetInt("a", 1); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Values the file could not hold are refused; the old value stays and nothing changes.
struct RefusedCase {
    const char* name;
    std::function<void(SettingsStore&)> act;
    // Text that must occur within the single error line.
    const char* message;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class SettingsRefusedValues : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(SettingsRefusedValues, AreLoggedAndLeaveTheOldValue) {
    Log log;
    log.Capture();
    SettingsStore store(log);
    // The value that each refused call must leave alone. KeyNotUtf8 writes to another key, so
    // there the dirty check is what shows that nothing was added.
    store.SetFloat("volume", 0.5f);
    store.Flush();

    GetParam().act(store);

    EXPECT_EQ(store.GetFloat("volume"), 0.5f);
    EXPECT_FALSE(store.dirty());
    // This has to be an ASSERT, because the next line indexes the first entry.
    ASSERT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    EXPECT_THAT(log.Lines(LogLevel::Error)[0], HasSubstr(GetParam().message));
}

// The byte 0xff never occurs in UTF-8, and 0xc3 opens a two-byte sequence that the key ends
// without finishing. A hex escape runs on for as long as hex digits follow, so "\xff" must be
// followed by a character such as 'u' that is not one.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRefusedValues,
    ::testing::Values(
        RefusedCase{"NaN", [](SettingsStore& s) { s.SetFloat("volume", std::nanf("")); },
                    "SetFloat(\"volume\"): nan is not a finite number"},
        RefusedCase{"Infinity",
                    [](SettingsStore& s) { s.SetFloat("volume", std::numeric_limits<float>::infinity()); },
                    "SetFloat(\"volume\"): inf is not a finite number"},
        RefusedCase{"StringNotUtf8", [](SettingsStore& s) { s.SetString("volume", "lo\xffud"); },
                    "SetString(\"volume\"): the value is not valid UTF-8"},
        RefusedCase{"KeyNotUtf8", [](SettingsStore& s) { s.SetInt("vol\xc3", 1); },
                    "SetInt: the key is not valid UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a file, Flush still reports success and resets the flag, and the values remain readable.
TEST(SettingsStore, InMemoryFlushJustClears) {
    SettingsStore store;
    store.SetInt("a", 1);
    EXPECT_TRUE(store.Flush());
    EXPECT_FALSE(store.dirty());
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_TRUE(store.file().empty());
}

}  // namespace
}  // namespace engine
