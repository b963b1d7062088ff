#include "app/game_types.hpp"

#include "explorer/explorer_types.hpp"
#include "minigames/minigame_types.hpp"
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
}

}  // namespace app
