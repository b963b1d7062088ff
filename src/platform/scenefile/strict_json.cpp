#include "platform/scenefile/strict_json.hpp"

#include "platform/scenefile/json_location.hpp"

namespace engine {

namespace {

using Json = nlohmann::json;

// Builds the document like nlohmann's own DOM parser, keeping track of where it is so
// that duplicate keys and excessive nesting can be reported with a JSON pointer.
class StrictBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    StrictBuilder(JsonParseResult& result, std::string_view text, int maxDepth)
        : result_(result), text_(text), maxDepth_(maxDepth), items_(static_cast<std::size_t>(maxDepth) + 1) {}

    bool null() { return Place(nullptr) != nullptr; }
    bool boolean(bool v) { return Place(v) != nullptr; }
    bool number_integer(number_integer_t v) { return Place(v) != nullptr; }
    bool number_unsigned(number_unsigned_t v) { return Place(v) != nullptr; }
    bool number_float(number_float_t v, const string_t&) { return Place(v) != nullptr; }
    bool string(string_t& v) { return Place(std::move(v)) != nullptr; }
    bool binary(binary_t& v) { return Place(Json::binary(std::move(v))) != nullptr; }

    bool start_object(std::size_t) { return Open(Json::value_t::object); }
    bool start_array(std::size_t) { return Open(Json::value_t::array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(string_t& k) {
        Frame& top = stack_.back();
        auto& object = top.container->get_ref<Json::object_t&>();
        auto [it, inserted] = object.try_emplace(std::move(k), nullptr);
        top.key = &it->first;
        slot_ = &it->second;
        if (!inserted) {
            result_.issues.push_back({Pointer(), "key " + Quoted(it->first) + " appears twice in this object"});
            *slot_ = nullptr;
        }
        return true;
    }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& lastToken, const Exception& ex) {
        failed_ = true;
        std::string message = ex.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..."
        if (auto close = message.find("] "); close != std::string::npos) message.erase(0, close + 2);
        if (message.rfind("parse error", 0) == 0)
            if (auto colon = message.find(": "); colon != std::string::npos) message.erase(0, colon + 2);
        if (ex.id == 406) message = "the number " + Printable(lastToken) + " is not finite (too large)";
        result_.issues.push_back({LineColumn(position),
                                  "malformed JSON at byte " + std::to_string(position) + ": " + Printable(message, 200)});
        return false;
    }

    bool failed() const { return failed_; }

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
        Json* container;
        const std::string* key = nullptr;      // the member being filled, for objects
        std::vector<Json>* items = nullptr;    // the elements so far, for arrays
    };

    template <class V>
    Json* Place(V&& v) {
        if (stack_.empty()) {
            result_.value = Json(std::forward<V>(v));
            return &result_.value;
        }
        if (std::vector<Json>* items = stack_.back().items) {
            items->emplace_back(std::forward<V>(v));
            return &items->back();
        }
        *slot_ = Json(std::forward<V>(v));
        return slot_;
    }

    bool Open(Json::value_t type) {
        Json* v = Place(type);
        if (static_cast<int>(stack_.size()) >= maxDepth_) {
            failed_ = true;
            result_.issues.push_back({Pointer(), "JSON nests deeper than " + std::to_string(maxDepth_) + " levels"});
            return false;
        }
        Frame frame{v};
        if (type == Json::value_t::array) {
            // Elements gather in a buffer kept for this depth, so that each array is
            // allocated once at its final size instead of growing step by step.
            frame.items = &items_[stack_.size()];
            frame.items->clear();
        }
        stack_.push_back(frame);
        return true;
    }

    bool Close() {
        Frame& top = stack_.back();
        if (top.items) {
            auto& array = top.container->get_ref<Json::array_t&>();
            array.reserve(top.items->size());
            for (Json& item : *top.items) array.push_back(std::move(item));
            top.items->clear();
        }
        stack_.pop_back();
        return true;
    }

    // The pointer to the value placed last.
    std::string Pointer() const {
        std::string p;
        for (const Frame& f : stack_) {
            if (f.items) {
                std::size_t n = f.items->size();
                p = PointerIndex(p, n ? n - 1 : 0);
            } else if (f.key) {
                p = PointerKey(p, *f.key);
            }
        }
        return p;
    }

    JsonParseResult& result_;
    std::string_view text_;
    int maxDepth_;
    std::vector<Frame> stack_;
    std::vector<std::vector<Json>> items_;  // one buffer per depth
    Json* slot_ = nullptr;
    bool failed_ = false;
};

}  // namespace

JsonParseResult ParseJsonStrict(std::string_view text, int maxDepth) {
    JsonParseResult result;
    StrictBuilder builder(result, text, maxDepth);
    // The parser takes a NUL byte for the end of the text; JSON never holds a raw one.
    if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        result.issues.push_back({builder.LineColumn(nul + 1),
                                 "malformed JSON at byte " + std::to_string(nul + 1) + ": the text holds a NUL byte"});
        return result;
    }
    bool parsed = false;
    try {
        parsed = Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const Json::exception& ex) {
        result.issues.push_back({"", std::string("malformed JSON: ") + Printable(ex.what(), 200)});
    }
    result.ok = parsed && !builder.failed();
    if (!result.ok) result.value = nullptr;
    return result;
}

}  // namespace engine
