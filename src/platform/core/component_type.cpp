#include "platform/core/component_type.hpp"

#include <memory>
#include <string_view>
#include <unordered_map>

namespace engine {

namespace {

struct Types {
    std::unordered_map<const std::type_info*, const ComponentType*> byInfo;
    // The same class can have more than one type_info object (one per shared library);
    // the name joins them.
    std::unordered_map<std::string_view, std::unique_ptr<ComponentType>> byName;
};

Types& TheTypes() {
    static Types types;
    return types;
}

}  // namespace

const ComponentType& ComponentType::Of(const std::type_info& type) {
    Types& types = TheTypes();
    if (auto it = types.byInfo.find(&type); it != types.byInfo.end()) return *it->second;
    auto& owned = types.byName[type.name()];
    if (!owned) owned.reset(new ComponentType(type));
    types.byInfo.emplace(&type, owned.get());
    return *owned;
}

std::uint32_t ComponentType::NextQuery() {
    static std::uint32_t next = 0;
    return next++;
}

void ComponentType::Learn(std::uint32_t query, std::int32_t answer) const {
    if (query >= answers_.size()) answers_.resize(query + 1, kUnknown);
    answers_[query] = answer;
}

}  // namespace engine
