/*
 * Registers the sphere collider type and converts between its fields and a ColliderShape: shape()
 * copies the centre and radius out, and RestoreShape() puts those of a given shape back.
 */
#include "platform/physics/sphere_collider.hpp"

#include <cmath>

#include "platform/physics/value_text.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(SphereCollider, Collider, "SphereCollider");

void SphereCollider::Describe(TypeBuilder<SphereCollider>& type) {
    type.Field("radius", &SphereCollider::radius);
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

std::string SphereCollider::ShapeProblem() const {
    // NaN fails every comparison, so radius <= 0 alone would let it through.
    if (!std::isfinite(radius) || radius <= 0) return "radius " + ValueText(radius) + " must be positive";
    return CenterProblem();
}

void SphereCollider::RestoreShape(const ColliderShape& s) {
    center = s.center;
    radius = s.radius;
}

}  // namespace engine
