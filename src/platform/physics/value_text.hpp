#pragma once

#include <string>

#include "platform/core/math.hpp"

namespace engine {

// Short forms of values for log lines: "0.5", "(1, -2, 1)".
std::string ValueText(float v);
std::string ValueText(Vec3 v);

bool IsFinite(Vec3 v);

}  // namespace engine
