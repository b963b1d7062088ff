#pragma once

namespace game {

// Registers the first-person body's components and the stick bridge for scene files,
// clones and state dumps.
void RegisterExplorerTypes();

}  // namespace game
