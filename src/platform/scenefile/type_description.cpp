/*
 * Lists the registry's types as indented text, reading only registry data and changing nothing.
 * Each type gets a heading line followed by its fields and operations; ArgName supplies the words
 * for operation arguments.
 */
#include "platform/scenefile/type_description.hpp"

#include <algorithm>
#include <vector>

#include "platform/scenefile/type_registry.hpp"

namespace engine {
namespace {

const char* ArgName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "";
        case ArgKind::Bool: return "bool";
        case ArgKind::Int: return "integer";
        case ArgKind::Float: return "number";
        case ArgKind::String: return "string";
        case ArgKind::Object: return "object";
        case ArgKind::Component: return "component";
    }
    return "?";
}

}  // namespace

std::string DescribeTypes(const TypeRegistry& registry) {
    std::vector<const TypeInfo*> types = registry.All();
    // All returns registration order, which may follow the order of static initialisation across
    // files, so sorting by name is what keeps the text stable.
    std::sort(types.begin(), types.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    std::string out;
    for (const TypeInfo* t : types) {
        out += t->name;
        if (t->base) out += " : " + t->base->name;
        if (!t->factory) out += " (abstract)";
        out += "\n";
        // Goes through the type's own list instead of ForEachField, so inherited fields appear
        // once, under the base that declares them.
        for (const FieldInfo& f : t->fields) out += "    " + f.name + ": " + f.typeName + "\n";
        for (const OperationInfo& op : t->operations) {
            std::string arg = ArgName(op.arg);
            // A component argument is shown by its registered type name, and stays "component" if
            // that type is not in the registry.
            if (op.arg == ArgKind::Component)
                if (const TypeInfo* target = registry.OfIndex(op.argComponentType)) arg = target->name;
            out += "    " + op.name + "(" + arg + ")\n";
        }
    }
    return out;
}

}  // namespace engine
