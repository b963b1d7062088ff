// Asset paths stay inside the content folder; names stay single file names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scenefile/asset_path.hpp"
#include "support/case_name.hpp"

namespace engine {
namespace {

// The text is a std::string rather than a C string so that a path can contain a zero byte.
struct PathCase {
    std::string path;
    std::string problem;  // fragment of the refusal; empty when accepted
};

// Lets GoogleTest print a case as its quoted path instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const PathCase& c) { return os << '"' << c.path << '"'; }

class AssetPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(AssetPathTest, Check) {
    std::string got = AssetPathProblem(GetParam().path);
    // Accepted paths need their own comparison: searching for an empty fragment succeeds in any
    // text, so the check below would pass even for a refusal.
    if (GetParam().problem.empty()) EXPECT_EQ(got, "");
    else EXPECT_NE(got.find(GetParam().problem), std::string::npos) << got;
}

// Dots are refused only when they make up a whole segment, so "..hidden/x" and "x..y" pass while
// "a/.." does not. The explicit length 3 keeps the zero byte and the "b" after it, which a plain
// literal would lose.
INSTANTIATE_TEST_SUITE_P(
    Table, AssetPathTest,
    ::testing::Values(PathCase{"sounds/coin.wav", ""}, PathCase{"a.png", ""}, PathCase{"meshes/robot v2/body.gltf", ""},
                      PathCase{"..hidden/x", ""}, PathCase{"x..y", ""}, PathCase{"", "may not be empty"},
                      PathCase{"/etc/passwd", "may not start with '/'"}, PathCase{"..", "'..'"},
                      PathCase{"../x", "'..'"}, PathCase{"a/../../x", "'..'"}, PathCase{"a/..", "'..'"},
                      PathCase{"a/./b", "'.' segments"}, PathCase{"./a", "'.' segments"},
                      PathCase{"a//b", "empty segment"}, PathCase{"a/", "empty segment"},
                      PathCase{"a\\b", "not '\\'"}, PathCase{"..\\..\\x", "not '\\'"},
                      PathCase{"C:/x", "':'"}, PathCase{"c:x", "':'"}, PathCase{"file://x", "':'"},
                      PathCase{std::string("a\0b", 3), "control characters"}, PathCase{"a\nb", "control characters"}),
    sprout::test::PrintedName());

// A name is stricter than a path: "a/b" is refused here, though slashes may separate the segments
// of a path. Only the presence of a problem is checked, not its wording.
TEST(FileName, AcceptsPlainNamesOnly) {
    EXPECT_EQ(FileNameProblem("HomeScreen"), "");
    EXPECT_EQ(FileNameProblem("Viz Garden 2"), "");
    for (const std::string& bad : std::vector<std::string>{"", ".", "..", "a/b", "a\\b", "c:", std::string("a\0", 2), "x\ty"})
        EXPECT_NE(FileNameProblem(bad), "") << bad;
}

}  // namespace
}  // namespace engine
