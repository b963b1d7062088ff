#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scenefile/strict_json.hpp"

namespace engine {

// A parsed JSON text kept in three flat lists: its values in the order they appear, the
// members and items of its objects and arrays, and the bytes of all its strings. It is
// made and freed with a handful of allocations however large the text, where a DOM of
// nlohmann values takes several for each value (and freeing those for a large scene
// file costs more than reading it). An object lists its members sorted by key, a key
// given twice holding its later value, as the DOM does.
class JsonTree {
public:
    using Node = std::uint32_t;
    static constexpr Node kNone = 0xFFFFFFFFu;
    enum class Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

    Node root() const { return nodes_.empty() ? kNone : 0; }
    // Empties the tree, keeping its lists' memory for the next text.
    void Clear() {
        nodes_.clear();
        links_.clear();
        chars_.clear();
    }

    Kind kind(Node n) const { return nodes_[n].kind; }
    bool IsObject(Node n) const { return kind(n) == Kind::Object; }
    bool IsArray(Node n) const { return kind(n) == Kind::Array; }
    bool IsString(Node n) const { return kind(n) == Kind::String; }
    bool IsBoolean(Node n) const { return kind(n) == Kind::Boolean; }
    bool IsNumber(Node n) const { return kind(n) >= Kind::Integer && kind(n) <= Kind::Float; }

    bool Boolean(Node n) const { return nodes_[n].a != 0; }
    // A number as a double (exact for the floats and the integers a float can hold).
    double Number(Node n) const;
    std::string_view String(Node n) const { return {chars_.data() + nodes_[n].a, nodes_[n].b}; }

    // Members of an object (sorted by key) or items of an array; 0 for other values.
    std::size_t Size(Node n) const { return IsObject(n) || IsArray(n) ? nodes_[n].b : 0; }
    Node Item(Node array, std::size_t i) const { return links_[nodes_[array].a + i].node; }
    std::string_view Key(Node object, std::size_t i) const { return KeyOf(links_[nodes_[object].a + i]); }
    Node Value(Node object, std::size_t i) const { return links_[nodes_[object].a + i].node; }
    // The member's value, or kNone.
    Node Find(Node object, std::string_view key) const;

    // The value as an nlohmann DOM, for code that reads values through it.
    nlohmann::json ToJson(Node n) const;
    // The JSON pointer of the value from the root: "/objects/3/name".
    std::string Pointer(Node n) const;

private:
    friend class JsonTreeBuilder;
    struct NodeData {
        Kind kind;
        Node parent = kNone;
        std::uint32_t slot = 0;  // its link in the parent's list
        // Strings: offset and length in chars_. Objects and arrays: first link and count.
        // Booleans: a. Numbers: the 8 bytes of the value.
        std::uint32_t a = 0, b = 0;
    };
    struct Link {
        std::uint32_t keyOffset = 0, keyLength = 0;  // for members of objects
        Node node = kNone;
    };
    std::string_view KeyOf(const Link& l) const { return {chars_.data() + l.keyOffset, l.keyLength}; }

    std::vector<NodeData> nodes_;
    std::vector<Link> links_;
    std::string chars_;
};

struct JsonTreeResult {
    bool ok = false;  // a value was read; issues may still be present
    JsonTree tree;
    std::vector<JsonIssue> issues;
};

// Parses one JSON text with the rules of ParseJsonStrict (which is built on it): nesting
// deeper than maxDepth stops the parse; a key given twice in one object is an issue, and
// the later value is kept so that the rest can still be checked. The result's tree is
// `reuse` filled anew: a tree given back from an earlier parse lends its memory.
JsonTreeResult ParseJsonTree(std::string_view text, int maxDepth = 256, JsonTree reuse = {});

}  // namespace engine
