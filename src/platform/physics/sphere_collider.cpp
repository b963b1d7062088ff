#include "platform/physics/sphere_collider.hpp"

#include <cmath>

#include "platform/physics/value_text.hpp"

namespace engine {

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

std::string SphereCollider::ShapeProblem() const {
    if (!std::isfinite(radius) || radius <= 0) return "radius " + ValueText(radius) + " must be positive";
    return CenterProblem();
}

void SphereCollider::RestoreShape(const ColliderShape& s) {
    center = s.center;
    radius = s.radius;
}

}  // namespace engine
