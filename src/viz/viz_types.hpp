#pragma once

namespace game {

// Registers the visualisation scene's components (Viz, VizManager, CanvasManager, Game,
// Level, Key, KeyManager) for scene files, clones and state dumps, after the hub's and the
// first-person body's types they refer to. Calls after the first change nothing.
void RegisterVizTypes();

}  // namespace game
