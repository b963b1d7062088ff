/*
 * Calls RegisterVizTypes first, then registers the types that are queued.
 */
#include "minigames/minigame_types.hpp"

#include "platform/scenefile/type_registration.hpp"
#include "viz/viz_types.hpp"

namespace game {

void RegisterMinigameTypes() {
    RegisterVizTypes();
    engine::RegisterQueuedTypes();
}

}  // namespace game
