#pragma once

namespace app {

// Registers every component type of the game that scene files may name, subsystem by
// subsystem. Safe to call more than once.
void RegisterGameTypes();

}  // namespace app
