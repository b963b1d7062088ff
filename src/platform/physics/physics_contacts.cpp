// Contacts and triggers: the pairs touching after a step, handed to the tracker.
#include <algorithm>

#include "platform/physics/physics_world_impl.hpp"

namespace engine {

// Finds the collider slot behind one side of a manifold. Under kColliderTag and kSolidTag the
// object carries the slot itself; a compound carries its body, and the child index picks from
// solids, which must therefore keep the order of the compound's children. With 3 solids, child 1
// gives solids[1], while -1 or 3 falls back to solids[0]. Null, for an empty body or another tag,
// makes GatherContacts skip the point.
ColliderSlot* PhysicsWorld::Impl::SlotOf(const btCollisionObject* o, int child) {
    switch (o->getUserIndex()) {
        case kColliderTag:
        case kSolidTag: return static_cast<ColliderSlot*>(o->getUserPointer());
        case kCompoundTag: {
            auto* b = static_cast<BodySlot*>(o->getUserPointer());
            if (child >= 0 && child < static_cast<int>(b->solids.size()))
                return b->solids[static_cast<std::size_t>(child)];
            return b->solids.empty() ? nullptr : b->solids[0];
        }
        default: return nullptr;
    }
}

// Spin adds a share that grows with the distance from the centre of mass: turning at (0, 0, 2), a
// point 1 along x from it moves at (0, 2, 0).
Vec3 PhysicsWorld::Impl::VelocityAt(const ColliderSlot& s, Vec3 point) {
    return s.velocity + glm::cross(s.angularVelocity, point - s.centerOfMass);
}

void PhysicsWorld::Impl::Prefetch(const btPersistentManifold* m) {
    const char* points = reinterpret_cast<const char*>(&m->getContactPoint(0));
    const char* tail = reinterpret_cast<const char*>(&m->getContactPoint(MANIFOLD_CACHE_SIZE - 1)) + sizeof(btManifoldPoint);
    __builtin_prefetch(points);
    __builtin_prefetch(points + 64);
    __builtin_prefetch(tail);
    __builtin_prefetch(tail + 64);
}

void PhysicsWorld::Impl::GatherContacts() {
    tracker.BeginStep();
    // Nothing can take an event: the pairs need not be read at all.
    const int manifolds = contactTakers > 0 ? dispatcher.getNumManifolds() : 0;
    // Manifolds mostly keep their places from step to step, and so their pairs.
    pairHints.resize(static_cast<std::size_t>(manifolds), ContactTracker::kNoHint);
    constexpr int kAhead = 4;
    for (int i = 0; i < manifolds; ++i) {
        if (i + kAhead < manifolds) Prefetch(dispatcher.getManifoldByIndexInternal(i + kAhead));
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Two plain objects are one pair of colliders for the whole manifold. With a compound,
        // neighbouring points can belong to different children, so slots and pair are looked up
        // per point.
        const bool perPoint = IsCompound(o0) || IsCompound(o1);
        ColliderSlot* c0 = nullptr;
        ColliderSlot* c1 = nullptr;
        ContactTracker::Pair* pair = nullptr;
        bool trigger = false, aIsFirst = true;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            if (j == 0 || perPoint) {
                c0 = SlotOf(o0, p.m_index0);
                c1 = SlotOf(o1, p.m_index1);
                pair = nullptr;
                if (c0 && c1) trigger = c0->trigger || c1->trigger;
            }
            if (!c0 || !c1) continue;
            if (!Listens(*c0) && !Listens(*c1)) {
                if (!perPoint) break;
                continue;
            }
            // Bullet also keeps points that are still slightly apart; a trigger needs real
            // contact, while solid contacts keep such points.
            if (trigger && p.getDistance() > 0) continue;
            const Vec3 point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
            if (!pair) {
                // Ordering by id keeps the pair the same whichever object Bullet puts first: ids 7
                // and 3 give a = 3 and a flipped normal.
                aIsFirst = c0->id < c1->id;
                ColliderSlot& a = aIsFirst ? *c0 : *c1;
                ColliderSlot& b = aIsFirst ? *c1 : *c0;
                bool first = false;
                std::uint32_t scratchHint = ContactTracker::kNoHint;
                // One manifold of a compound can hold several pairs, so its single stored hint
                // would not fit them; a throwaway is used instead.
                std::uint32_t& hint = perPoint ? scratchHint : pairHints[static_cast<std::size_t>(i)];
                pair = &tracker.Touch(a.id, SideOf(a), b.id, SideOf(b), trigger, first, hint);
                // For dynamic bodies VelocityAt reads what StoreMotion saved before the step, so
                // this is the speed of approach and not the one left after the solver.
                if (first && !trigger) pair->seenByA.relativeVelocity = VelocityAt(b, point) - VelocityAt(a, point);
            }
            if (trigger) continue;
            // Bullet's normal points from the second object toward the first.
            const Vec3 normal = FromBt(p.m_normalWorldOnB) * (aIsFirst ? 1.0f : -1.0f);
            Collision& seen = pair->seenByA;
            seen.contacts.push_back({point, normal, p.getDistance(), aIsFirst ? c0->collider : c1->collider,
                                     aIsFirst ? c1->collider : c0->collider});
            seen.impulse += normal * p.getAppliedImpulse();
        }
    }
    tracker.EndStep();
}

}  // namespace engine
