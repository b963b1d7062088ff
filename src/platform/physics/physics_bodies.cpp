// Body and shape building: accepted fields, Bullet shapes, placement in the world.
#include <algorithm>

#include "platform/physics/physics_world_impl.hpp"
#include "platform/physics/value_text.hpp"

namespace engine {

// The slot holds the last accepted values and the component the fields that may have been changed.
// A differing field is either copied to the slot or set back from it, so a bad value is reported
// once: mass -2 over an accepted 1 logs an error and becomes 1 again. NaN is unequal to everything
// and so reaches the check.
void PhysicsWorld::Impl::AcceptFields(BodySlot& b) {
    RigidBody& rb = *b.rb;
    if (rb.mass != b.mass) {
        if (!std::isfinite(rb.mass) || rb.mass <= 0) {
            Error(rb.gameObject(), "RigidBody mass " + ValueText(rb.mass) + " must be positive; kept " +
                                       ValueText(b.mass));
            rb.mass = b.mass;
        } else {
            b.mass = rb.mass;
            rb.acceptedMass_ = rb.mass;
            // A body outside the world gets its mass in RebuildBody, and a kinematic one keeps
            // mass 0 in Bullet.
            if (b.inWorld && !b.kinematic) ApplyMass(b);
        }
    }
    auto drag = [&](float& field, float& accepted, const char* name) {
        if (field == accepted) return;
        if (!std::isfinite(field) || field < 0) {
            Error(rb.gameObject(), std::string("RigidBody ") + name + " " + ValueText(field) +
                                       " must be zero or more; kept " + ValueText(accepted));
            field = accepted;
        } else {
            accepted = field;
        }
    };
    drag(rb.drag, b.drag, "drag");
    drag(rb.angularDrag, b.angularDrag, "angularDrag");
}

// Returns true just for a finite value that differs from `synced`. It does not update `synced`, so
// the same change counts as new until the caller does.
bool PhysicsWorld::Impl::AcceptVelocity(RigidBody& rb, Vec3& field, const Vec3& synced, const char* name) {
    if (field == synced) return false;
    if (!IsFinite(field)) {
        Error(rb.gameObject(), std::string("RigidBody ") + name + " " + ValueText(field) + " is not finite; kept " +
                                   ValueText(synced));
        field = synced;
        return false;
    }
    return true;
}

void PhysicsWorld::Impl::ApplyMass(BodySlot& b) {
    btVector3 inertia(0, 0, 0);
    b.body->getCollisionShape()->calculateLocalInertia(b.mass, inertia);
    b.body->setMassProps(b.mass, inertia);
    b.body->updateInertiaTensor();
    // Bullet keeps gravity as a force, mass times acceleration, so it is set again after the mass.
    b.body->setGravity(b.gravity ? Bt(gravity) : btVector3(0, 0, 0));
    world.Activate(*b.body);
    StoreInertia(b, inertia);
}

void PhysicsWorld::Impl::StoreInertia(BodySlot& b, const btVector3& inertia) {
    RigidBody& rb = *b.rb;
    // An axis without inertia gets 0 instead of a division by zero: (2, 4, 0) gives (0.5, 0.25,
    // 0).
    for (int i = 0; i < 3; ++i) rb.inverseInertia_[i] = inertia[i] > 0 ? 1 / inertia[i] : 0;
    rb.inertiaKnown_ = true;
    rb.centerOfMass_ = b.com;
}

btTransform PhysicsWorld::Impl::ColliderPose(const ColliderSlot& s) const {
    const Transform& t = s.collider->transform();
    // The pose carries no scale; BuildShape works that into the shape itself.
    return Pose(t.TransformPoint(s.shape.center), t.rotation());
}

btTransform PhysicsWorld::Impl::BodyPose(const BodySlot& b) const {
    // Bullet's body origin is the center of mass. For an unrotated object at (0, 5, 0) with com
    // (0, 1, 0) the body is at (0, 6, 0).
    return ObjectPose(b.rb->transform()) * btTransform(btQuaternion::getIdentity(), Bt(b.com));
}

void PhysicsWorld::Impl::BuildShape(ColliderSlot& s) {
    s.scale = s.collider->transform().lossyScale();
    s.scaled = ScaleShape(s.shape, s.scale);
    const ColliderShape& w = s.scaled;
    switch (w.kind) {
        case ColliderShape::Kind::Box: {
            Vec3 half = w.size * 0.5f;
            auto box = std::make_unique<btBoxShape>(Bt(half));
            // The margin is at most a fifth of the smallest half extent, so a thin box is not
            // mostly margin: a half extent of 0.05 allows 0.01.
            box->setMargin(std::min(kBoxMargin, 0.2f * std::min({half.x, half.y, half.z})));
            s.btShape = std::move(box);
            break;
        }
        case ColliderShape::Kind::Sphere: s.btShape = std::make_unique<btSphereShape>(w.radius); break;
        case ColliderShape::Kind::Capsule: {
            // Bullet takes the distance between the cap centers, not the full height: height 2
            // with radius 0.5 gives 1. A height below two radii gives 0, which is a sphere.
            float segment = std::max(0.0f, w.height - 2 * w.radius);
            switch (std::clamp(w.direction, 0, 2)) {
                case 0: s.btShape = std::make_unique<btCapsuleShapeX>(w.radius, segment); break;
                case 1: s.btShape = std::make_unique<btCapsuleShape>(w.radius, segment); break;
                default: s.btShape = std::make_unique<btCapsuleShapeZ>(w.radius, segment); break;
            }
            break;
        }
        case ColliderShape::Kind::Mesh:
            // Bullet moves only convex shapes: a mesh on a body collides as its hull.
            if (w.convex || s.body) {
                // The choice depends on s.body, so it must be set before BuildShape, as Place
                // does.
                s.btShape = MakeHull(*w.mesh, w.size);
                s.triangles.reset();
            } else {
                auto view = ViewTriangles(*w.mesh, w.size);
                s.btShape = std::make_unique<btBvhTriangleMeshShape>(view.get(), true);
                // The Bullet shape points into the view without owning it, so the slot keeps the
                // view alive. The old view goes only after the old shape has been replaced.
                s.triangles = std::move(view);
            }
            break;
    }
}

// Searches from the collider's own object upward. A body that is disabled or has no slot is passed
// over, so the collider can attach to one further up.
BodySlot* PhysicsWorld::Impl::FindBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        RigidBody* rb = t->gameObject().GetComponent<RigidBody>();
        if (rb && rb->slot_ && rb->isActiveAndEnabled()) return SlotOf(*rb);
    }
    return nullptr;
}

int PhysicsWorld::Impl::GroupFor(bool trigger, const BodySlot* body) {
    int g = trigger ? kTrigger : 0;
    if (!body) return g | kStatic;
    // Reads the component's flag, since the slot's copy may date from the last RebuildBody.
    return g | (body->rb->isKinematic ? kKinematic : kDynamic);
}

void PhysicsWorld::Impl::WakeAround(const btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    WakeAround(lo, hi);
}

void PhysicsWorld::Impl::WakeAround(btVector3 lo, btVector3 hi) {
    // Widens the box on every side to reach bodies that rest against it with a small gap.
    const btVector3 slack(0.05f, 0.05f, 0.05f);
    WakeCallback wake(*this);
    broadphase.aabbTest(lo - slack, hi + slack, wake);
}

// A solid on a body gets no collision object of its own but becomes part of the body's shape.
// Triggers, and colliders without a body, get their own object here.
void PhysicsWorld::Impl::Place(ColliderSlot& s, BodySlot* body) {
    Collider& c = *s.collider;
    s.placed = true;
    s.trigger = c.isTrigger;
    s.body = body;
    s.rb = body ? body->rb : nullptr;
    s.velocity = s.angularVelocity = Vec3(0.0f);
    s.listensKnown = false;
    s.group = GroupFor(s.trigger, body);
    c.placed_ = true;
    c.attached_ = body ? body->rb : nullptr;
    if (body) {
        // Remembered so that Unplace can take the slot out of the list without a search.
        s.partIndex = body->parts.size();
        body->parts.push_back(&s);
    }
    if (body && !s.trigger) {
        body->solids.push_back(&s);
        // The body leaves the world at once because its present shape lacks this solid;
        // RebuildBody builds the shapes and puts it back.
        DetachBody(*body);
        MarkDirty(*body);
        return;
    }
    BuildShape(s);
    s.part.setIdentity();
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(s.btShape.get());
    o->setUserPointer(&s);
    o->setUserIndex(kColliderTag);
    o->setUserIndex2(body ? static_cast<int>(body->id) : 0);
    // A trigger on a body moves with it and is therefore kinematic; what has no body is static.
    int flags = o->getCollisionFlags() | (body ? btCollisionObject::CF_KINEMATIC_OBJECT
                                               : btCollisionObject::CF_STATIC_OBJECT);
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setFriction(kFriction);
    o->setWorldTransform(ColliderPose(s));
    world.addCollisionObject(o.get(), s.group, -1);
    // Must follow the adding and go through the world, so that the byte kept for this object says
    // asleep. updateAabbs may then skip it, which is why its box is set directly below.
    world.ForceActivation(*o, ISLAND_SLEEPING);
    world.updateSingleAabb(o.get());
    WakeAround(*o);
    s.version = c.transform().worldVersion();
    s.object = std::move(o);
    if (body) WakeLoose(s);
}

void PhysicsWorld::Impl::Unplace(ColliderSlot& s) {
    if (!s.placed) return;
    // The list holds plain pointers, so the slot must not stay in it.
    if (s.woken) {
        std::erase(wokenLoose, &s);
        s.woken = false;
    }
    if (s.object) {
        // Neighbors are woken while the object still has its box, so that what rested on it can
        // fall. It must also leave the world before it is destroyed, because the world keeps a
        // plain pointer.
        WakeAround(*s.object);
        world.removeCollisionObject(s.object.get());
        s.object.reset();
    } else if (s.body) {
        std::erase(s.body->solids, &s);
        DetachBody(*s.body);
        MarkDirty(*s.body);
    }
    if (s.body) {
        std::vector<ColliderSlot*>& parts = s.body->parts;
        if (s.partIndex != parts.size() - 1) {
            // The last part fills the gap and learns its new index: removing B from A, B, C, D
            // leaves A, D, C with D at 1. The order of parts is therefore not stable.
            parts[s.partIndex] = parts.back();
            parts[s.partIndex]->partIndex = s.partIndex;
        }
        parts.pop_back();
    }
    s.placed = false;
    s.body = nullptr;
    s.rb = nullptr;
    s.velocity = s.angularVelocity = Vec3(0.0f);
    s.collider->placed_ = false;
    s.collider->attached_ = nullptr;
    structureDirty = true;
}

void PhysicsWorld::Impl::DetachBody(BodySlot& b) {
    // Lets callers detach freely, as RebuildBody does for a body that is already out.
    if (!b.inWorld) return;
    WakeAround(*b.body);
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
    structureDirty = true;
}

void PhysicsWorld::Impl::RebuildBody(BodySlot& b) {
    // Must come first: the steps below replace shapes that the old btRigidBody still points to.
    DetachBody(b);
    RigidBody& rb = *b.rb;
    const Transform& t = rb.transform();
    b.scale = t.lossyScale();
    b.kinematic = rb.isKinematic;
    b.gravity = rb.useGravity;
    b.linearFactor = rb.LinearFactor();
    b.angularFactor = rb.AngularFactor();
    const btTransform objectPose = ObjectPose(t);
    const btTransform toObject = objectPose.inverse();

    Vec3 com(0.0f);
    float volume = 0;
    for (ColliderSlot* s : b.solids) {
        BuildShape(*s);
        s->local = toObject * ColliderPose(*s);
        // Volume serves as weight, as if all solids had one density: volume 1 at x = 0 and volume
        // 3 at x = 4 put the center at x = 3. The floor keeps the sum above zero for flat shapes.
        float v = std::max(Volume(s->scaled), 1e-9f);
        com += v * FromBt(s->local.getOrigin());
        volume += v;
    }
    if (volume > 0) com /= volume;

    b.compound.reset();
    b.placeholder.reset();
    btCollisionShape* shape = nullptr;
    // A lone solid that is not rotated against the object can be used directly, with its offset
    // held in com. The absolute value is taken because q and -q are the same rotation.
    if (b.solids.size() == 1 && std::abs(b.solids[0]->local.getRotation().w()) > 1 - 1e-6f) {
        shape = b.solids[0]->btShape.get();
        com = FromBt(b.solids[0]->local.getOrigin());
        b.solids[0]->part.setIdentity();
    } else if (!b.solids.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
        for (ColliderSlot* s : b.solids) {
            s->part = s->local;
            // Child poses are relative to the center of mass: with it at x = 3, solids at 0 and 4
            // move to -3 and 1.
            s->part.setOrigin(s->part.getOrigin() - Bt(com));
            b.compound->addChildShape(s->part, s->btShape.get());
        }
        shape = b.compound.get();
    } else {
        // Bullet needs a shape even for a body without solids. The sphere also gives it inertia,
        // 0.4 * m * r * r, which is 0.1 per axis for mass 1.
        b.placeholder = std::make_unique<btSphereShape>(0.5f);
        shape = b.placeholder.get();
    }
    b.com = com;

    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(b.mass, inertia);
    const btTransform pose = objectPose * btTransform(btQuaternion::getIdentity(), Bt(com));
    b.motion = std::make_unique<BodyMotion>(*this, b, pose);
    // Bullet takes mass 0 for a kinematic body, while StoreInertia below still records the inertia
    // for the accepted mass.
    btRigidBody::btRigidBodyConstructionInfo info(b.kinematic ? 0 : b.mass, b.motion.get(), shape,
                                                  b.kinematic ? btVector3(0, 0, 0) : inertia);
    info.m_startWorldTransform = pose;
    info.m_friction = kFriction;
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    info.m_linearSleepingThreshold = kLinearSleepSpeed;
    info.m_angularSleepingThreshold = kAngularSleepSpeed;
    b.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *b.body;
    // The user index tells what the user pointer is: a ColliderSlot for kSolidTag, a BodySlot for
    // the other two. Code that reads the pointer must check the index first.
    if (b.compound || b.solids.empty()) {
        body.setUserPointer(&b);
        body.setUserIndex(b.compound ? kCompoundTag : kInertTag);
    } else {
        body.setUserPointer(b.solids[0]);
        body.setUserIndex(kSolidTag);
    }
    body.setUserIndex2(static_cast<int>(b.id));
    // Otherwise Bullet would give the body the world's gravity as it joins, overriding useGravity.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // A kinematic body starts asleep (Bullet puts a body without mass to sleep as it
    // joins) and wakes when it is moved (SyncBodyPose); Bullet does not put it back.
    if (b.kinematic) body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setLinearFactor(Bt(b.linearFactor));
    body.setAngularFactor(Bt(b.angularFactor));
    StoreInertia(b, inertia);
    // Needs the inverse inertia just stored and must come before the velocity is passed to Bullet.
    // Clearing it keeps the next rebuild from adding it again.
    if (rb.pendingAngularImpulse_ != Vec3(0.0f)) {
        rb.angularVelocity += rb.InverseInertiaWorld(rb.pendingAngularImpulse_) * b.angularFactor;
        rb.pendingAngularImpulse_ = Vec3(0.0f);
    }
    if (!b.kinematic) {
        body.setLinearVelocity(Bt(rb.velocity * b.linearFactor));
        body.setAngularVelocity(Bt(rb.angularVelocity * b.angularFactor));
        // The whole field is recorded, not the part left by the factors, so a locked axis does not
        // look like a new change to AcceptVelocity.
        rb.syncedVelocity_ = rb.velocity;
        rb.syncedAngularVelocity_ = rb.angularVelocity;
    }
    int group = b.solids.empty() ? kInert : (b.kinematic ? kKinematic : kDynamic);
    world.addRigidBody(&body, group, -1);
    body.setGravity(b.gravity && !b.kinematic ? Bt(gravity) : btVector3(0, 0, 0));
    b.inWorld = true;
    b.dirty = false;
    // Records which state of the transform this body was built from.
    b.version = t.worldVersion();
    b.wasAwake = true;
    b.quiet = 0;
    List(b);
}

}  // namespace engine
