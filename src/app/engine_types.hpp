#pragma once

namespace app {

// Registers every component type of the engine layer that scene files may name:
// Camera, physics, UI, media and placement.
// Safe to call more than once.
void RegisterEngineTypes();

}  // namespace app
