#pragma once

#include "platform/core/math.hpp"

namespace engine {

// A half-line: origin plus a unit direction.
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    // The direction is normalised; a zero direction stays zero.
    Ray(Vec3 o, Vec3 d) : origin(o), direction(d) {
        float len = glm::length(d);
        direction = len > 0 ? d / len : Vec3(0.0f);
    }

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
