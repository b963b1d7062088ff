// Pose sync: scene transforms into the world before a step, motion back after it.
#include <algorithm>

#include "platform/physics/physics_world_impl.hpp"
#include "platform/physics/value_text.hpp"

namespace engine {

// Brings the Bullet world's structure in line with the scene. Moves and polled fields first fill
// the lists. Bodies go before colliders, because a body switched on, off or to kinematic touches
// its colliders. Rebuilding comes last, so that a body is rebuilt once, when its colliders have
// settled.
void PhysicsWorld::Impl::Resolve() {
    if (!scanned) Scan();
    TakeMoves();
    PollFields();
    SortByIndex(stepBodies);
    // The loop runs by index because ResolveBody can list more bodies through TouchSubtree, which
    // grows stepBodies meanwhile; the new ones are then visited too.
    for (std::size_t i = 0; i < stepBodies.size(); ++i) ResolveBody(*stepBodies[i]);
    // Looking at a collider can touch others (a body it leaves or joins): until none is left.
    while (!touchedColliders.empty()) {
        resolving.swap(touchedColliders);
        SortByIndex(resolving);
        // Flags are cleared for the whole batch before the first look, so a touch during the pass
        // queues the collider for another round.
        for (ColliderSlot* s : resolving) s->touched = false;
        for (ColliderSlot* s : resolving) {
            ResolveCollider(*s);
            if (s->touched) continue;
            ColliderFields& f = colliderFields[s->index];
            // PollFields compares with this snapshot. An unplaced collider gets none and has to
            // come back through Touch.
            if (s->placed) f.Take(*s->collider);
            else f.collider = nullptr;
        }
        resolving.clear();
    }
    SortByIndex(dirtyBodies);
    for (BodySlot* b : dirtyBodies) {
        b->dirtyListed = false;
        if (b->active && b->dirty) RebuildBody(*b);
    }
    dirtyBodies.clear();
    structureDirty = false;
}

void PhysicsWorld::Impl::ResolveBody(BodySlot& b) {
    RigidBody& rb = *b.rb;
    bool want = rb.isActiveAndEnabled();
    if (want != b.active) {
        b.active = want;
        MarkDirty(b);
        // The colliders that join it, or that leave it for a body above or none.
        if (want) TouchSubtree(rb.transform());
        else {
            for (ColliderSlot* s : b.parts) Touch(*s);
            DetachBody(b);
        }
    }
    if (!want) return;
    AcceptFields(b);
    if (rb.isKinematic != b.kinematic) {
        MarkDirty(b);
        for (ColliderSlot* s : b.parts) Touch(*s);
    }
    // The cheap version test comes first. A move or turn that leaves the scale alone needs no
    // rebuild and is left to SyncBodyPose.
    if (b.inWorld && rb.transform().worldVersion() != b.version && rb.transform().lossyScale() != b.scale)
        MarkDirty(b);
}

void PhysicsWorld::Impl::ActivityChanged(Component& c) {
    if (auto* collider = c.As<Collider>()) {
        if (ColliderSlot* s = SlotOf(*collider)) Touch(*s);
    } else if (auto* rb = c.As<RigidBody>()) {
        if (BodySlot* b = SlotOf(*rb)) List(*b);
    }
}

// Queues the colliders and bodies on t and beneath it. The watch counts prune the walk, so a
// branch without physics costs one test. watchedBelow() has to count the transform itself, as a
// leaf with a collider is reached through nothing else.
void PhysicsWorld::Impl::TouchSubtree(const Transform& t) {
    if (t.watched()) {
        for (const auto& c : t.gameObject().components()) {
            if (auto* collider = c->As<Collider>()) {
                if (ColliderSlot* s = SlotOf(*collider)) Touch(*s);
            } else if (auto* rb = c->As<RigidBody>()) {
                if (BodySlot* b = SlotOf(*rb)) List(*b);
            }
        }
    }
    for (const Transform* child : t.children())
        if (child->watchedBelow()) TouchSubtree(*child);
}

void PhysicsWorld::Impl::TakeMoves() {
    for (std::size_t i = 0; i < moved.size(); ++i) {
        Transform& t = *moved[i];
        // Taking the change resets its mark, so that the transform can report its next move.
        t.TakeChange();
        TouchSubtree(t);
    }
    moved.clear();
}

// The count has to drop first. Then t and those ancestors beneath which nothing is watched leave
// the moved list, which would otherwise keep pointers to transforms the world no longer follows.
void PhysicsWorld::Impl::Unwatch(Transform& t) {
    t.Unwatch();
    for (Transform* at = &t; at; at = at->parent())
        if (at->watchedBelow() == 0 && at->TakeChange()) std::erase(moved, at);
}

// Code writes the public fields directly, without a call, so a change shows only by comparing them
// with the last snapshot. bodyFields and colliderFields run parallel to bodies and colliders by
// index; an entry without a pointer is skipped.
void PhysicsWorld::Impl::PollFields() {
    // The bodies and colliders lie anywhere in memory: the lines the look reads are asked
    // for far enough ahead to arrive in time.
    constexpr std::size_t kAhead = 16;
    const std::size_t n = bodies.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            if (const RigidBody* ahead = bodyFields[i + kAhead].rb) {
                const unsigned char* block = BodyFields::BlockOf(*ahead);
                __builtin_prefetch(block);
                __builtin_prefetch(block + BodyFields::BlockSize(*ahead) - 1);
            }
        }
        const BodyFields& f = bodyFields[i];
        if (f.rb && !f.Same(*f.rb)) List(*bodies[i]);
    }
    const std::size_t m = colliders.size();
    for (std::size_t i = 0; i < m; ++i) {
        if (i + kAhead < m) {
            const ColliderFields& ahead = colliderFields[i + kAhead];
            if (ahead.collider && ahead.blockSize) {
                const unsigned char* block = ColliderFields::BlockOf(*ahead.collider);
                __builtin_prefetch(block);
                __builtin_prefetch(block + ahead.blockSize - 1);
            } else if (ahead.collider) {
                __builtin_prefetch(ahead.collider);
            }
        }
        const ColliderFields& f = colliderFields[i];
        if (f.collider && f.Changed(*colliders[i])) Touch(*colliders[i]);
    }
}

// Decides whether a collider is left alone, moved, or taken out and placed anew. The reasons for
// placing it anew gather in replace; what remains at the end is a loose collider that simply
// moved.
void PhysicsWorld::Impl::ResolveCollider(ColliderSlot& s) {
    Collider& c = *s.collider;
    if (!c.isActiveAndEnabled()) {
        Unplace(s);
        return;
    }
    bool replace = !s.placed || c.isTrigger != s.trigger;
    if (c.ShapeChanged(s.shape)) {
        // s.shape is the last accepted shape, so a bad edit can be rolled back to it.
        if (std::string problem = c.ShapeProblem(); !problem.empty()) {
            Error(c.gameObject(), std::string(c.typeName()) + " " + problem + "; kept the previous shape");
            c.RestoreShape(s.shape);
        } else {
            s.shape = c.shape();
            replace = true;
        }
    }
    const bool loose = s.placed && s.object;
    const bool childSolid = s.placed && !s.object && s.body && &c.gameObject() != &s.body->rb->gameObject();
    const std::uint64_t version = loose ? c.transform().worldVersion() : 0;
    const bool moved = loose && version != s.version;
    // Only looked at when something may have changed: where it belongs is asked again.
    BodySlot* body = FindBody(c);
    if (body != s.body || GroupFor(c.isTrigger, body) != s.group) replace = true;
    if (!replace && (moved || childSolid) && c.transform().lossyScale() != s.scale) replace = true;
    // The pose relative to the body tells whether the child moved on its own: a body at 10 and a
    // child at 12 give 2. Both moved by 5 still give 2, while the child alone moved by 1 gives 3
    // and is placed again.
    if (!replace && childSolid && !Near(ObjectPose(body->rb->transform()).inverse() * ColliderPose(s), s.local))
        replace = true;
    if (replace) {
        Unplace(s);
        Place(s, body);
        return;
    }
    if (moved) MoveLoose(s, version);
}

void PhysicsWorld::Impl::MoveLoose(ColliderSlot& s, std::uint64_t version) {
    btCollisionObject& o = *s.object;
    btVector3 lo0, hi0, lo1, hi1;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo0, hi0);
    o.setWorldTransform(ColliderPose(s));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    world.updateSingleAabb(&o);
    if (s.body) WakeLoose(s);
    if (!s.body) {
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo1, hi1);
        // Bodies at the old place may lose their support and those at the new one may be hit, so
        // the box covers both: 0 to 1 and 5 to 6 join to 0 to 6.
        lo0.setMin(lo1);
        hi0.setMax(hi1);
        WakeAround(lo0, hi0);
    }
    s.version = version;
}

// Bullet skips a pair in which neither object is active, so a moved loose collider is made active
// to be tested against sleeping bodies. The woken flag keeps it from being listed twice, and
// SleepLoose undoes this after the step.
void PhysicsWorld::Impl::WakeLoose(ColliderSlot& s) {
    if (s.woken) return;
    world.ForceActivation(*s.object, ACTIVE_TAG);
    s.woken = true;
    wokenLoose.push_back(&s);
}

void PhysicsWorld::Impl::SleepLoose() {
    for (ColliderSlot* s : wokenLoose) {
        world.ForceActivation(*s->object, ISLAND_SLEEPING);
        s->woken = false;
    }
    wokenLoose.clear();
}

// Carries a pose set by code into Bullet. PostStep stores the version after its own write, so the
// motion Bullet caused does not count as a move here.
void PhysicsWorld::Impl::SyncBodyPose(BodySlot& b) {
    RigidBody& rb = *b.rb;
    const std::uint64_t version = rb.transform().worldVersion();
    b.moved = version != b.version;
    if (!b.moved) {
        rb.moveRequested_ = false;
        return;
    }
    btRigidBody& body = *b.body;
    const btTransform pose = BodyPose(b);
    if (b.kinematic) {
        b.motion->setWorldTransform(pose);
        body.setWorldTransform(pose);
        // Bullet derives a kinematic body's velocity from the gap between the interpolation pose
        // and the new one. Leaving the old one in place for a requested move gives the body a
        // speed that contacts feel; setting both makes a jump without speed.
        if (!rb.moveRequested_) body.setInterpolationWorldTransform(pose);
        world.Activate(body);
    } else {
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        world.Activate(body);
    }
    world.updateSingleAabb(&body);
    b.version = version;
    rb.moveRequested_ = false;
}

void PhysicsWorld::Impl::SyncBodyMotion(BodySlot& b, float dt) {
    RigidBody& rb = *b.rb;
    btRigidBody& body = *b.body;
    bool wake = rb.wakeRequested_;
    rb.wakeRequested_ = rb.stirred_ = false;
    if (rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        body.setGravity(b.gravity && !b.kinematic ? Bt(gravity) : btVector3(0, 0, 0));
        wake = true;
    }
    if (rb.LinearFactor() != b.linearFactor || rb.AngularFactor() != b.angularFactor) {
        b.linearFactor = rb.LinearFactor();
        b.angularFactor = rb.AngularFactor();
        body.setLinearFactor(Bt(b.linearFactor));
        body.setAngularFactor(Bt(b.angularFactor));
        wake = true;
    }
    if (b.kinematic) {
        // A kinematic body's velocity comes from its poses, so forces gathered meanwhile are
        // dropped rather than saved up until it turns dynamic.
        rb.force_ = rb.acceleration_ = rb.torque_ = rb.angularAcceleration_ = Vec3(0.0f);
        return;
    }
    wake |= AcceptVelocity(rb, rb.velocity, rb.syncedVelocity_, "velocity");
    wake |= AcceptVelocity(rb, rb.angularVelocity, rb.syncedAngularVelocity_, "angularVelocity");

    // Forces become a change of velocity over the step: force 10, mass 2 and dt 0.02 give 10 / 2 *
    // 0.02 = 0.1.
    Vec3 dv = (rb.force_ / b.mass + rb.acceleration_) * dt;
    Vec3 dw = (rb.InverseInertiaWorld(rb.torque_) + rb.angularAcceleration_) * dt;
    rb.force_ = rb.acceleration_ = rb.torque_ = rb.angularAcceleration_ = Vec3(0.0f);
    if (dv != Vec3(0.0f) || dw != Vec3(0.0f)) wake = true;

    Vec3 v = rb.velocity, w = rb.angularVelocity;
    // Dividing, instead of multiplying by 1 - drag * dt, keeps the sign however large the drag is:
    // drag 5 and dt 0.02 take 11 to 11 / 1.1 = 10.
    if (b.drag > 0) v /= 1 + b.drag * dt;
    if (b.angularDrag > 0) w /= 1 + b.angularDrag * dt;
    // Drag has acted on the old velocity alone. The factor comes last, so that a new push cannot
    // move an axis whose factor is 0.
    v = (v + dv) * b.linearFactor;
    w = (w + dw) * b.angularFactor;
    // Waking has to precede the test below, or a sleeping body would not get its new velocity.
    if (wake) world.Activate(body);
    if (body.isActive()) {
        body.setLinearVelocity(Bt(v));
        body.setAngularVelocity(Bt(w));
    }
    StoreMotion(b, v, w);
}

void PhysicsWorld::Impl::StoreMotion(BodySlot& b, Vec3 v, Vec3 w) {
    const Vec3 com = FromBt(b.body->getWorldTransform().getOrigin());
    for (ColliderSlot* s : b.solids) {
        s->velocity = v;
        s->angularVelocity = w;
        s->centerOfMass = com;
    }
}

void PhysicsWorld::Impl::PreStep(float dt) {
    Resolve();
    // Sorted after Resolve, which may have listed more bodies; index order makes the work
    // independent of the order of listing.
    SortByIndex(stepBodies);
    for (BodySlot* b : stepBodies) {
        if (!b->inWorld) continue;
        SyncBodyPose(*b);
        SyncBodyMotion(*b, dt);
    }
}

// Bullet calls this for a dynamic body it moved, and listing the slot is how that body reaches
// PostStep.
void BodyMotion::setWorldTransform(const btTransform& t) {
    pose = t;
    world->List(*slot);
}

bool WakeCallback::process(const btBroadphaseProxy* proxy) {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!IsBody(o) || o->isStaticOrKinematicObject()) return true;
    world->world.Activate(*o);
    // Under kSolidTag the pointer is a collider's slot and the body is one step further; otherwise
    // it is the body's slot itself.
    BodySlot* b = o->getUserIndex() == kSolidTag ? static_cast<ColliderSlot*>(o->getUserPointer())->body
                                                 : static_cast<BodySlot*>(o->getUserPointer());
    if (b) world->List(*b);
    return true;
}

void PhysicsWorld::Impl::PostStep() {
    // Bodies Bullet moved joined the list during the step.
    SortByIndex(stepBodies);
    // Bodies still to be followed are packed to the front in place; kept cannot pass i, so no
    // unread entry is overwritten.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < stepBodies.size(); ++i) {
        BodySlot& b = *stepBodies[i];
        if (!b.inWorld) {
            b.listed = false;
            bodyFields[b.index].Take(*b.rb);
            continue;
        }
        RigidBody& rb = *b.rb;
        btRigidBody& body = *b.body;
        bool awake = body.isActive();
        if (b.kinematic) {
            rb.velocity = rb.syncedVelocity_ = FromBt(body.getLinearVelocity());
            rb.angularVelocity = rb.syncedAngularVelocity_ = FromBt(body.getAngularVelocity());
            rb.sleeping_ = false;
            StoreMotion(b, rb.velocity, rb.angularVelocity);
            // Bullet keeps a kinematic body awake once it moved, and with it whatever rests
            // on it: after two steps standing still (the second measures no motion) it is
            // put to sleep until it is moved again.
            b.still = b.moved ? 0 : static_cast<std::uint8_t>(b.still < 2 ? b.still + 1 : 2);
            b.moved = false;
            if (awake && b.still >= 2) {
                world.ForceActivation(body, ISLAND_SLEEPING);
                awake = false;
            }
        } else {
            // wasAwake gives a body that fell asleep in this step one more read, so that its final
            // pose reaches the transform.
            if (awake || b.wasAwake) {
                const btTransform& pose = body.getWorldTransform();
                if (!Finite(pose) || !IsFinite(FromBt(body.getLinearVelocity())) ||
                    !IsFinite(FromBt(body.getAngularVelocity()))) {
                    Error(rb.gameObject(), "the physics step gave a non-finite pose or velocity; put the body back "
                                           "at its last pose and stopped it");
                    // The transform has not been written yet, so it still holds the pose from
                    // before the step.
                    body.setWorldTransform(BodyPose(b));
                    body.setInterpolationWorldTransform(body.getWorldTransform());
                    body.setLinearVelocity(btVector3(0, 0, 0));
                    body.setAngularVelocity(btVector3(0, 0, 0));
                } else {
                    Quat r = FromBt(pose.getRotation());
                    // Bullet places a body by its centre of mass, the scene by the object's
                    // origin: a Bullet origin of (0, 5, 0) with com (0, 1, 0) and no rotation
                    // gives (0, 4, 0).
                    Vec3 p = FromBt(pose.getOrigin()) - r * b.com;
                    Transform& t = rb.transform();
                    // Noted before the write: a change that was already pending has to stay in the
                    // list, since it may come from code.
                    const bool told = t.changeTold();
                    t.SetPositionAndRotation(p, r);
                    b.version = t.worldVersion();
                    // The world's own write needs no look, unless something moves with it.
                    if (!told && !moved.empty() && moved.back() == &t && OnlySolids(b, t)) {
                        t.TakeChange();
                        moved.pop_back();
                    }
                }
            }
            // Both copies now agree, so a later difference shows that code wrote the field.
            rb.velocity = rb.syncedVelocity_ = FromBt(body.getLinearVelocity());
            rb.angularVelocity = rb.syncedAngularVelocity_ = FromBt(body.getAngularVelocity());
            rb.sleeping_ = !awake;
            b.wasAwake = awake;
        }
        // A body that fell asleep is followed for three more steps: Bullet stops it in the
        // step after, and the next step's sync passes that on to its colliders. After that
        // nothing changes until code or Bullet moves or wakes it.
        if (awake) b.quiet = 0;
        else if (b.quiet < 3) ++b.quiet;
        if (b.quiet < 3) {
            stepBodies[kept++] = &b;
        } else {
            b.listed = false;
            bodyFields[b.index].Take(rb);
        }
    }
    stepBodies.resize(kept);
}

}  // namespace engine
