/*
 * Turns a collider's local shape into world terms: ScaleShape applies the object's scale, bounds
 * then adds rotation and position to get an enclosing box, and attachedRigidbody finds the body
 * that carries the collider. The concrete colliders supply the shape through shape().
 */
#include "platform/physics/collider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/value_text.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(Collider, Component, "Collider");

void Collider::Describe(TypeBuilder<Collider>& type) {
    type.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center);
}

namespace {

constexpr float kMinDimension = 1e-4f;

Vec3 AxisOf(int direction) {
    Vec3 axis(0.0f);
    axis[std::clamp(direction, 0, 2)] = 1;
    return axis;
}

}  // namespace

ColliderShape ScaleShape(const ColliderShape& shape, Vec3 scale) {
    Vec3 s = glm::abs(scale);
    ColliderShape out = shape;
    // The center uses the signed scale, so a mirrored object also mirrors the offset; only sizes
    // take absolute values.
    out.center = shape.center * scale;
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            out.size = glm::max(shape.size * s, Vec3(kMinDimension));
            break;
        case ColliderShape::Kind::Sphere:
            out.radius = std::max(shape.radius * std::max({s.x, s.y, s.z}), kMinDimension);
            break;
        case ColliderShape::Kind::Capsule: {
            int axis = std::clamp(shape.direction, 0, 2);
            // The modulo picks the two axes other than the capsule's own. With direction 1 and
            // scale (2, 3, 1), radius 0.5 grows by 2 to 1 and height 2 grows by 3 to 6.
            float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            out.radius = std::max(shape.radius * across, kMinDimension);
            out.height = std::max(shape.height * s[axis], 2 * out.radius);
            break;
        }
        case ColliderShape::Kind::Mesh:
            out.size = glm::max(s, Vec3(kMinDimension));
            break;
    }
    return out;
}

RigidBody* Collider::attachedRigidbody() const {
    // Once placed, the world's stored answer is used, even when it is nullptr for a static
    // collider; before that, the parents are searched.
    if (placed_) return attached_;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (RigidBody* rb = t->gameObject().GetComponent<RigidBody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    ColliderShape s = ScaleShape(shape(), t.lossyScale());
    Vec3 c = t.TransformPoint(shape().center);
    glm::mat3 r = glm::mat3_cast(t.rotation());
    glm::mat3 absR;
    for (int i = 0; i < 3; ++i) absR[i] = glm::abs(r[i]);
    switch (s.kind) {
        // The absolute rotation matrix adds up what each half edge contributes to each world axis:
        // a unit cube turned 45 degrees about y reaches about 0.707 along x and z.
        case ColliderShape::Kind::Box: return {c, absR * (s.size * 0.5f)};
        case ColliderShape::Kind::Sphere: return {c, Vec3(s.radius)};
        case ColliderShape::Kind::Capsule: {
            // Never negative, since ScaleShape keeps the height at two radii or more. An upright
            // capsule of radius 0.5 and height 2 gives 0.5, hence extents (0.5, 1, 0.5).
            float halfSegment = s.height * 0.5f - s.radius;
            return {c, glm::abs(r * AxisOf(s.direction)) * halfSegment + Vec3(s.radius)};
        }
        case ColliderShape::Kind::Mesh: {
            if (!s.mesh || s.mesh->positions.empty()) return {c, Vec3(0.0f)};
            // Inverted infinities let the first point set both corners.
            Vec3 lo(kInfinity), hi(-kInfinity);
            for (Vec3 p : s.mesh->positions) {
                lo = glm::min(lo, p * s.size);
                hi = glm::max(hi, p * s.size);
            }
            return {c + r * ((lo + hi) * 0.5f), absR * ((hi - lo) * 0.5f)};
        }
    }
    return {c, Vec3(0.0f)};
}

std::string Collider::CenterProblem() const {
    if (!IsFinite(center)) return "center " + ValueText(center) + " is not finite";
    return {};
}

}  // namespace engine
