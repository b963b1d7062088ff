// Queries: rays, sphere casts, lines and overlaps against the world of the last step.
#include <algorithm>

#include "platform/physics/physics_world_impl.hpp"
#include "platform/physics/value_text.hpp"

namespace engine {

// A moved transform alone does not trigger a resolve here; a caller whose query has to see the
// move runs SyncTransforms first.
void PhysicsWorld::Impl::Flush() {
    if (structureDirty || !scanned) Resolve();
}

bool PhysicsWorld::Impl::Accepts(const ColliderSlot& s, LayerMask mask, bool triggers) {
    if (s.trigger && !triggers) return false;
    const Collider& c = *s.collider;
    // Activity is asked live, because a collider disabled since the last resolve can still sit in
    // the Bullet world.
    return (mask & LayerBit(c.gameObject().layer())) != 0 && c.isActiveAndEnabled();
}

bool PhysicsWorld::Impl::MayHit(const btCollisionObject* o, LayerMask mask, bool triggers) {
    switch (o->getUserIndex()) {
        case kColliderTag:
        case kSolidTag: return Accepts(*static_cast<const ColliderSlot*>(o->getUserPointer()), mask, triggers);
        // The parts of a compound can lie on different layers, so the choice is left to Accepts,
        // part by part.
        case kCompoundTag: return true;
        default: return false;
    }
}

// Bounds a cast by the farthest corner of the broadphase box, so that an infinite maxDistance
// becomes a finite length. The bits of i choose the corner: 5 (binary 101) takes hi.x, lo.y and
// hi.z. For a box from (0, 0, 0) to (3, 4, 0), seen from its low corner, the farthest corner lies
// at 5 and the result is 6.
float PhysicsWorld::Impl::Reach(Vec3 origin) {
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    float far = 0;
    for (int i = 0; i < 8; ++i) {
        Vec3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
        far = std::max(far, glm::length(corner - origin));
    }
    return far + 1;
}

RaycastHit PhysicsWorld::Impl::MakeHit(const ColliderSlot& s, Vec3 point, Vec3 normal, float distance) {
    RaycastHit hit;
    hit.point = point;
    float len = glm::length(normal);
    // A zero normal is passed on as it is, since dividing by its length would give NaN.
    hit.normal = len > 0 ? normal / len : normal;
    hit.distance = distance;
    hit.collider = s.collider;
    hit.rigidbody = s.body ? s.body->rb : nullptr;
    hit.gameObject = &s.collider->gameObject();
    return hit;
}

// Shared gate of the casts: on false nothing is hit, and unit and length are not to be used.
// Infinity is a valid maxDistance, NaN is not. Non-finite input is logged, while a zero direction
// or distance is a quiet miss.
bool PhysicsWorld::Impl::PrepareRay(const char* query, Vec3 origin, Vec3 direction, float maxDistance, Vec3& unit, float& length) {
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) {
        engine->log().Error(std::string("physics: ") + query + " from " + ValueText(origin) + " along " +
                            ValueText(direction) + " up to " + ValueText(maxDistance) +
                            " is not finite; nothing hit");
        return false;
    }
    float len = glm::length(direction);
    if (len < 1e-12f || maxDistance <= 0) return false;
    unit = direction / len;
    // This comes before Reach, since resolving can change the broadphase bounds that Reach
    // measures.
    Flush();
    length = std::min(maxDistance, Reach(origin));
    return true;
}

ShapePose PhysicsWorld::Impl::PoseOf(const btTransform& t) {
    const btMatrix3x3& m = t.getBasis();
    ShapePose pose;
    pose.position = FromBt(t.getOrigin());
    for (int c = 0; c < 3; ++c) pose.rotation[c] = FromBt(m.getColumn(c));
    return pose;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask layerMask) {
    Vec3 unit;
    float length = 0;
    if (!impl_->PrepareRay("Raycast", origin, direction, maxDistance, unit, length)) return false;
    bool found = false;
    // A later report overwrites hit, so the last one has to be the nearest: returning h.distance
    // hands Cast a shorter limit.
    impl_->Cast(origin, unit, length, 0, layerMask, queriesHitTriggers, [&](ColliderSlot& s, const ShapeHit& h) {
        hit = Impl::MakeHit(s, h.point, h.normal, h.distance);
        found = true;
        return h.distance;
    });
    return found;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask);
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layerMask) {
    std::vector<RaycastHit> hits;
    Vec3 unit;
    float length = 0;
    if (!impl_->PrepareRay("RaycastAll", origin, direction, maxDistance, unit, length)) return hits;
    impl_->Cast(origin, unit, length, 0, layerMask, queriesHitTriggers, [&](ColliderSlot& s, const ShapeHit& h) {
        hits.push_back(Impl::MakeHit(s, h.point, h.normal, h.distance));
        // Returning the full length leaves the limit where it is, so farther hits are reported
        // too.
        return length;
    });
    // Hits at equal distance keep the order in which Cast reported them.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              LayerMask layerMask) {
    if (!std::isfinite(radius) || radius <= 0) {
        impl_->engine->log().Error("physics: SphereCast radius " + ValueText(radius) + " must be positive; nothing hit");
        return false;
    }
    Vec3 unit;
    float length = 0;
    if (!impl_->PrepareRay("SphereCast", origin, direction, maxDistance, unit, length)) return false;
    // Reach is measured for a ray, so the radius is added, still capped by the caller: a reach of
    // 6 and radius 2 give 8 without a limit, but 5 with maxDistance 5.
    length = std::min(maxDistance, length + radius);
    bool found = false;
    impl_->Cast(origin, unit, length, radius, layerMask, queriesHitTriggers, [&](ColliderSlot& s, const ShapeHit& h) {
        hit = Impl::MakeHit(s, h.point, h.normal, h.distance);
        found = true;
        return h.distance;
    });
    return found;
}

// Checks both ends itself, so that the log names them instead of a direction. From (1, 0, 0) to
// (4, 4, 0), d is (3, 4, 0) and the ray runs 5 units; equal ends are a quiet miss.
bool PhysicsWorld::Linecast(Vec3 start, Vec3 end, RaycastHit& hit, LayerMask layerMask) {
    if (!IsFinite(start) || !IsFinite(end)) {
        impl_->engine->log().Error("physics: Linecast from " + ValueText(start) + " to " + ValueText(end) +
                                   " is not finite; nothing hit");
        return false;
    }
    Vec3 d = end - start;
    float length = glm::length(d);
    if (length <= 0) return false;
    return Raycast(start, d, hit, length, layerMask);
}

bool PhysicsWorld::Linecast(Vec3 start, Vec3 end, LayerMask layerMask) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask layerMask) {
    std::vector<Collider*> found;
    if (!IsFinite(center) || !std::isfinite(radius) || radius <= 0) {
        impl_->engine->log().Error("physics: OverlapSphere at " + ValueText(center) + " with radius " +
                                   ValueText(radius) + " needs a finite centre and a positive radius; nothing found");
        return found;
    }
    impl_->Flush();
    // This buffer is shared through the world to reuse its memory, and may still hold the objects
    // of an earlier query.
    auto& candidates = impl_->candidates;
    candidates.clear();
    Impl::BoxCandidates boxes(candidates);
    const btVector3 grow(radius, radius, radius);
    // Coarse pass: Bullet gathers what overlaps the box around the sphere, and the exact test on
    // the parts follows below.
    impl_->broadphase.aabbTest(Bt(center) - grow, Bt(center) + grow, boxes);
    for (const btCollisionObject* o : candidates) {
        if (!Impl::MayHit(o, layerMask, queriesHitTriggers)) continue;
        Impl::ForEachPart(o, [&](ColliderSlot& s, const btTransform& pose) {
            // Accepts is asked per part because MayHit lets a compound through whole. A body with
            // several parts inside the sphere adds a collider for each of them.
            if (Impl::Accepts(s, layerMask, queriesHitTriggers) &&
                SphereOverlapsShape(s.scaled, Impl::PoseOf(pose), center, radius))
                found.push_back(s.collider);
        });
    }
    return found;
}

}  // namespace engine
