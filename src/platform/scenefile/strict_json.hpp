#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// A problem in a JSON text: where ("LINE:COLUMN" for malformed text, otherwise a JSON
// pointer) and what.
struct JsonIssue {
    std::string location;
    std::string message;
};

struct JsonParseResult {
    bool ok = false;          // a value was read; issues may still be present
    nlohmann::json value;
    std::vector<JsonIssue> issues;
};

// Parses one JSON text, refusing what the plain parser lets through: nesting deeper than
// maxDepth stops the parse; a key given twice in one object is an issue (the later value
// is kept so the rest can still be checked).
JsonParseResult ParseJsonStrict(std::string_view text, int maxDepth = 256);

}  // namespace engine
