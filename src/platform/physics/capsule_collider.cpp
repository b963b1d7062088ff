/*
 * Makes CapsuleCollider known to the scene format and carries its center, radius, height and axis
 * to and from ColliderShape. ShapeProblem reports the first bad field it meets, so one message may
 * hide another.
 */
#include "platform/physics/capsule_collider.hpp"

#include <cmath>

#include "platform/physics/value_text.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(CapsuleCollider, Collider, "CapsuleCollider");

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& type) {
    type.Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

std::string CapsuleCollider::ShapeProblem() const {
    if (!std::isfinite(radius) || radius <= 0) return "radius " + ValueText(radius) + " must be positive";
    // A height below twice the radius is accepted, because ScaleShape raises it: radius 0.5 with
    // height 0.2 becomes height 1, a sphere.
    if (!std::isfinite(height) || height <= 0) return "height " + ValueText(height) + " must be positive";
    // The value is used as a vector index later, so it must name one of the three axes.
    if (direction < 0 || direction > 2)
        return "direction " + std::to_string(direction) + " must be 0 (x), 1 (y) or 2 (z)";
    return CenterProblem();
}

void CapsuleCollider::RestoreShape(const ColliderShape& s) {
    center = s.center;
    radius = s.radius;
    height = s.height;
    direction = s.direction;
}

}  // namespace engine
