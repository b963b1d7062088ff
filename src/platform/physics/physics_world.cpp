#include "platform/physics/physics_world.hpp"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/engine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/contact_tracker.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/shape_queries.hpp"
#include "platform/physics/value_text.hpp"

namespace engine {

namespace {

btVector3 Bt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
btQuaternion Bt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
btTransform Pose(Vec3 p, Quat r) { return btTransform(Bt(r), Bt(p)); }

bool Finite(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    btQuaternion q = t.getRotation();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
           std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

bool Near(const btTransform& a, const btTransform& b) {
    constexpr float kTolerance = 1e-4f;
    if ((a.getOrigin() - b.getOrigin()).length2() > kTolerance * kTolerance) return false;
    return std::abs(a.getRotation().dot(b.getRotation())) > 1 - kTolerance;
}

// What a Bullet object stands for, and what its user pointer points at.
enum ObjectTag : int {
    kColliderTag = 1,  // a static collider or trigger: its ColliderSlot
    kSolidTag = 2,     // a body made of one collider: that collider's ColliderSlot
    kCompoundTag = 3,  // a body made of several colliders: its BodySlot
    kInertTag = 4,     // a body without solid colliders: its BodySlot
};

bool IsBody(const btCollisionObject* o) { return o->getUserIndex() >= kSolidTag; }

// Broadphase groups; PairFilter decides which pairs meet.
enum Group : int { kStatic = 1, kKinematic = 2, kDynamic = 4, kTrigger = 8, kInert = 16 };

constexpr float kFriction = 0.6f;
// Speeds below which a body may fall asleep (Bullet's defaults put slow rolling to sleep).
constexpr float kLinearSleepSpeed = 0.1f;
constexpr float kAngularSleepSpeed = 0.1f;
constexpr float kBoxMargin = 0.04f;

float Volume(const ColliderShape& s) {
    constexpr float pi = std::numbers::pi_v<float>;
    switch (s.kind) {
        case ColliderShape::Kind::Box: return s.size.x * s.size.y * s.size.z;
        case ColliderShape::Kind::Sphere: return 4.0f / 3.0f * pi * s.radius * s.radius * s.radius;
        case ColliderShape::Kind::Capsule:
            return pi * s.radius * s.radius * (s.height - 2 * s.radius) + 4.0f / 3.0f * pi * s.radius * s.radius * s.radius;
        case ColliderShape::Kind::Mesh: {  // the box around it
            Vec3 lo(kInfinity), hi(-kInfinity);
            for (Vec3 p : s.mesh->positions) {
                lo = glm::min(lo, p * s.size);
                hi = glm::max(hi, p * s.size);
            }
            return (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z);
        }
    }
    return 0;
}

constexpr float kHullMargin = 0.01f;

// The mesh's points as a convex hull.
std::unique_ptr<btCollisionShape> MakeHull(const MeshData& mesh, Vec3 scale) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (Vec3 p : mesh.positions) hull->addPoint(Bt(p * scale), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    hull->setMargin(kHullMargin);
    return hull;
}

// Bullet's view of the mesh's own arrays, which must outlive it.
std::unique_ptr<btTriangleIndexVertexArray> ViewTriangles(const MeshData& mesh, Vec3 scale) {
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh.triangleCount());
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh.indices.data());
    part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    part.m_numVertices = static_cast<int>(mesh.vertexCount());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh.positions.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    auto view = std::make_unique<btTriangleIndexVertexArray>();
    view->addIndexedMesh(part, PHY_INTEGER);
    view->setScaling(Bt(scale));
    return view;
}

// Pairs that can touch: a trigger with anything that is not static like it, or two
// solids of which one is dynamic; never two parts of the same body.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const int g0 = p0->m_collisionFilterGroup, g1 = p1->m_collisionFilterGroup;
        const int both = g0 | g1;
        if (both & kInert) return false;
        if ((g0 & kStatic) && (g1 & kStatic)) return false;
        if (!(both & kTrigger) && !(both & kDynamic)) return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        return o0->getUserIndex2() == 0 || o0->getUserIndex2() != o1->getUserIndex2();
    }
};

// Wakes the dynamic bodies whose boxes meet a region.
struct WakeCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (IsBody(o) && !o->isStaticOrKinematicObject()) o->activate(true);
        return true;
    }
};

}  // namespace

struct BodySlot;

// The world's record of a collider.
struct ColliderSlot {
    // Read for every contact of every step, so kept together.
    Collider* collider = nullptr;
    BodySlot* body = nullptr;      // while placed on a body
    RigidBody* rb = nullptr;       // that body's component
    std::uint32_t id = 0;
    bool trigger = false;
    bool placed = false;
    bool listens = false;       // its objects have components that may take its events
    bool listensKnown = false;
    Vec3 velocity{0.0f};           // the body's motion before the step, zero when static
    Vec3 angularVelocity{0.0f};
    Vec3 centerOfMass{0.0f};       // world

    std::size_t index = 0;
    ColliderShape shape;  // the accepted fields
    int group = 0;
    Vec3 scale{1.0f};          // the world scale the shape was built for
    ColliderShape scaled;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;  // meshes: what btShape reads
    std::unique_ptr<btCollisionShape> btShape;
    // Static colliders and triggers are objects of their own; solids of a body are
    // parts of the body's shape.
    std::unique_ptr<btCollisionObject> object;
    std::uint64_t version = 0;                        // transform version of the object's pose
    btTransform local = btTransform::getIdentity();  // solids: pose in the body's object frame
    btTransform part = btTransform::getIdentity();   // pose in its Bullet object's frame
};

// The world's record of a rigid body.
struct BodySlot {
    RigidBody* rb = nullptr;
    std::uint32_t id = 0;
    std::size_t index = 0;
    bool active = false;  // the component takes part
    bool dirty = true;    // shape or mode wait for a rebuild
    bool inWorld = false;
    bool kinematic = false;
    bool gravity = true;
    float mass = 1, drag = 0, angularDrag = 0.05f;
    Vec3 linearFactor{1.0f}, angularFactor{1.0f};
    Vec3 scale{1.0f};
    Vec3 com{0.0f};  // centre of mass in the object's frame
    std::uint64_t version = 0;
    bool wasAwake = true;
    std::vector<ColliderSlot*> solids;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
};

struct PhysicsWorld::Impl {
    explicit Impl(Engine& e) : engine(&e) {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(Bt(gravity));
        world.setForceUpdateAllAabbs(false);
    }
    ~Impl() { ClearAll(false); }

    Engine* engine;
    PairFilter filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::uint32_t nextId = 1;
    bool structureDirty = false;
    bool reattachAll = false;
    bool scanned = false;
    ContactTracker tracker;

    void Error(const GameObject& o, const std::string& text) {
        engine->log().Error("object '" + o.path() + "': " + text);
    }

    // ---- Registration ----------------------------------------------------------------

    static ColliderSlot* SlotOf(const Collider& c) { return static_cast<ColliderSlot*>(c.slot_); }
    static BodySlot* SlotOf(const RigidBody& rb) { return static_cast<BodySlot*>(rb.slot_); }

    void Register(Component& c) {
        if (auto* collider = dynamic_cast<Collider*>(&c)) AddCollider(*collider);
        else if (auto* rb = dynamic_cast<RigidBody*>(&c)) AddBody(*rb);
        else ListenersChanged(c.gameObject());
    }

    // ---- Listeners -------------------------------------------------------------------
    //
    // Contacts are tracked only for pairs where some object on either side has a
    // component other than colliders and bodies: nothing else can take the events.

    static bool IsPhysics(const Component& c) {
        return dynamic_cast<const Collider*>(&c) || dynamic_cast<const RigidBody*>(&c);
    }

    static bool HasListener(const GameObject& o) {
        for (const auto& c : o.components())
            if (!c->isRemoved() && !IsPhysics(*c)) return true;
        return false;
    }

    bool Listens(ColliderSlot& s) {
        if (!s.listensKnown) {
            const GameObject& own = s.collider->gameObject();
            s.listens = HasListener(own) || (s.rb && &s.rb->gameObject() != &own && HasListener(s.rb->gameObject()));
            s.listensKnown = true;
        }
        return s.listens;
    }

    // A component came or went on o: its colliders, and those of a body on it, look again.
    void ListenersChanged(const GameObject& o) {
        BodySlot* body = nullptr;
        for (const auto& c : o.components()) {
            if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && collider->slot_)
                SlotOf(*collider)->listensKnown = false;
            else if (auto* rb = dynamic_cast<RigidBody*>(c.get()); rb && rb->slot_)
                body = SlotOf(*rb);
        }
        if (body)
            for (auto& s : colliders)
                if (s->body == body) s->listensKnown = false;
    }

    void AddCollider(Collider& c) {
        if (c.slot_) return;
        auto slot = std::make_unique<ColliderSlot>();
        slot->collider = &c;
        slot->id = nextId++;
        slot->index = colliders.size();
        if (std::string problem = c.ShapeProblem(); !problem.empty()) {
            Error(c.gameObject(), std::string(c.typeName()) + " " + problem + "; using the default shape");
            ColliderShape fallback;
            fallback.kind = c.shape().kind;
            c.RestoreShape(fallback);
        }
        slot->shape = c.shape();
        c.slot_ = slot.get();
        colliders.push_back(std::move(slot));
        structureDirty = true;
    }

    void AddBody(RigidBody& rb) {
        if (rb.slot_) return;
        auto slot = std::make_unique<BodySlot>();
        slot->rb = &rb;
        slot->id = nextId++;
        slot->index = bodies.size();
        slot->mass = rb.acceptedMass_;
        slot->drag = 0;
        slot->angularDrag = 0.05f;
        AcceptFields(*slot);
        slot->kinematic = rb.isKinematic;
        slot->gravity = rb.useGravity;
        slot->linearFactor = rb.LinearFactor();
        slot->angularFactor = rb.AngularFactor();
        if (!IsFinite(rb.velocity)) {
            Error(rb.gameObject(), "RigidBody velocity " + ValueText(rb.velocity) + " is not finite; using (0, 0, 0)");
            rb.velocity = Vec3(0.0f);
        }
        if (!IsFinite(rb.angularVelocity)) {
            Error(rb.gameObject(), "RigidBody angularVelocity " + ValueText(rb.angularVelocity) +
                                       " is not finite; using (0, 0, 0)");
            rb.angularVelocity = Vec3(0.0f);
        }
        rb.slot_ = slot.get();
        bodies.push_back(std::move(slot));
        structureDirty = true;
        reattachAll = true;
    }

    template <class T>
    static void EraseSlot(std::vector<std::unique_ptr<T>>& list, T& slot) {
        std::size_t i = slot.index;
        if (i != list.size() - 1) {
            std::swap(list[i], list.back());
            list[i]->index = i;
        }
        list.pop_back();
    }

    void RemoveCollider(Collider& c) {
        ColliderSlot* s = SlotOf(c);
        if (!s) return;
        tracker.Drop(c);
        Unplace(*s);
        c.slot_ = nullptr;
        EraseSlot(colliders, *s);
        structureDirty = true;
    }

    void RemoveBody(RigidBody& rb) {
        BodySlot* b = SlotOf(rb);
        if (!b) return;
        tracker.ForgetBody(rb);
        DetachBody(*b);
        for (auto& s : colliders)
            if (s->body == b) Unplace(*s);
        rb.slot_ = nullptr;
        EraseSlot(bodies, *b);
        reattachAll = true;
        structureDirty = true;
    }

    void Scan() {
        scanned = true;
        engine->scene().ForEachObject([&](GameObject& o) {
            for (const auto& c : o.components())
                if (c->wasCreated() && !c->isRemoved()) Register(*c);
        });
    }

    // Takes everything out of the world. Components are only touched when they are
    // still there (scene unload), not when the engine is being torn down.
    void ClearAll(bool touchComponents) {
        tracker.Clear();
        for (auto& s : colliders) {
            if (s->object) world.removeCollisionObject(s->object.get());
            if (touchComponents) {
                s->collider->slot_ = nullptr;
                s->collider->placed_ = false;
                s->collider->attached_ = nullptr;
            }
        }
        for (auto& b : bodies) {
            if (b->inWorld) world.removeRigidBody(b->body.get());
            if (touchComponents) b->rb->slot_ = nullptr;
        }
        // Bodies hold compounds that point at collider shapes: bodies go first.
        bodies.clear();
        colliders.clear();
        structureDirty = false;
        reattachAll = false;
    }

    // ---- Field checks ----------------------------------------------------------------

    // Takes the body's mass and drags when valid; otherwise logs and puts the old value back.
    void AcceptFields(BodySlot& b) {
        RigidBody& rb = *b.rb;
        if (rb.mass != b.mass) {
            if (!std::isfinite(rb.mass) || rb.mass <= 0) {
                Error(rb.gameObject(), "RigidBody mass " + ValueText(rb.mass) + " must be positive; kept " +
                                           ValueText(b.mass));
                rb.mass = b.mass;
            } else {
                b.mass = rb.mass;
                rb.acceptedMass_ = rb.mass;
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

    // Checks a velocity field against what Bullet has; a non-finite value is put back.
    bool AcceptVelocity(RigidBody& rb, Vec3& field, const Vec3& synced, const char* name) {
        if (field == synced) return false;
        if (!IsFinite(field)) {
            Error(rb.gameObject(), std::string("RigidBody ") + name + " " + ValueText(field) + " is not finite; kept " +
                                       ValueText(synced));
            field = synced;
            return false;
        }
        return true;
    }

    void ApplyMass(BodySlot& b) {
        btVector3 inertia(0, 0, 0);
        b.body->getCollisionShape()->calculateLocalInertia(b.mass, inertia);
        b.body->setMassProps(b.mass, inertia);
        b.body->updateInertiaTensor();
        b.body->setGravity(b.gravity ? Bt(gravity) : btVector3(0, 0, 0));
        b.body->activate(true);
        StoreInertia(b, inertia);
    }

    void StoreInertia(BodySlot& b, const btVector3& inertia) {
        RigidBody& rb = *b.rb;
        for (int i = 0; i < 3; ++i) rb.inverseInertia_[i] = inertia[i] > 0 ? 1 / inertia[i] : 0;
        rb.inertiaKnown_ = true;
        rb.centerOfMass_ = b.com;
    }

    // ---- Shapes and placement ----------------------------------------------------------

    btTransform ColliderPose(const ColliderSlot& s) const {
        const Transform& t = s.collider->transform();
        return Pose(t.TransformPoint(s.shape.center), t.rotation());
    }

    static btTransform ObjectPose(const Transform& t) { return Pose(t.position(), t.rotation()); }

    btTransform BodyPose(const BodySlot& b) const {
        return ObjectPose(b.rb->transform()) * btTransform(btQuaternion::getIdentity(), Bt(b.com));
    }

    void BuildShape(ColliderSlot& s) {
        s.scale = s.collider->transform().lossyScale();
        s.scaled = ScaleShape(s.shape, s.scale);
        const ColliderShape& w = s.scaled;
        switch (w.kind) {
            case ColliderShape::Kind::Box: {
                Vec3 half = w.size * 0.5f;
                auto box = std::make_unique<btBoxShape>(Bt(half));
                box->setMargin(std::min(kBoxMargin, 0.2f * std::min({half.x, half.y, half.z})));
                s.btShape = std::move(box);
                break;
            }
            case ColliderShape::Kind::Sphere: s.btShape = std::make_unique<btSphereShape>(w.radius); break;
            case ColliderShape::Kind::Capsule: {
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
                    s.btShape = MakeHull(*w.mesh, w.size);
                    s.triangles.reset();
                } else {
                    auto view = ViewTriangles(*w.mesh, w.size);
                    s.btShape = std::make_unique<btBvhTriangleMeshShape>(view.get(), true);
                    s.triangles = std::move(view);
                }
                break;
        }
    }

    // The nearest taking-part body on the collider's object or above it.
    BodySlot* FindBody(const Collider& c) const {
        for (const Transform* t = &c.transform(); t; t = t->parent()) {
            RigidBody* rb = t->gameObject().GetComponent<RigidBody>();
            if (rb && rb->slot_ && rb->isActiveAndEnabled()) return SlotOf(*rb);
        }
        return nullptr;
    }

    static int GroupFor(bool trigger, const BodySlot* body) {
        int g = trigger ? kTrigger : 0;
        if (!body) return g | kStatic;
        return g | (body->rb->isKinematic ? kKinematic : kDynamic);
    }

    void WakeAround(const btCollisionObject& o) {
        btVector3 lo, hi;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        WakeAround(lo, hi);
    }

    void WakeAround(btVector3 lo, btVector3 hi) {
        const btVector3 slack(0.05f, 0.05f, 0.05f);
        WakeCallback wake;
        broadphase.aabbTest(lo - slack, hi + slack, wake);
    }

    void Place(ColliderSlot& s, BodySlot* body) {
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
        if (body && !s.trigger) {
            body->solids.push_back(&s);
            DetachBody(*body);
            body->dirty = true;
            return;
        }
        BuildShape(s);
        s.part.setIdentity();
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(s.btShape.get());
        o->setUserPointer(&s);
        o->setUserIndex(kColliderTag);
        o->setUserIndex2(body ? static_cast<int>(body->id) : 0);
        int flags = o->getCollisionFlags() | (body ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                   : btCollisionObject::CF_STATIC_OBJECT);
        if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(flags);
        o->setFriction(kFriction);
        o->setWorldTransform(ColliderPose(s));
        world.addCollisionObject(o.get(), s.group, -1);
        o->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        world.updateSingleAabb(o.get());
        WakeAround(*o);
        s.version = c.transform().worldVersion();
        s.object = std::move(o);
    }

    void Unplace(ColliderSlot& s) {
        if (!s.placed) return;
        if (s.object) {
            WakeAround(*s.object);
            world.removeCollisionObject(s.object.get());
            s.object.reset();
        } else if (s.body) {
            std::erase(s.body->solids, &s);
            DetachBody(*s.body);
            s.body->dirty = true;
        }
        s.placed = false;
        s.body = nullptr;
        s.rb = nullptr;
        s.velocity = s.angularVelocity = Vec3(0.0f);
        s.collider->placed_ = false;
        s.collider->attached_ = nullptr;
        structureDirty = true;
    }

    void DetachBody(BodySlot& b) {
        if (!b.inWorld) return;
        WakeAround(*b.body);
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
        structureDirty = true;
    }

    void RebuildBody(BodySlot& b) {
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
            float v = std::max(Volume(s->scaled), 1e-9f);
            com += v * FromBt(s->local.getOrigin());
            volume += v;
        }
        if (volume > 0) com /= volume;

        b.compound.reset();
        b.placeholder.reset();
        btCollisionShape* shape = nullptr;
        if (b.solids.size() == 1 && std::abs(b.solids[0]->local.getRotation().w()) > 1 - 1e-6f) {
            shape = b.solids[0]->btShape.get();
            com = FromBt(b.solids[0]->local.getOrigin());
            b.solids[0]->part.setIdentity();
        } else if (!b.solids.empty()) {
            b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
            for (ColliderSlot* s : b.solids) {
                s->part = s->local;
                s->part.setOrigin(s->part.getOrigin() - Bt(com));
                b.compound->addChildShape(s->part, s->btShape.get());
            }
            shape = b.compound.get();
        } else {
            b.placeholder = std::make_unique<btSphereShape>(0.5f);
            shape = b.placeholder.get();
        }
        b.com = com;

        btVector3 inertia(0, 0, 0);
        shape->calculateLocalInertia(b.mass, inertia);
        const btTransform pose = objectPose * btTransform(btQuaternion::getIdentity(), Bt(com));
        b.motion = b.kinematic ? std::make_unique<btDefaultMotionState>(pose) : nullptr;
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
        if (b.compound || b.solids.empty()) {
            body.setUserPointer(&b);
            body.setUserIndex(b.compound ? kCompoundTag : kInertTag);
        } else {
            body.setUserPointer(b.solids[0]);
            body.setUserIndex(kSolidTag);
        }
        body.setUserIndex2(static_cast<int>(b.id));
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (b.kinematic) {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setActivationState(DISABLE_DEACTIVATION);
        }
        body.setLinearFactor(Bt(b.linearFactor));
        body.setAngularFactor(Bt(b.angularFactor));
        StoreInertia(b, inertia);
        if (rb.pendingAngularImpulse_ != Vec3(0.0f)) {
            rb.angularVelocity += rb.InverseInertiaWorld(rb.pendingAngularImpulse_) * b.angularFactor;
            rb.pendingAngularImpulse_ = Vec3(0.0f);
        }
        if (!b.kinematic) {
            body.setLinearVelocity(Bt(rb.velocity * b.linearFactor));
            body.setAngularVelocity(Bt(rb.angularVelocity * b.angularFactor));
            rb.syncedVelocity_ = rb.velocity;
            rb.syncedAngularVelocity_ = rb.angularVelocity;
        }
        int group = b.solids.empty() ? kInert : (b.kinematic ? kKinematic : kDynamic);
        world.addRigidBody(&body, group, -1);
        body.setGravity(b.gravity && !b.kinematic ? Bt(gravity) : btVector3(0, 0, 0));
        b.inWorld = true;
        b.dirty = false;
        b.version = t.worldVersion();
        b.wasAwake = true;
    }

    // Brings the Bullet world in line with the components: who takes part, where each
    // collider belongs, shapes, static and trigger poses.
    void Resolve() {
        if (!scanned) Scan();
        for (auto& bp : bodies) {
            BodySlot& b = *bp;
            RigidBody& rb = *b.rb;
            bool want = rb.isActiveAndEnabled();
            if (want != b.active) {
                b.active = want;
                b.dirty = true;
                reattachAll = true;
                if (!want) DetachBody(b);
            }
            if (!want) continue;
            AcceptFields(b);
            if (rb.isKinematic != b.kinematic) {
                b.dirty = true;
                reattachAll = true;
            }
            if (b.inWorld && rb.transform().worldVersion() != b.version && rb.transform().lossyScale() != b.scale)
                b.dirty = true;
        }
        for (std::size_t i = 0; i < colliders.size(); ++i) ResolveCollider(*colliders[i]);
        reattachAll = false;
        for (auto& b : bodies)
            if (b->active && b->dirty) RebuildBody(*b);
        structureDirty = false;
    }

    void ResolveCollider(ColliderSlot& s) {
        Collider& c = *s.collider;
        if (!c.isActiveAndEnabled()) {
            Unplace(s);
            return;
        }
        bool replace = !s.placed || c.isTrigger != s.trigger;
        if (ColliderShape now = c.shape(); now != s.shape) {
            if (std::string problem = c.ShapeProblem(); !problem.empty()) {
                Error(c.gameObject(), std::string(c.typeName()) + " " + problem + "; kept the previous shape");
                c.RestoreShape(s.shape);
            } else {
                s.shape = now;
                replace = true;
            }
        }
        const bool loose = s.placed && s.object;
        const bool childSolid = s.placed && !s.object && s.body && &c.gameObject() != &s.body->rb->gameObject();
        const std::uint64_t version = loose ? c.transform().worldVersion() : 0;
        const bool moved = loose && version != s.version;
        BodySlot* body = s.body;
        if (replace || reattachAll || moved || childSolid) {
            body = FindBody(c);
            if (body != s.body || GroupFor(c.isTrigger, body) != s.group) replace = true;
            if (!replace && (moved || childSolid) && c.transform().lossyScale() != s.scale) replace = true;
            if (!replace && childSolid && !Near(ObjectPose(body->rb->transform()).inverse() * ColliderPose(s), s.local))
                replace = true;
        }
        if (replace) {
            Unplace(s);
            Place(s, body);
            return;
        }
        if (moved) MoveLoose(s, version);
    }

    // A static collider or trigger follows its transform.
    void MoveLoose(ColliderSlot& s, std::uint64_t version) {
        btCollisionObject& o = *s.object;
        btVector3 lo0, hi0, lo1, hi1;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo0, hi0);
        o.setWorldTransform(ColliderPose(s));
        o.setInterpolationWorldTransform(o.getWorldTransform());
        world.updateSingleAabb(&o);
        if (!s.body) {
            o.getCollisionShape()->getAabb(o.getWorldTransform(), lo1, hi1);
            lo0.setMin(lo1);
            hi0.setMax(hi1);
            WakeAround(lo0, hi0);
        }
        s.version = version;
    }

    // ---- Steps -------------------------------------------------------------------------

    // A transform written since the last step: teleports a dynamic body, moves a kinematic one.
    void SyncBodyPose(BodySlot& b) {
        RigidBody& rb = *b.rb;
        const std::uint64_t version = rb.transform().worldVersion();
        if (version == b.version) {
            rb.moveRequested_ = false;
            return;
        }
        btRigidBody& body = *b.body;
        const btTransform pose = BodyPose(b);
        if (b.kinematic) {
            b.motion->setWorldTransform(pose);
            body.setWorldTransform(pose);
            if (!rb.moveRequested_) body.setInterpolationWorldTransform(pose);
        } else {
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            body.activate(true);
        }
        world.updateSingleAabb(&body);
        b.version = version;
        rb.moveRequested_ = false;
    }

    // Fields, velocities, damping and the forces gathered since the last step.
    void SyncBodyMotion(BodySlot& b, float dt) {
        RigidBody& rb = *b.rb;
        btRigidBody& body = *b.body;
        bool wake = rb.wakeRequested_;
        rb.wakeRequested_ = false;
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
            rb.force_ = rb.acceleration_ = rb.torque_ = rb.angularAcceleration_ = Vec3(0.0f);
            return;
        }
        wake |= AcceptVelocity(rb, rb.velocity, rb.syncedVelocity_, "velocity");
        wake |= AcceptVelocity(rb, rb.angularVelocity, rb.syncedAngularVelocity_, "angularVelocity");

        Vec3 dv = (rb.force_ / b.mass + rb.acceleration_) * dt;
        Vec3 dw = (rb.InverseInertiaWorld(rb.torque_) + rb.angularAcceleration_) * dt;
        rb.force_ = rb.acceleration_ = rb.torque_ = rb.angularAcceleration_ = Vec3(0.0f);
        if (dv != Vec3(0.0f) || dw != Vec3(0.0f)) wake = true;

        Vec3 v = rb.velocity, w = rb.angularVelocity;
        if (b.drag > 0) v /= 1 + b.drag * dt;
        if (b.angularDrag > 0) w /= 1 + b.angularDrag * dt;
        v = (v + dv) * b.linearFactor;
        w = (w + dw) * b.angularFactor;
        if (wake) body.activate(true);
        if (body.isActive()) {
            body.setLinearVelocity(Bt(v));
            body.setAngularVelocity(Bt(w));
        }
        StoreMotion(b, v, w);
    }

    // What contacts read of the body's motion, copied to its colliders.
    static void StoreMotion(BodySlot& b, Vec3 v, Vec3 w) {
        const Vec3 com = FromBt(b.body->getWorldTransform().getOrigin());
        for (ColliderSlot* s : b.solids) {
            s->velocity = v;
            s->angularVelocity = w;
            s->centerOfMass = com;
        }
    }

    void PreStep(float dt) {
        Resolve();
        for (auto& b : bodies) {
            if (!b->inWorld) continue;
            SyncBodyPose(*b);
            SyncBodyMotion(*b, dt);
        }
    }

    void PostStep() {
        for (auto& bp : bodies) {
            BodySlot& b = *bp;
            if (!b.inWorld) continue;
            RigidBody& rb = *b.rb;
            btRigidBody& body = *b.body;
            const bool awake = body.isActive();
            if (b.kinematic) {
                rb.velocity = rb.syncedVelocity_ = FromBt(body.getLinearVelocity());
                rb.angularVelocity = rb.syncedAngularVelocity_ = FromBt(body.getAngularVelocity());
                rb.sleeping_ = false;
                StoreMotion(b, rb.velocity, rb.angularVelocity);
                continue;
            }
            if (awake || b.wasAwake) {
                const btTransform& pose = body.getWorldTransform();
                if (!Finite(pose) || !IsFinite(FromBt(body.getLinearVelocity())) ||
                    !IsFinite(FromBt(body.getAngularVelocity()))) {
                    Error(rb.gameObject(), "the physics step gave a non-finite pose or velocity; put the body back "
                                           "at its last pose and stopped it");
                    body.setWorldTransform(BodyPose(b));
                    body.setInterpolationWorldTransform(body.getWorldTransform());
                    body.setLinearVelocity(btVector3(0, 0, 0));
                    body.setAngularVelocity(btVector3(0, 0, 0));
                } else {
                    Quat r = FromBt(pose.getRotation());
                    Vec3 p = FromBt(pose.getOrigin()) - r * b.com;
                    rb.transform().SetPositionAndRotation(p, r);
                    b.version = rb.transform().worldVersion();
                }
            }
            rb.velocity = rb.syncedVelocity_ = FromBt(body.getLinearVelocity());
            rb.angularVelocity = rb.syncedAngularVelocity_ = FromBt(body.getAngularVelocity());
            rb.sleeping_ = !awake;
            b.wasAwake = awake;
        }
    }

    // ---- Contacts ----------------------------------------------------------------------

    // The collider behind a Bullet object; child is the part of a compound (-1 for none).
    static ColliderSlot* SlotOf(const btCollisionObject* o, int child) {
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

    static bool IsCompound(const btCollisionObject* o) { return o->getUserIndex() == kCompoundTag; }

    static ContactTracker::Side SideOf(const ColliderSlot& s) { return {s.collider, s.rb}; }

    static Vec3 VelocityAt(const ColliderSlot& s, Vec3 point) {
        return s.velocity + glm::cross(s.angularVelocity, point - s.centerOfMass);
    }

    // Manifolds are large and read once per step: ask for the parts used ahead of time
    // (the first point, and the counts and objects after the point array).
    static void Prefetch(const btPersistentManifold* m) {
        const char* points = reinterpret_cast<const char*>(&m->getContactPoint(0));
        const char* tail = reinterpret_cast<const char*>(&m->getContactPoint(MANIFOLD_CACHE_SIZE - 1)) + sizeof(btManifoldPoint);
        __builtin_prefetch(points);
        __builtin_prefetch(points + 64);
        __builtin_prefetch(tail);
        __builtin_prefetch(tail + 64);
    }

    void GatherContacts() {
        tracker.BeginStep();
        const int manifolds = dispatcher.getNumManifolds();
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
                if (trigger && p.getDistance() > 0) continue;
                const Vec3 point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
                if (!pair) {
                    aIsFirst = c0->id < c1->id;
                    ColliderSlot& a = aIsFirst ? *c0 : *c1;
                    ColliderSlot& b = aIsFirst ? *c1 : *c0;
                    bool first = false;
                    std::uint32_t scratchHint = ContactTracker::kNoHint;
                    std::uint32_t& hint = perPoint ? scratchHint : pairHints[static_cast<std::size_t>(i)];
                    pair = &tracker.Touch(a.id, SideOf(a), b.id, SideOf(b), trigger, first, hint);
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

    // ---- Queries -----------------------------------------------------------------------

    void Flush() {
        if (structureDirty || !scanned) Resolve();
    }

    static bool Accepts(const ColliderSlot& s, LayerMask mask, bool triggers) {
        if (s.trigger && !triggers) return false;
        const Collider& c = *s.collider;
        return (mask & LayerBit(c.gameObject().layer())) != 0 && c.isActiveAndEnabled();
    }

    // Whether a query may hit anything of a Bullet object; parts of compounds are
    // checked one by one as they are hit.
    static bool MayHit(const btCollisionObject* o, LayerMask mask, bool triggers) {
        switch (o->getUserIndex()) {
            case kColliderTag:
            case kSolidTag: return Accepts(*static_cast<const ColliderSlot*>(o->getUserPointer()), mask, triggers);
            case kCompoundTag: return true;
            default: return false;
        }
    }

    // How far a ray from origin can meet anything in the world.
    float Reach(Vec3 origin) {
        btVector3 lo, hi;
        broadphase.getBroadphaseAabb(lo, hi);
        float far = 0;
        for (int i = 0; i < 8; ++i) {
            Vec3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
            far = std::max(far, glm::length(corner - origin));
        }
        return far + 1;
    }

    static RaycastHit MakeHit(const ColliderSlot& s, Vec3 point, Vec3 normal, float distance) {
        RaycastHit hit;
        hit.point = point;
        float len = glm::length(normal);
        hit.normal = len > 0 ? normal / len : normal;
        hit.distance = distance;
        hit.collider = s.collider;
        hit.rigidbody = s.body ? s.body->rb : nullptr;
        hit.gameObject = &s.collider->gameObject();
        return hit;
    }

    // Checks a query's ray; false (with an error for non-finite input) when it cannot hit.
    bool PrepareRay(const char* query, Vec3 origin, Vec3 direction, float maxDistance, Vec3& unit, float& length) {
        if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) {
            engine->log().Error(std::string("physics: ") + query + " from " + ValueText(origin) + " along " +
                                ValueText(direction) + " up to " + ValueText(maxDistance) +
                                " is not finite; nothing hit");
            return false;
        }
        float len = glm::length(direction);
        if (len < 1e-12f || maxDistance <= 0) return false;
        unit = direction / len;
        Flush();
        length = std::min(maxDistance, Reach(origin));
        return true;
    }

    // Every collider of a Bullet object with its world pose.
    template <class Fn>
    static void ForEachPart(const btCollisionObject* o, Fn&& fn) {
        switch (o->getUserIndex()) {
            case kColliderTag:
            case kSolidTag: {
                auto& s = *static_cast<ColliderSlot*>(o->getUserPointer());
                fn(s, o->getWorldTransform() * s.part);
                break;
            }
            case kCompoundTag:
                for (ColliderSlot* s : static_cast<BodySlot*>(o->getUserPointer())->solids)
                    fn(*s, o->getWorldTransform() * s->part);
                break;
            default: break;
        }
    }

    static ShapePose PoseOf(const btTransform& t) {
        const btMatrix3x3& m = t.getBasis();
        ShapePose pose;
        pose.position = FromBt(t.getOrigin());
        for (int c = 0; c < 3; ++c) pose.rotation[c] = FromBt(m.getColumn(c));
        return pose;
    }

    // The objects whose boxes meet a ray, or the ray grown by a box around it.
    struct RayCandidates : btBroadphaseRayCallback {
        RayCandidates(std::vector<const btCollisionObject*>& out, const btVector3& from, const btVector3& to)
            : out(&out) {
            btVector3 dir = (to - from).normalized();
            for (int i = 0; i < 3; ++i) {
                m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
                m_signs[i] = m_rayDirectionInverse[i] < 0;
            }
            m_lambda_max = dir.dot(to - from);
        }
        bool process(const btBroadphaseProxy* proxy) override {
            out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
        std::vector<const btCollisionObject*>* out;
    };

    struct BoxCandidates : btBroadphaseAabbCallback {
        explicit BoxCandidates(std::vector<const btCollisionObject*>& out) : out(&out) {}
        bool process(const btBroadphaseProxy* proxy) override {
            out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
        std::vector<const btCollisionObject*>* out;
    };

    // Calls hit(slot, shapeHit) for every accepted collider that the ray (or a sphere of
    // radius `sweep` along it) meets within length; hit returns the new length limit.
    template <class Fn>
    void Cast(Vec3 origin, Vec3 unit, float length, float sweep, LayerMask mask, bool triggers, Fn&& hit) {
        candidates.clear();
        const btVector3 from = Bt(origin), to = Bt(origin + unit * length), grow(sweep, sweep, sweep);
        RayCandidates found(candidates, from, to);
        broadphase.rayTest(from, to, found, -grow, grow);
        float limit = length;
        for (const btCollisionObject* o : candidates) {
            if (!MayHit(o, mask, triggers)) continue;
            ForEachPart(o, [&](ColliderSlot& s, const btTransform& pose) {
                if (!Accepts(s, mask, triggers)) return;
                ShapeHit h;
                bool met = sweep > 0 ? SweepSphereShape(s.scaled, PoseOf(pose), origin, unit, sweep, limit, h)
                                     : RayShape(s.scaled, PoseOf(pose), origin, unit, limit, h);
                if (met) limit = hit(s, h);
            });
        }
    }

    std::vector<const btCollisionObject*> candidates;
    std::vector<std::uint32_t> pairHints;  // by manifold index, the pair found there last step
};

// ---- PhysicsWorld -------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(Engine& engine) { return engine.module<PhysicsWorld>(); }

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

bool PhysicsWorld::SetGravity(Vec3 g) {
    if (!IsFinite(g)) {
        impl_->engine->log().Error("physics: gravity " + ValueText(g) + " is not finite; kept " +
                                   ValueText(impl_->gravity));
        return false;
    }
    impl_->gravity = g;
    impl_->world.setGravity(Bt(g));
    for (auto& b : impl_->bodies) {
        if (!b->inWorld || b->kinematic) continue;
        b->body->setGravity(b->gravity ? Bt(g) : btVector3(0, 0, 0));
        if (b->gravity) b->body->activate(true);
    }
    return true;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask layerMask) {
    Vec3 unit;
    float length = 0;
    if (!impl_->PrepareRay("Raycast", origin, direction, maxDistance, unit, length)) return false;
    bool found = false;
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
        return length;
    });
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
    length = std::min(maxDistance, length + radius);
    bool found = false;
    impl_->Cast(origin, unit, length, radius, layerMask, queriesHitTriggers, [&](ColliderSlot& s, const ShapeHit& h) {
        hit = Impl::MakeHit(s, h.point, h.normal, h.distance);
        found = true;
        return h.distance;
    });
    return found;
}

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
    auto& candidates = impl_->candidates;
    candidates.clear();
    Impl::BoxCandidates boxes(candidates);
    const btVector3 grow(radius, radius, radius);
    impl_->broadphase.aabbTest(Bt(center) - grow, Bt(center) + grow, boxes);
    for (const btCollisionObject* o : candidates) {
        if (!Impl::MayHit(o, layerMask, queriesHitTriggers)) continue;
        Impl::ForEachPart(o, [&](ColliderSlot& s, const btTransform& pose) {
            if (Impl::Accepts(s, layerMask, queriesHitTriggers) &&
                SphereOverlapsShape(s.scaled, Impl::PoseOf(pose), center, radius))
                found.push_back(s.collider);
        });
    }
    return found;
}

void PhysicsWorld::SyncTransforms() {
    impl_->Resolve();
    for (auto& b : impl_->bodies)
        if (b->inWorld) impl_->SyncBodyPose(*b);
}

int PhysicsWorld::bodyCount() const {
    int n = 0;
    for (const auto& b : impl_->bodies) n += b->inWorld ? 1 : 0;
    return n;
}

int PhysicsWorld::colliderCount() const {
    int n = 0;
    for (const auto& s : impl_->colliders) n += s->placed ? 1 : 0;
    return n;
}

void PhysicsWorld::OnPhysicsWorldStep(Engine& engine) {
    const float dt = engine.time().fixedDeltaTime();
    impl_->PreStep(dt);
    impl_->world.stepSimulation(dt, 0);
    impl_->PostStep();
    impl_->GatherContacts();
    impl_->tracker.Deliver();
}

void PhysicsWorld::OnSceneUnloading(Engine&, Scene&) {
    impl_->ClearAll(true);
    impl_->scanned = false;
}

void PhysicsWorld::OnSceneLoaded(Engine&, Scene&) { impl_->scanned = true; }

void PhysicsWorld::OnComponentCreated(Engine&, Component& component) { impl_->Register(component); }

void PhysicsWorld::OnComponentRemoving(Engine&, Component& component) {
    if (auto* c = dynamic_cast<Collider*>(&component)) impl_->RemoveCollider(*c);
    else if (auto* rb = dynamic_cast<RigidBody*>(&component)) impl_->RemoveBody(*rb);
    else impl_->ListenersChanged(component.gameObject());
}

}  // namespace engine
