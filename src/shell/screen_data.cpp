#include "shell/screen_data.hpp"

namespace game {

int ScreenData::currentLevel = 0;

}  // namespace game
