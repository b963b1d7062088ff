#include "app/game_types.hpp"

#include "explorer/explorer_types.hpp"
#include "minigames/minigame_types.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "services/services_types.hpp"
#include "shell/shell_types.hpp"
#include "viz/viz_types.hpp"

namespace app {

void RegisterGameTypes() {
    game::RegisterShellTypes();
    game::RegisterExplorerTypes();
    game::RegisterServicesTypes();
    game::RegisterVizTypes();
    game::RegisterMinigameTypes();
    // Types that describe themselves in their own .cpp (SPROUT_REGISTER_TYPE).
    engine::RegisterQueuedTypes();
}

}  // namespace app
