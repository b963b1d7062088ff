#include "app/game_types.hpp"

#include "shell/shell_types.hpp"

namespace app {

void RegisterGameTypes() { game::RegisterShellTypes(); }

}  // namespace app
