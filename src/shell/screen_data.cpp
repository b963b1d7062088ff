#include "shell/screen_data.hpp"

namespace game {

int ScreenData::_currentLvl = 0;

}  // namespace game
