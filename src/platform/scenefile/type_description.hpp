#pragma once

#include <string>

namespace engine {

class TypeRegistry;

// Every registered type as text, by name: its base, whether a scene can make it, its own
// fields with their value kinds in order, and its operations with their arguments.
// Stable from run to run, so a renamed or lost entry shows as a line of a diff.
std::string DescribeTypes(const TypeRegistry& registry);

}  // namespace engine
