#pragma once

#include "app/command_line.hpp"

namespace app {

// `sprout` without --headless or --check: the game in a window at the build list's
// first scene.
int RunDesktop(const Options& options);

}  // namespace app
