#pragma once

// The physics world's own state, shared by its .cpp files and seen by no other folder.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/contact_tracker.hpp"
#include "platform/physics/dynamics_world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/shape_queries.hpp"

namespace engine {

inline btVector3 Bt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion Bt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform Pose(Vec3 p, Quat r) { return btTransform(Bt(r), Bt(p)); }

inline bool Finite(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    btQuaternion q = t.getRotation();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
           std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

inline bool Near(const btTransform& a, const btTransform& b) {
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

inline bool IsBody(const btCollisionObject* o) { return o->getUserIndex() >= kSolidTag; }

// Broadphase groups; PairFilter decides which pairs meet.
enum Group : int { kStatic = 1, kKinematic = 2, kDynamic = 4, kTrigger = 8, kInert = 16 };

constexpr float kFriction = 0.6f;
// Speeds below which a body may fall asleep (Bullet's defaults put slow rolling to sleep).
constexpr float kLinearSleepSpeed = 0.1f;
constexpr float kAngularSleepSpeed = 0.1f;
constexpr float kBoxMargin = 0.04f;

inline float Volume(const ColliderShape& s) {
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
inline std::unique_ptr<btCollisionShape> MakeHull(const MeshData& mesh, Vec3 scale) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (Vec3 p : mesh.positions) hull->addPoint(Bt(p * scale), false);
    hull->recalcLocalAabb();
    hull->optimizeConvexHull();
    hull->setMargin(kHullMargin);
    return hull;
}

// Bullet's view of the mesh's own arrays, which must outlive it.
inline std::unique_ptr<btTriangleIndexVertexArray> ViewTriangles(const MeshData& mesh, Vec3 scale) {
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

struct BodySlot;
struct BodyMotion;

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
    std::size_t partIndex = 0;  // in its body's parts
    bool touched = false;       // in the world's list of colliders to look at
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
    bool woken = false;                               // in the world's list of loose objects awake this step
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
    bool listed = false;        // in the world's list of bodies to sync this step
    bool dirtyListed = false;   // in the world's list of bodies to rebuild
    std::uint8_t quiet = 0;     // steps in a row it was found asleep after a step
    std::uint8_t still = 0;     // kinematic: steps in a row it was not moved
    bool moved = false;         // kinematic: moved for this step
    std::vector<ColliderSlot*> solids;
    std::vector<ColliderSlot*> parts;  // every collider placed on it, solids and triggers
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;
    std::unique_ptr<BodyMotion> motion;
    std::unique_ptr<btRigidBody> body;
};

// Where Bullet reads a body's start pose (and a kinematic body's pose each step), and
// tells which dynamic bodies it moved: it calls setWorldTransform only for awake ones.
struct BodyMotion : btMotionState {
    BodyMotion(PhysicsWorld::Impl& world, BodySlot& slot, const btTransform& pose)
        : world(&world), slot(&slot), pose(pose) {}
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform& t) override;
    PhysicsWorld::Impl* world;
    BodySlot* slot;
    btTransform pose;
};

// Wakes the dynamic bodies whose boxes meet a region.
struct WakeCallback : btBroadphaseAabbCallback {
    explicit WakeCallback(PhysicsWorld::Impl& world) : world(&world) {}
    bool process(const btBroadphaseProxy* proxy) override;
    PhysicsWorld::Impl* world;
};

// Whether n bytes at a and b differ, a word at a time (the blocks are short and their
// length is known only at run time).
inline bool BytesDiffer(const unsigned char* a, const unsigned char* b, std::size_t n) {
    std::uint32_t diff = 0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint32_t x, y;
        std::memcpy(&x, a + i, 4);
        std::memcpy(&y, b + i, 4);
        diff |= x ^ y;
    }
    for (; i < n; ++i) diff |= static_cast<std::uint32_t>(a[i] ^ b[i]);
    return diff != 0;
}

// What the world last took of a body's fields, kept side by side so that the look at
// every step for changes made by code reads little beyond the body itself. The fields
// from mass to the freeze flags, and the stirred flag after them, are one block of bytes
// in the body: a copy of it is taken, with the stirred flag clear, and compared bit for
// bit, so that a NaN written counts as a change once and not forever. (A padding byte
// that changes only makes the body look again.)
//
// One cache line a body, so that the look reads one line of these and the body's own.
struct alignas(64) BodyFields {
    static constexpr std::size_t kMaxBlock = 56;
    RigidBody* rb = nullptr;  // null while the body is on the step list, which looks anyway
    unsigned char block[kMaxBlock] = {};

    static const unsigned char* BlockOf(const RigidBody& body) {
        return reinterpret_cast<const unsigned char*>(&body.mass);
    }
    static std::size_t BlockSize(const RigidBody& body) {
        return static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(&body.stirred_) + 1 - BlockOf(body));
    }
    void Take(RigidBody& body) {
        if (BlockSize(body) > kMaxBlock) throw std::logic_error("RigidBody's fields outgrew their copy");
        rb = &body;
        body.stirred_ = false;
        std::memcpy(block, BlockOf(body), BlockSize(body));
    }
    bool Same(const RigidBody& body) const { return !BytesDiffer(block, BlockOf(body), BlockSize(body)); }
};
static_assert(sizeof(BodyFields) == 64);

// The same for a collider. A simple shape is compared as the block of its fields (see
// Collider::FieldsEnd), taken when the world has accepted them; any other is asked
// whether its trigger flag or shape differ from what its slot took.
struct alignas(64) ColliderFields {
    static constexpr std::size_t kMaxBlock = 48;
    Collider* collider = nullptr;  // null while it waits to be looked at, or is out
    std::uint8_t blockSize = 0;    // 0: no block, ask the collider
    unsigned char block[kMaxBlock] = {};

    static const unsigned char* BlockOf(const Collider& c) {
        return reinterpret_cast<const unsigned char*>(&c.isTrigger);
    }
    // After the world looked at c: its fields are what the world took.
    void Take(Collider& c) {
        collider = &c;
        const auto* end = static_cast<const unsigned char*>(c.FieldsEnd());
        const std::size_t n = end ? static_cast<std::size_t>(end - BlockOf(c)) : 0;
        blockSize = static_cast<std::uint8_t>(n <= kMaxBlock ? n : 0);
        std::memcpy(block, BlockOf(c), blockSize);
    }
    bool Changed(const ColliderSlot& slot) const {
        if (blockSize) return BytesDiffer(block, BlockOf(*collider), blockSize);
        return collider->isTrigger != slot.trigger || collider->ShapeChanged(slot.shape);
    }
};
static_assert(sizeof(ColliderFields) == 64);

struct PhysicsWorld::Impl {
    explicit Impl(Engine& e) : engine(&e), watcher(*this) {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(Bt(gravity));
        world.setForceUpdateAllAabbs(false);
        if (!e.changeWatcher()) e.SetChangeWatcher(&watcher);
    }
    ~Impl() {
        ClearAll(false);
        if (engine->changeWatcher() == &watcher) engine->SetChangeWatcher(nullptr);
    }

    // Told of moved transforms and of colliders and bodies switched on or off, so that a
    // step looks only at what changed, what Bullet moved, and the fields of the rest.
    struct Watcher : ChangeWatcher {
        explicit Watcher(Impl& impl) : impl(&impl) {}
        void TransformChanged(Transform& t) override { impl->moved.push_back(&t); }
        void ActivityChanged(Component& c) override { impl->ActivityChanged(c); }
        Impl* impl;
    };

    Engine* engine;
    PairFilter filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::uint32_t nextId = 1;
    bool structureDirty = false;
    bool scanned = false;
    ContactTracker tracker;
    Watcher watcher;
    std::vector<Transform*> moved;                // told since the last look, each once
    std::vector<ColliderSlot*> touchedColliders;  // to look at in the next Resolve
    std::vector<BodySlot*> stepBodies;            // to look at and sync in the next step
    std::vector<BodySlot*> dirtyBodies;           // to rebuild in the next Resolve
    std::vector<ColliderSlot*> resolving;         // scratch of Resolve
    std::vector<BodyFields> bodyFields;           // by body index
    std::vector<ColliderFields> colliderFields;   // by collider index
    int contactTakers = 0;  // created components with trigger or collision hooks (at least)
    bool unloading = false;  // between a scene's unloading and the next one's loading

    // ---- Change tracking ---------------------------------------------------------------

    void Touch(ColliderSlot& s) {
        if (s.touched) return;
        s.touched = true;
        touchedColliders.push_back(&s);
        colliderFields[s.index].collider = nullptr;
    }
    void List(BodySlot& b) {
        if (b.listed) return;
        b.listed = true;
        stepBodies.push_back(&b);
        bodyFields[b.index].rb = nullptr;
    }
    void MarkDirty(BodySlot& b) {
        b.dirty = true;
        if (b.dirtyListed) return;
        b.dirtyListed = true;
        dirtyBodies.push_back(&b);
    }
    void ActivityChanged(Component& c);
    // Whether nothing the world follows moves with the body's transform but the body and
    // the solids of its shape on the same object.
    static bool OnlySolids(const BodySlot& b, const Transform& t) {
        if (t.watchedBelow() != t.watchedHere()) return false;
        for (const ColliderSlot* s : b.parts)
            if (s->object) return false;
        return true;
    }
    // Every collider and body on the transform and below it.
    void TouchSubtree(const Transform& t);
    void TakeMoves();
    // Fields written by code since the last step: the bodies and colliders whose fields
    // differ from what the world took look again.
    void PollFields();
    // Stops following a transform; drops a change told of it, or above it, that nothing
    // watched there can still take.
    void Unwatch(Transform& t);
    template <class T>
    static void SortByIndex(std::vector<T*>& list) {
        std::sort(list.begin(), list.end(), [](const T* a, const T* b) { return a->index < b->index; });
    }

    void Error(const GameObject& o, const std::string& text);

    // ---- Registration ----------------------------------------------------------------

    static ColliderSlot* SlotOf(const Collider& c) { return static_cast<ColliderSlot*>(c.slot_); }
    static BodySlot* SlotOf(const RigidBody& rb) { return static_cast<BodySlot*>(rb.slot_); }

    void Register(Component& c);

    // ---- Listeners -------------------------------------------------------------------
    //
    // Contacts are tracked only for pairs where some object on either side has a
    // component, other than colliders and bodies, that handles trigger or collision
    // hooks: nothing else can take the events.

    static bool IsPhysics(const Component& c);

    static bool HasListener(const GameObject& o);

    bool Listens(ColliderSlot& s);

    // A component came or went on o: its colliders, and those of a body on it, look again.
    void ListenersChanged(const GameObject& o);

    void AddCollider(Collider& c);

    void AddBody(RigidBody& rb);

    template <class T>
    static void EraseSlot(std::vector<std::unique_ptr<T>>& list, T& slot) {
        std::size_t i = slot.index;
        if (i != list.size() - 1) {
            std::swap(list[i], list.back());
            list[i]->index = i;
        }
        list.pop_back();
    }

    void RemoveCollider(Collider& c);

    void RemoveBody(RigidBody& rb);

    void Scan();

    // Takes everything out of the world. Components are only touched when they are
    // still there (scene unload), not when the engine is being torn down.
    void ClearAll(bool touchComponents);

    // ---- Field checks ----------------------------------------------------------------

    // Takes the body's mass and drags when valid; otherwise logs and puts the old value back.
    void AcceptFields(BodySlot& b);

    // Checks a velocity field against what Bullet has; a non-finite value is put back.
    bool AcceptVelocity(RigidBody& rb, Vec3& field, const Vec3& synced, const char* name);

    void ApplyMass(BodySlot& b);

    void StoreInertia(BodySlot& b, const btVector3& inertia);

    // ---- Shapes and placement ----------------------------------------------------------

    btTransform ColliderPose(const ColliderSlot& s) const;

    static btTransform ObjectPose(const Transform& t) { return Pose(t.position(), t.rotation()); }

    btTransform BodyPose(const BodySlot& b) const;

    void BuildShape(ColliderSlot& s);

    // The nearest taking-part body on the collider's object or above it.
    BodySlot* FindBody(const Collider& c) const;

    static int GroupFor(bool trigger, const BodySlot* body);

    void WakeAround(const btCollisionObject& o);

    void WakeAround(btVector3 lo, btVector3 hi);

    void Place(ColliderSlot& s, BodySlot* body);

    void Unplace(ColliderSlot& s);

    void DetachBody(BodySlot& b);

    void RebuildBody(BodySlot& b);

    // Brings the Bullet world in line with the components: who takes part, where each
    // collider belongs, shapes, static and trigger poses.
    void Resolve();

    void ResolveCollider(ColliderSlot& s);
    void ResolveBody(BodySlot& b);

    // A static collider or trigger follows its transform.
    void MoveLoose(ColliderSlot& s, std::uint64_t version);

    // A collider of a body that is an object of its own (a trigger) takes part in the
    // narrow phase only in the steps it moves in, or was placed in: a standing one
    // costs a step nothing, while anything awake still meets it.
    void WakeLoose(ColliderSlot& s);
    void SleepLoose();

    // ---- Steps -------------------------------------------------------------------------

    // A transform written since the last step: teleports a dynamic body, moves a kinematic one.
    void SyncBodyPose(BodySlot& b);

    // Fields, velocities, damping and the forces gathered since the last step.
    void SyncBodyMotion(BodySlot& b, float dt);

    // What contacts read of the body's motion, copied to its colliders.
    static void StoreMotion(BodySlot& b, Vec3 v, Vec3 w);

    void PreStep(float dt);

    void PostStep();

    // ---- Contacts ----------------------------------------------------------------------

    // The collider behind a Bullet object; child is the part of a compound (-1 for none).
    static ColliderSlot* SlotOf(const btCollisionObject* o, int child);

    static bool IsCompound(const btCollisionObject* o) { return o->getUserIndex() == kCompoundTag; }

    static ContactTracker::Side SideOf(const ColliderSlot& s) { return {s.collider, s.rb}; }

    static Vec3 VelocityAt(const ColliderSlot& s, Vec3 point);

    // Manifolds are large and read once per step: ask for the parts used ahead of time
    // (the first point, and the counts and objects after the point array).
    static void Prefetch(const btPersistentManifold* m);

    void GatherContacts();

    // ---- Queries -----------------------------------------------------------------------

    void Flush();

    static bool Accepts(const ColliderSlot& s, LayerMask mask, bool triggers);

    // Whether a query may hit anything of a Bullet object; parts of compounds are
    // checked one by one as they are hit.
    static bool MayHit(const btCollisionObject* o, LayerMask mask, bool triggers);

    // How far a ray from origin can meet anything in the world.
    float Reach(Vec3 origin);

    static RaycastHit MakeHit(const ColliderSlot& s, Vec3 point, Vec3 normal, float distance);

    // Checks a query's ray; false (with an error for non-finite input) when it cannot hit.
    bool PrepareRay(const char* query, Vec3 origin, Vec3 direction, float maxDistance, Vec3& unit, float& length);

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

    static ShapePose PoseOf(const btTransform& t);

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
    std::vector<std::uint32_t> pairHints;
    std::vector<ColliderSlot*> wokenLoose;  // by manifold index, the pair found there last step
};

}  // namespace engine
