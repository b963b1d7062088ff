// The flat JSON tree the scene reader reads: members in the DOM's order, lookups,
// pointers back to where a value stands, and repeated keys reported in text order.

#include <gtest/gtest.h>

#include "platform/scenefile/json_tree.hpp"

namespace engine {
namespace {

using Node = JsonTree::Node;

TEST(JsonTree, ListsMembersByKeyAndFindsThem) {
    JsonTreeResult r = ParseJsonTree(R"({"zeta": 1, "Alpha": [true, null, "s"], "mid": {"b": 2.5, "a": -3}, "": 0})");
    ASSERT_TRUE(r.ok);
    const JsonTree& t = r.tree;
    const Node root = t.root();
    ASSERT_TRUE(t.IsObject(root));
    ASSERT_EQ(t.Size(root), 4u);
    // Byte order, as std::map orders the DOM's keys.
    EXPECT_EQ(t.Key(root, 0), "");
    // Capitals sort before small letters in byte order, so "Alpha" precedes "mid" although it
    // comes second in the text.
    EXPECT_EQ(t.Key(root, 1), "Alpha");
    EXPECT_EQ(t.Key(root, 2), "mid");
    EXPECT_EQ(t.Key(root, 3), "zeta");

    const Node alpha = t.Find(root, "Alpha");
    ASSERT_TRUE(t.IsArray(alpha));
    ASSERT_EQ(t.Size(alpha), 3u);
    EXPECT_TRUE(t.IsBoolean(t.Item(alpha, 0)) && t.Boolean(t.Item(alpha, 0)));
    EXPECT_EQ(t.kind(t.Item(alpha, 1)), JsonTree::Kind::Null);
    EXPECT_EQ(t.String(t.Item(alpha, 2)), "s");
    const Node mid = t.Find(root, "mid");
    EXPECT_DOUBLE_EQ(t.Number(t.Find(mid, "b")), 2.5);
    EXPECT_DOUBLE_EQ(t.Number(t.Find(mid, "a")), -3);
    // Lookups respect case, and a key that is absent gives kNone.
    EXPECT_EQ(t.Find(root, "alpha"), JsonTree::kNone);
    EXPECT_EQ(t.Find(alpha, "Alpha"), JsonTree::kNone);  // not an object
    // A number has no members, so its size is 0 and not an error.
    EXPECT_EQ(t.Size(t.Find(root, "zeta")), 0u);
}

// The texts cover both ends of the 64-bit integer range, negative zero, escapes, empty containers
// and a root that is a bare scalar.
TEST(JsonTree, GivesTheSameValueAsTheDom) {
    const char* texts[] = {
        R"({"s": "\u00e9\n\"", "n": [0, -1, 2.5, 1e3, -9223372036854775808, 18446744073709551615], "o": {}, "a": []})",
        R"([[], [[{"k": [{}]}]], "x", false])",
        "  -0.0 ",
        R"("only a string")",
        R"({"b": 1, "a": {"d": [1, 2], "c": null}})",
    };
    for (const char* text : texts) {
        JsonTreeResult r = ParseJsonTree(text);
        ASSERT_TRUE(r.ok) << text;
        EXPECT_TRUE(r.issues.empty()) << text;
        const nlohmann::json value = r.tree.ToJson(r.tree.root());
        // Equality alone is too weak here, since nlohmann compares 1 and 1.0 as equal. The dumps
        // that follow tell them apart.
        EXPECT_EQ(value, nlohmann::json::parse(text)) << text;
        EXPECT_EQ(value.dump(), nlohmann::json::parse(text).dump()) << text;  // integer kinds kept too
    }
}

TEST(JsonTree, PointsBackToEachValue) {
    JsonTreeResult r = ParseJsonTree(R"({"objects": [{"name": "A"}, {"children": [{"a/b~c": [7]}]}]})");
    ASSERT_TRUE(r.ok);
    const JsonTree& t = r.tree;
    const Node objects = t.Find(t.root(), "objects");
    const Node second = t.Item(objects, 1);
    const Node child = t.Item(t.Find(second, "children"), 0);
    // This key contains both characters that a JSON Pointer must escape: "~" becomes "~0" and "/"
    // becomes "~1", so "a/b~c" appears as "a~1b~0c".
    const Node seven = t.Item(t.Find(child, "a/b~c"), 0);
    // The root's pointer is the empty string; "/" would mean a member with an empty key.
    EXPECT_EQ(t.Pointer(t.root()), "");
    EXPECT_EQ(t.Pointer(t.Find(t.Item(objects, 0), "name")), "/objects/0/name");
    EXPECT_EQ(t.Pointer(child), "/objects/1/children/0");
    EXPECT_EQ(t.Pointer(seven), "/objects/1/children/0/a~1b~0c/0");
}

TEST(JsonTree, KeepsTheLaterOfTwoValuesAndReportsRepeatsInTextOrder) {
    // The outer repeat comes first in the text, though its object closes last.
    JsonTreeResult r = ParseJsonTree(R"({"a": 1, "a": {"x": 1, "y": 0, "x": [2], "x": 3}, "b": [{"k": 1, "k": 2}]})");
    ASSERT_TRUE(r.ok);
    // One repeat of "a", two of "x" because it stands there three times, and one of "k". Each
    // occurrence after the first is reported.
    ASSERT_EQ(r.issues.size(), 4u);
    EXPECT_EQ(r.issues[0].location, "/a");
    EXPECT_EQ(r.issues[0].message, "key 'a' appears twice in this object");
    EXPECT_EQ(r.issues[1].location, "/a/x");
    EXPECT_EQ(r.issues[2].location, "/a/x");
    EXPECT_EQ(r.issues[3].location, "/b/0/k");
    const JsonTree& t = r.tree;
    const Node a = t.Find(t.root(), "a");
    // The second "a" replaces the first whole, and its three "x" entries collapse into one,
    // leaving "x" and "y".
    ASSERT_EQ(t.Size(a), 2u);
    EXPECT_DOUBLE_EQ(t.Number(t.Find(a, "x")), 3);
    EXPECT_EQ(t.Pointer(t.Find(a, "x")), "/a/x");
    EXPECT_EQ(t.ToJson(t.root()), nlohmann::json::parse(R"({"a": {"x": 3, "y": 0}, "b": [{"k": 2}]})"));
}

TEST(JsonTree, ReportsRepeatsBeforeWhatStoppedTheParse) {
    // The "a" inside "b" is no repeat of the outer one, since keys are compared within a single
    // object. That leaves the second "c" and the syntax error.
    JsonTreeResult r = ParseJsonTree(R"({"a": 1, "b": {"c": 0, "c": 1, "a": )");
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.issues.size(), 2u);
    EXPECT_EQ(r.issues[0].location, "/b/c");
    // A syntax error has no value to point to, so its location is line and column. The text is 36
    // characters long and ends where a value is due.
    EXPECT_EQ(r.issues[1].location, "1:36");
    // Here the repeated key is the last thing read. It is still reported although its value never
    // arrives.
    JsonTreeResult open = ParseJsonTree(R"({"a": 1, "a": )");
    ASSERT_EQ(open.issues.size(), 2u);
    EXPECT_EQ(open.issues[0].location, "/a");
    EXPECT_EQ(open.issues[0].message, "key 'a' appears twice in this object");
    EXPECT_EQ(open.tree.root(), JsonTree::kNone);  // nothing is kept from a failed parse
}

TEST(JsonTree, ObjectsWithManyKeysSortAndRepeatAlike) {
    std::string text = "{";
    // Counts down from 39 to 0, so k9 to k0 are written first with 39 to 30, and all thirty keys
    // follow with 29 to 0. The last round, with i at 0, closes the object instead of adding a
    // comma.
    for (int i = 40; i-- > 0;) text += "\"k" + std::to_string(i % 30) + "\": " + std::to_string(i) + (i ? ", " : "}");
    JsonTreeResult r = ParseJsonTree(text);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.issues.size(), 10u);  // k0..k9 twice
    EXPECT_EQ(r.tree.Size(r.tree.root()), 30u);
    EXPECT_DOUBLE_EQ(r.tree.Number(r.tree.Find(r.tree.root(), "k5")), 5);  // the later of 35 and 5
    nlohmann::json plain = nlohmann::json::parse(text);
    // nlohmann also keeps the later of two equal keys, so its result can serve as the reference.
    EXPECT_EQ(r.tree.ToJson(r.tree.root()), plain);
}

// Passes one tree through three parses, with a failure in the middle, to show that neither earlier
// content nor a broken parse leaks into the next result.
TEST(JsonTree, ATreeGivenBackIsReadIntoAfresh) {
    JsonTreeResult first = ParseJsonTree(R"({"objects": [{"name": "A", "children": [{"name": "B"}]}], "x": "long string text"})");
    ASSERT_TRUE(first.ok);
    // The text stops inside an array, so the tree is handed back while containers are still open.
    JsonTreeResult failed = ParseJsonTree(R"({"a": [1, 2)", 256, std::move(first.tree));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.tree.root(), JsonTree::kNone);
    const char* text = R"({"b": [true, {"c": "d"}], "a": 2})";
    JsonTreeResult again = ParseJsonTree(text, 256, std::move(failed.tree));
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(again.issues.empty());
    EXPECT_EQ(again.tree.ToJson(again.tree.root()), nlohmann::json::parse(text));
    // Pointers are checked as well as values, because they depend on each node's links to its
    // parents, which must belong to the new text.
    EXPECT_EQ(again.tree.Pointer(again.tree.Find(again.tree.Item(again.tree.Find(again.tree.root(), "b"), 1), "c")),
              "/b/1/c");
}

}  // namespace
}  // namespace engine
