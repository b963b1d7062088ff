#pragma once

#include <vector>

#include "platform/scenefile/scene_file_source.hpp"

namespace app {

// What the scene files of the build list name beyond themselves: the scene that an
// action list asks to load (StartLevel of ScreenManager), the scene of each carousel
// entry (Scroll's "viz" suffixes after "Viz"; an empty one names none), and every asset
// file. Each name that is not in the build list and each asset that is missing is a
// problem at its place in the file.
std::vector<engine::LoadProblem> CheckContentReferences(const engine::SceneFileSource& source);

}  // namespace app
