/*
 * Makes BoxCollider known to the scene format and converts between its fields and the
 * ColliderShape the physics code works with. shape and RestoreShape must cover the same fields, or
 * a refused change would be only partly undone.
 */
#include "platform/physics/box_collider.hpp"

#include <cmath>

#include "platform/physics/value_text.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(BoxCollider, Collider, "BoxCollider");

void BoxCollider::Describe(TypeBuilder<BoxCollider>& type) {
    type.Field("size", &BoxCollider::size);
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

std::string BoxCollider::ShapeProblem() const {
    // IsFinite has to be asked as well, since a NaN edge would pass all three comparisons.
    if (!IsFinite(size) || size.x <= 0 || size.y <= 0 || size.z <= 0)
        return "size " + ValueText(size) + " must be positive on every axis";
    return CenterProblem();
}

void BoxCollider::RestoreShape(const ColliderShape& s) {
    center = s.center;
    size = s.size;
}

}  // namespace engine
