#pragma once

namespace game {

// Registers the hub's components for scene files, clones and state dumps.
void RegisterShellTypes();

}  // namespace game
