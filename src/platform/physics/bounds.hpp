/*
 * Represents a box by its center and half size, which turns the overlap test into one comparison
 * per axis; corners are worked out on demand.
 */
#pragma once

#include <algorithm>

#include "platform/core/math.hpp"

namespace engine {

// An axis-aligned box in world space.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};  // half the size

    // Needs min <= max on every axis, or the extents turn negative and Contains refuses every
    // point. From 1 to 5 gives center 3 and extent 2.
    static Bounds FromMinMax(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }

    bool Contains(Vec3 p) const {
        Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    bool Intersects(const Bounds& o) const {
        // Boxes overlap when their centers are no farther apart than the summed half sizes on
        // every axis; touching faces count.
        Vec3 d = glm::abs(center - o.center), r = extents + o.extents;
        return d.x <= r.x && d.y <= r.y && d.z <= r.z;
    }
    void Encapsulate(const Bounds& o) { *this = FromMinMax(glm::min(min(), o.min()), glm::max(max(), o.max())); }
};

}  // namespace engine
