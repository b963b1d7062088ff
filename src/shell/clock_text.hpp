#pragma once

#include <string>

namespace game {

// "12m 34s" for 754 seconds; see ScreenManager::TimeToString.
std::string ClockText(float seconds);

}  // namespace game
