/*
 * Parses JSON text into flat lists and reads values back out of them. The SAX parser calls
 * JsonTreeBuilder, which appends a node for a value as soon as it is met but holds its link in a
 * pending list until the enclosing container closes. Closing sorts an object's members, drops
 * repeated keys and writes the links as one unbroken run, which the binary search in Find and the
 * index arithmetic in Pointer depend on. Problems are gathered on the side and put in order by
 * Finish, which has to run after the parse whether or not it succeeded.
 */
#include "platform/scenefile/json_tree.hpp"

#include <algorithm>
#include <cstring>

#include "platform/scenefile/json_location.hpp"

namespace engine {

namespace {

using Json = nlohmann::json;
using Node = JsonTree::Node;

// Undoes PlaceBits: the two words are put back in the order they were taken, so the value returns
// bit for bit whatever the machine's byte order.
template <class T>
T BitsOf(std::uint32_t a, std::uint32_t b) {
    static_assert(sizeof(T) == 8);
    const std::uint32_t words[2] = {a, b};
    T value;
    std::memcpy(&value, words, sizeof value);
    return value;
}

}  // namespace

// The kind decides how the 8 stored bytes are read, so the cases can't be merged. A value that
// isn't a number gives 0, which a caller can't tell from a real 0 without IsNumber.
double JsonTree::Number(Node n) const {
    const NodeData& v = nodes_[n];
    switch (v.kind) {
        case Kind::Integer: return static_cast<double>(BitsOf<std::int64_t>(v.a, v.b));
        case Kind::Unsigned: return static_cast<double>(BitsOf<std::uint64_t>(v.a, v.b));
        case Kind::Float: return BitsOf<double>(v.a, v.b);
        default: return 0;
    }
}

// Binary search over the object's run of links, which works because SortMembers ordered them with
// the same string_view comparison. A value that isn't an object gives kNone, but the node itself
// must exist: passing on a kNone from an earlier Find would index outside nodes_.
Node JsonTree::Find(Node object, std::string_view key) const {
    if (!IsObject(object)) return kNone;
    const NodeData& v = nodes_[object];
    auto first = links_.begin() + v.a, last = first + v.b;
    auto it = std::lower_bound(first, last, key, [&](const Link& l, std::string_view k) { return KeyOf(l) < k; });
    return it != last && KeyOf(*it) == key ? it->node : kNone;
}

Json JsonTree::ToJson(Node n) const {
    const NodeData& v = nodes_[n];
    switch (v.kind) {
        case Kind::Null: return nullptr;
        case Kind::Boolean: return v.a != 0;
        case Kind::Integer: return BitsOf<std::int64_t>(v.a, v.b);
        case Kind::Unsigned: return BitsOf<std::uint64_t>(v.a, v.b);
        case Kind::Float: return BitsOf<double>(v.a, v.b);
        case Kind::String: return std::string(String(n));
        case Kind::Array: {
            Json out = Json::array();
            auto& items = out.get_ref<Json::array_t&>();
            items.reserve(v.b);
            for (std::uint32_t i = 0; i < v.b; ++i) items.push_back(ToJson(links_[v.a + i].node));
            return out;
        }
        case Kind::Object: {
            Json out = Json::object();
            auto& members = out.get_ref<Json::object_t&>();
            for (std::uint32_t i = 0; i < v.b; ++i) {
                const Link& l = links_[v.a + i];
                // Members are already in key order, so hinting at the end spares the map a search
                // for each insertion.
                members.emplace_hint(members.end(), std::string(KeyOf(l)), ToJson(l.node));
            }
            return out;
        }
    }
    return nullptr;
}

// Climbs from the value to the root, then writes the steps in reverse. In {"a":[1,2]} the value 2
// has slot 1 and its array starts at link 0, so its step is index 1 and the result "/a/1". The
// root has no parent and gives an empty pointer.
std::string JsonTree::Pointer(Node n) const {
    std::vector<Node> chain;
    for (Node at = n; at != kNone && nodes_[at].parent != kNone; at = nodes_[at].parent) chain.push_back(at);
    std::string p;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const NodeData& v = nodes_[*it];
        const NodeData& parent = nodes_[v.parent];
        if (parent.kind == Kind::Object) p = PointerKey(p, KeyOf(links_[v.slot]));
        else p = PointerIndex(p, v.slot - parent.a);
    }
    return p;
}

// Fills a JsonTree from nlohmann's SAX parser, keeping track of where it is so that
// duplicate keys and excessive nesting can be reported with a JSON pointer.
class JsonTreeBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;
    using Kind = JsonTree::Kind;

    // The pending lists are all made here, one per allowed depth plus one, and the outer vector
    // never grows. References to a list therefore stay valid, and a list's memory serves later
    // containers at the same depth. A negative maxDepth counts as 0 for the size.
    JsonTreeBuilder(JsonTreeResult& result, std::string_view text, int maxDepth)
        : result_(result), tree_(result.tree), text_(text), maxDepth_(maxDepth),
          pending_(static_cast<std::size_t>(std::max(maxDepth, 0)) + 1) {}

    bool null() { return Place(Kind::Null, 0, 0) != JsonTree::kNone; }
    bool boolean(bool v) { return Place(Kind::Boolean, v ? 1 : 0, 0) != JsonTree::kNone; }
    bool number_integer(number_integer_t v) { return PlaceBits(Kind::Integer, v); }
    bool number_unsigned(number_unsigned_t v) { return PlaceBits(Kind::Unsigned, v); }
    bool number_float(number_float_t v, const string_t&) { return PlaceBits(Kind::Float, v); }
    bool string(string_t& v) {
        std::uint32_t offset = 0;
        // The bytes go in first because the node stores their offset. AddChars also keeps the
        // total below 32 bits, so the length cast can't lose anything.
        if (!AddChars(v, offset)) return false;
        return Place(Kind::String, offset, static_cast<std::uint32_t>(v.size())) != JsonTree::kNone;
    }
    bool binary(binary_t&) { return Place(Kind::Null, 0, 0) != JsonTree::kNone; }  // never in a JSON text

    bool start_object(std::size_t) { return Open(Kind::Object); }
    bool start_array(std::size_t) { return Open(Kind::Array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // Only remembers the key; Place attaches it to the value that follows. Repeats aren't looked
    // for here but when the object closes. The sequence number records where in the text the key
    // stood, since sorting loses that.
    bool key(string_t& k) {
        Frame& top = stack_.back();
        if (!AddChars(k, top.keyOffset)) return false;
        top.keyLength = static_cast<std::uint32_t>(k.size());
        top.keySeq = nextKey_++;
        top.hasKey = true;
        top.keyPlaced = false;
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& lastToken, const Exception& ex) {
        failed_ = true;
        std::string message = ex.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..."
        if (auto close = message.find("] "); close != std::string::npos) message.erase(0, close + 2);
        // The position is reported separately, so the library's own prefix is removed up to the
        // first ": ", leaving "syntax error ...".
        if (message.rfind("parse error", 0) == 0)
            if (auto colon = message.find(": "); colon != std::string::npos) message.erase(0, colon + 2);
        // 406 is the library's error for a number too large for a double; its text is replaced by
        // one that shows the number.
        if (ex.id == 406) message = "the number " + Printable(lastToken) + " is not finite (too large)";
        Stop(LineColumn(position), "malformed JSON at byte " + std::to_string(position) + ": " + Printable(message, 200));
        return false;
    }

    bool failed() const { return failed_; }

    // A problem that ends the parse; it follows every repeated key found before it.
    void Stop(std::string location, std::string message) {
        failed_ = true;
        stops_.push_back({std::move(location), std::move(message)});
    }

    // The issues in the order the text gives them: repeated keys (found as their objects
    // close, or here for those still open), then what stopped the parse.
    void Finish() {
        for (std::size_t d = stack_.size(); d-- > 0;) {
            const Frame& f = stack_[d];
            if (f.kind != Kind::Object) continue;
            std::vector<PendingLink>& list = pending_[d];
            // A key whose value never arrived is not in the list yet. Adding it with no node lets
            // the second "a" in {"a":1,"a": be reported even though the parse stopped right after
            // it.
            if (f.hasKey && !f.keyPlaced) list.push_back({f.keyOffset, f.keyLength, JsonTree::kNone, f.keySeq});
            SortMembers(d, list);
        }
        // Inner objects close before outer ones, so repeats are recorded out of text order. In
        // {"x":1,"x":{"y":1,"y":2}} the repeated y (seq 3) is recorded before the repeated x (seq
        // 1); sorting puts x first.
        std::stable_sort(repeats_.begin(), repeats_.end(),
                         [](const Repeat& a, const Repeat& b) { return a.seq < b.seq; });
        for (Repeat& r : repeats_) result_.issues.push_back(std::move(r.issue));
        for (JsonIssue& s : stops_) result_.issues.push_back(std::move(s));
    }

    // Counted the way the parser counts: column 0 right after a line break.
    std::string LineColumn(std::size_t position) const {
        std::size_t line = 1, column = 0;
        std::size_t end = std::min(position, text_.size());
        for (std::size_t i = 0; i < end; ++i) {
            if (text_[i] == '\n') {
                ++line;
                column = 0;
            } else {
                ++column;
            }
        }
        return std::to_string(line) + ":" + std::to_string(column);
    }

private:
    struct Frame {
        Node node;
        Kind kind;
        bool hasKey = false;     // objects: a key was given
        bool keyPlaced = false;  // and its value placed
        std::uint32_t keyOffset = 0, keyLength = 0;
        std::uint64_t keySeq = 0;
    };
    // A member or item of an open object or array, linked when it closes.
    struct PendingLink {
        std::uint32_t keyOffset, keyLength;
        Node node;
        std::uint64_t seq;  // the key's place among all keys of the text
    };
    struct Repeat {
        std::uint64_t seq;
        JsonIssue issue;
    };

    // Staying below kNone also means that no real node index can be mistaken for it.
    static constexpr std::size_t kMaxSize = 0xFFFFFFF0u;  // offsets and counts are 32 bits

    bool TooLarge() {
        // An earlier failure keeps its own message; this one is added only if nothing else stopped
        // the parse.
        if (!failed_) Stop("", "the JSON text is too large to read (more than 4 GB of values or strings)");
        return false;
    }

    bool AddChars(const std::string& s, std::uint32_t& offset) {
        if (tree_.chars_.size() + s.size() > kMaxSize) return TooLarge();
        offset = static_cast<std::uint32_t>(tree_.chars_.size());
        tree_.chars_ += s;
        return true;
    }

    std::string_view Chars(std::uint32_t offset, std::uint32_t length) const {
        return {tree_.chars_.data() + offset, length};
    }

    template <class T>
    bool PlaceBits(Kind kind, T v) {
        static_assert(sizeof(T) == 8);
        std::uint32_t words[2];
        std::memcpy(words, &v, sizeof v);
        return Place(kind, words[0], words[1]) != JsonTree::kNone;
    }

    // Appends the value and queues its link with the innermost open container, under the current
    // key if that is an object. The first value placed has no container and becomes node 0, the
    // root. Parent and slot stay unset until Close, because sorting may still move the member or
    // drop it.
    Node Place(Kind kind, std::uint32_t a, std::uint32_t b) {
        if (tree_.nodes_.size() >= kMaxSize) {
            TooLarge();
            return JsonTree::kNone;
        }
        const Node n = static_cast<Node>(tree_.nodes_.size());
        tree_.nodes_.push_back({kind, JsonTree::kNone, 0, a, b});
        if (!stack_.empty()) {
            Frame& top = stack_.back();
            if (top.kind == Kind::Object) {
                pending_[stack_.size() - 1].push_back({top.keyOffset, top.keyLength, n, top.keySeq});
                top.keyPlaced = true;
            } else {
                pending_[stack_.size() - 1].push_back({0, 0, n, 0});
            }
        }
        return n;
    }

    bool Open(Kind kind) {
        const Node n = Place(kind, 0, 0);
        if (n == JsonTree::kNone) return false;
        if (static_cast<int>(stack_.size()) >= maxDepth_) {
            // The refused container has already been placed in its parent, so the pointer includes
            // it: with a limit of 2, "[[[" stops at "/0/0".
            Stop(Pointer(stack_.size()), "JSON nests deeper than " + std::to_string(maxDepth_) + " levels");
            return false;
        }
        pending_[stack_.size()].clear();
        stack_.push_back({n, kind});
        return true;
    }

    // Writes the container's links in one run and tells the children their parent and slot. Inner
    // containers have closed by then, so their runs lie earlier and can't split this one. In
    // {"a":[1,2]} the array takes links 0 and 1, then the object gets a = 2 and b = 1.
    bool Close() {
        const std::size_t depth = stack_.size() - 1;
        const Frame& top = stack_.back();
        std::vector<PendingLink>& list = pending_[depth];
        if (top.kind == Kind::Object) SortMembers(depth, list);
        if (tree_.links_.size() + list.size() > kMaxSize) return TooLarge();
        JsonTree::NodeData& v = tree_.nodes_[top.node];
        v.a = static_cast<std::uint32_t>(tree_.links_.size());
        for (const PendingLink& l : list) {
            if (l.node == JsonTree::kNone) continue;
            JsonTree::NodeData& child = tree_.nodes_[l.node];
            child.parent = top.node;
            child.slot = static_cast<std::uint32_t>(tree_.links_.size());
            tree_.links_.push_back({l.keyOffset, l.keyLength, l.node});
        }
        v.b = static_cast<std::uint32_t>(tree_.links_.size()) - v.a;
        list.clear();
        stack_.pop_back();
        return true;
    }

    // Sorts the members of the object open at `depth` by key, as the DOM keeps them; of
    // a key given more than once the last value stays (the others leave the list), and
    // each repetition is an issue at its place in the text.
    void SortMembers(std::size_t depth, std::vector<PendingLink>& list) {
        auto less = [&](const PendingLink& x, const PendingLink& y) {
            return Chars(x.keyOffset, x.keyLength) < Chars(y.keyOffset, y.keyLength);
        };
        // Insertion sort handles short lists in place, while stable_sort may allocate a buffer.
        // Both must be stable, or the last value of a repeated key would not be the one that
        // stays.
        if (list.size() <= 16) {
            for (std::size_t i = 1; i < list.size(); ++i)  // stable: equal keys keep their order
                for (std::size_t j = i; j > 0 && less(list[j], list[j - 1]); --j) std::swap(list[j], list[j - 1]);
        } else {
            std::stable_sort(list.begin(), list.end(), less);
        }
        // Compacts the sorted list in place. For b, a, a the order is a, a, b: the second a
        // overwrites the first at index 0, b moves to index 1, and kept ends at 2. Writes never go
        // past the entry being read, so list[i - 1] is still its sorted neighbour when compared.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const bool repeated = i > 0 && !less(list[i - 1], list[i]);
            if (repeated) {
                const std::string_view key = Chars(list[i].keyOffset, list[i].keyLength);
                repeats_.push_back({list[i].seq, {PointerKey(Pointer(depth), key),
                                                  "key " + Quoted(key) + " appears twice in this object"}});
                list[kept - 1] = list[i];
            } else {
                list[kept++] = list[i];
            }
        }
        list.resize(kept);
    }

    // The pointer through the open containers below `depth`: the last item of an array,
    // the current key of an object.
    std::string Pointer(std::size_t depth) const {
        std::string p;
        for (std::size_t d = 0; d < depth && d < stack_.size(); ++d) {
            const Frame& f = stack_[d];
            if (f.kind == Kind::Array) {
                // An open container is already queued in its parent array, so the last entry is
                // the one being parsed and n - 1 is its index. An array still empty gives 0.
                std::size_t n = pending_[d].size();
                p = PointerIndex(p, n ? n - 1 : 0);
            } else if (f.hasKey) {
                p = PointerKey(p, Chars(f.keyOffset, f.keyLength));
            }
        }
        return p;
    }

    JsonTreeResult& result_;
    JsonTree& tree_;
    std::string_view text_;
    int maxDepth_;
    std::vector<Frame> stack_;
    std::vector<std::vector<PendingLink>> pending_;  // one list per depth, kept
    std::vector<Repeat> repeats_;
    std::vector<JsonIssue> stops_;
    std::uint64_t nextKey_ = 0;
    bool failed_ = false;
};

JsonTreeResult ParseJsonTree(std::string_view text, int maxDepth, JsonTree reuse) {
    JsonTreeResult result;
    result.tree = std::move(reuse);
    result.tree.Clear();
    JsonTreeBuilder builder(result, text, maxDepth);
    // The parser takes a NUL byte for the end of the text; JSON never holds a raw one.
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        // The position counts the NUL itself, so a NUL at offset 1 is reported as byte 2 and
        // column 2.
        result.issues.push_back({builder.LineColumn(nul + 1),
                                 "malformed JSON at byte " + std::to_string(nul + 1) + ": the text holds a NUL byte"});
        return result;
    }
    bool parsed = false;
    try {
        parsed = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Json::exception& ex) {
        builder.Stop("", std::string("malformed JSON: ") + Printable(ex.what(), 200));
    }
    // Runs after failures too, so repeated keys found before the stop are still reported. Repeated
    // keys alone don't clear ok; only a stopped parse does, and then the half-built tree is
    // emptied.
    builder.Finish();
    result.ok = parsed && !builder.failed();
    if (!result.ok) result.tree.Clear();
    return result;
}

}  // namespace engine
