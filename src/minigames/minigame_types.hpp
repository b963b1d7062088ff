#pragma once

namespace game {

// Registers the mini-games' components (coins, treasure hunt, weight balance) for scene
// files, clones and state dumps, after the game model they build on. Calls after the
// first change nothing.
void RegisterMinigameTypes();

}  // namespace game
