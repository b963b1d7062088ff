/*
 * Runs ParseJsonTree and converts its tree to a plain JSON value on success; issues are passed on
 * in either case.
 */
#include "platform/scenefile/strict_json.hpp"

#include "platform/scenefile/json_tree.hpp"

namespace engine {

JsonParseResult ParseJsonStrict(std::string_view text, int maxDepth) {
    JsonTreeResult parsed = ParseJsonTree(text, maxDepth);
    JsonParseResult result;
    result.ok = parsed.ok;
    result.issues = std::move(parsed.issues);
    if (result.ok) result.value = parsed.tree.ToJson(parsed.tree.root());
    return result;
}

}  // namespace engine
