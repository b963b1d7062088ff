// Every type that scene files, clones and dumps know, against the checked-in description:
// a renamed, lost or added field, operation or type shows as a diff here.
//
// After an intended change, regenerate the file and commit it with the change:
//   SPROUT_UPDATE_TYPES=1 build/tests/test_app --gtest_filter='RegisteredTypes.*'

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/all_types.hpp"
#include "platform/scenefile/type_description.hpp"
#include "platform/scenefile/type_registry.hpp"

namespace app {
namespace {

const char* const kFile = SPROUT_TEST_DIR "/app/registered_types.txt";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines only one side has, marked - (file) and + (registry), in order.
std::string Difference(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
    // Longest common subsequence; the description has a few hundred lines.
    const std::size_t n = expected.size(), m = actual.size();
    std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            lcs[i][j] = expected[i] == actual[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    std::string out;
    std::string type;   // the type a differing field belongs to
    std::string named;  // the type last named in the output
    std::size_t i = 0, j = 0;
    auto note = [&](char sign, const std::string& line) {
        const bool member = !line.empty() && line[0] == ' ';
        if (!member) type = named = line;
        else if (type != named) out += "  in " + (named = type) + ":\n";
        out += std::string(1, sign) + " " + line + "\n";
    };
    while (i < n || j < m) {
        if (i < n && j < m && expected[i] == actual[j]) {
            if (!expected[i].empty() && expected[i][0] != ' ') type = expected[i];
            ++i, ++j;
        } else if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j])) {
            note('+', actual[j++]);
        } else {
            note('-', expected[i++]);
        }
    }
    return out;
}

TEST(RegisteredTypes, MatchTheCheckedInDescription) {
    RegisterAllTypes();
    const std::string actual = engine::DescribeTypes(engine::TypeRegistry::Global());

    if (const char* update = std::getenv("SPROUT_UPDATE_TYPES"); update && *update) {
        std::ofstream(kFile, std::ios::binary) << actual;
        GTEST_SKIP() << "rewrote " << kFile;
    }
    std::ifstream in(kFile, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << kFile;
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_TRUE(expected.str() == actual)
        << "The registered types differ from tests/app/registered_types.txt (- file, + registry):\n"
        << Difference(Lines(expected.str()), Lines(actual))
        << "If the change is intended, regenerate the file and commit it:\n"
           "  SPROUT_UPDATE_TYPES=1 build/tests/test_app --gtest_filter='RegisteredTypes.*'";
}

// Registering twice changes nothing: descriptions that loaded action lists point into
// stay where they are.
TEST(RegisteredTypes, RegisteringAgainKeepsEveryDescription) {
    RegisterAllTypes();
    const engine::TypeInfo* button = engine::TypeRegistry::Global().Find("Button");
    ASSERT_NE(button, nullptr);
    const engine::OperationInfo* press = button->FindOperation("Press");
    const std::string before = engine::DescribeTypes(engine::TypeRegistry::Global());
    RegisterAllTypes();
    EXPECT_EQ(engine::DescribeTypes(engine::TypeRegistry::Global()), before);
    EXPECT_EQ(engine::TypeRegistry::Global().Find("Button"), button);
    EXPECT_EQ(button->FindOperation("Press"), press);
}

// A scene that names a type gets a component of exactly that type, and every type but
// the abstract ones can be made.
TEST(RegisteredTypes, FactoriesMakeTheirOwnType) {
    RegisterAllTypes();
    const engine::TypeRegistry& registry = engine::TypeRegistry::Global();
    for (const engine::TypeInfo* t : registry.All()) {
        if (!t->factory) continue;
        std::unique_ptr<engine::Component> made = t->factory();
        ASSERT_NE(made, nullptr) << t->name;
        EXPECT_EQ(registry.Of(*made), t) << t->name;
        for (const engine::TypeInfo* b = t; b; b = b->base) EXPECT_TRUE(b->isInstance(*made)) << t->name;
    }
}

}  // namespace
}  // namespace app
