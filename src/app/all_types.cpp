/*
 * Leaves registration to the engine's queue, so no type list is kept here.
 */
#include "app/all_types.hpp"

#include "platform/scenefile/type_registration.hpp"

namespace app {

void RegisterAllTypes() { engine::RegisterQueuedTypes(); }

}  // namespace app
