/*
 * Guards the two adjustable clock values: a scale of 0 passes, a fixed step must be above 0.
 */
#include "platform/core/time.hpp"

#include <cmath>

namespace engine {

bool Time::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) return false;
    timeScale_ = scale;
    return true;
}

bool Time::SetFixedDeltaTime(float step) {
    if (!std::isfinite(step) || step <= 0) return false;
    fixedDeltaTime_ = step;
    return true;
}

}  // namespace engine
