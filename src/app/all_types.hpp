#pragma once

namespace app {

// Registers every component type that scene files may name, engine and game alike:
// each type queues itself in its own .cpp (SPROUT_REGISTER_TYPE). Throws
// std::logic_error when a type's base is not registered. Safe to call more than once.
void RegisterAllTypes();

}  // namespace app
