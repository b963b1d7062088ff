// The strict JSON reader: positions of malformed text, duplicate keys and nesting limits.

#include <gtest/gtest.h>

#include "platform/scenefile/strict_json.hpp"

namespace engine {
namespace {

struct IssueCase {
    const char* label;
    std::string text;
    bool ok;  // a value was still read
    // Malformed text is placed by line:column, while duplicate keys and excess depth are placed by
    // a JSON pointer.
    std::string location;
    std::string message;
};

std::ostream& operator<<(std::ostream& os, const IssueCase& c) { return os << c.label; }

class StrictJsonTest : public ::testing::TestWithParam<IssueCase> {};

TEST_P(StrictJsonTest, ReportsWhereAndWhat) {
    const IssueCase& c = GetParam();
    // The limit of 4 applies to all rows and keeps the too-deep samples short; the other rows nest
    // less than that.
    JsonParseResult r = ParseJsonStrict(c.text, 4);
    EXPECT_EQ(r.ok, c.ok);
    ASSERT_EQ(r.issues.size(), 1u);
    EXPECT_EQ(r.issues[0].location, c.location);
    EXPECT_EQ(r.issues[0].message, c.message);
    // A failed read must leave the value null, so a caller cannot pick up a half-read document.
    if (!c.ok) {
        EXPECT_TRUE(r.value.is_null());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, StrictJsonTest,
    ::testing::Values(
        IssueCase{"SecondLine", "{\"a\": 1,\n \"b\" 2}", false, "2:6",
                  "malformed JSON at byte 15: syntax error while parsing object separator - unexpected number "
                  "literal; expected ':'"},
        IssueCase{"AfterLineBreak", "[1,\n", false, "2:0",
                  "malformed JSON at byte 5: syntax error while parsing value - unexpected end of input; expected "
                  "'[', '{', or a literal"},
        IssueCase{"NotFinite", "[1, -1e400]", false, "1:10", "malformed JSON at byte 10: the number -1e400 is not finite (too large)"},
        IssueCase{"DuplicateAtTop", R"({"a": 1, "a": 2})", true, "/a", "key 'a' appears twice in this object"},
        IssueCase{"DuplicateInArray", R"({"x": [0, {"k~/": 1, "k~/": 2}]})", true, "/x/1/k~0~1",
                  "key 'k~/' appears twice in this object"},
        IssueCase{"TooDeep", R"({"a": [[{"b": [1]}]]})", false, "/a/0/0/b", "JSON nests deeper than 4 levels"},
        IssueCase{"TooDeepArrays", "[[[[[]]]]]", false, "/0/0/0/0", "JSON nests deeper than 4 levels"}),
    [](const ::testing::TestParamInfo<IssueCase>& info) { return std::string(info.param.label); });

TEST(StrictJson, KeepsTheLaterOfTwoValuesAndGoesOn) {
    JsonParseResult r = ParseJsonStrict(R"({"a": 1, "a": {"b": [true]}, "c": "x"})");
    ASSERT_TRUE(r.ok);
    // The later value replaces the first completely, even with a different type, and keys after
    // the duplicate are still read.
    EXPECT_EQ(r.value, nlohmann::json::parse(R"({"a": {"b": [true]}, "c": "x"})"));
}

TEST(StrictJson, ReadsWhatThePlainParserReads) {
    // 18446744073709551615 is the largest unsigned 64-bit number and would lose digits if it were
    // read as a double. In the raw string the escapes reach the parser undecoded.
    const char* text = R"({"s": "\u00e9\n", "n": [0, -1, 2.5, 1e3, 18446744073709551615], "o": {}, "a": [], "z": null})";
    JsonParseResult r = ParseJsonStrict(text);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.issues.empty());
    EXPECT_EQ(r.value, nlohmann::json::parse(text));
    JsonParseResult scalar = ParseJsonStrict("  42 ");
    ASSERT_TRUE(scalar.ok);
    EXPECT_EQ(scalar.value, 42);
}

TEST(StrictJson, NestingUpToTheLimitIsFine) {
    EXPECT_TRUE(ParseJsonStrict("[[[[]]]]", 4).ok);
    // No limit is passed, so this pins the default: 256 levels are accepted and 257 are not.
    EXPECT_TRUE(ParseJsonStrict(std::string(256, '[') + std::string(256, ']')).ok);
    EXPECT_FALSE(ParseJsonStrict(std::string(257, '[') + std::string(257, ']')).ok);
}

}  // namespace
}  // namespace engine
