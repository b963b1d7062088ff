/*
 * Formats floats and vectors as short text and tests vectors for NaN and infinity.
 */
#include "platform/physics/value_text.hpp"

#include <cmath>
#include <cstdio>

namespace engine {

std::string ValueText(float v) {
    char buf[32];
    // %g keeps up to six significant digits, so 1234567 becomes 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

std::string ValueText(Vec3 v) { return "(" + ValueText(v.x) + ", " + ValueText(v.y) + ", " + ValueText(v.z) + ")"; }

bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace engine
