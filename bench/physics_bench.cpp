// Physics costs: boxes falling onto a plane through our layer against the same scene on
// Bullet alone, fields of resting boxes and of pinned kinematic capsules (each with a
// mesh renderer, the capsules with a per-physics-step component) stepped through the
// layer beside the same bodies on Bullet alone (stock, and for the resting boxes also the
// layer's own Bullet world, which leaves sleeping bodies alone), and ray casts into a
// field of colliders.
// The ratios of the layer to Bullet follow the table.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/media/mesh_renderer.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/dynamics_world.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"

#include "ratio_report.hpp"

namespace {

using namespace engine;

constexpr int kSide = 10;  // boxes per row and column; kSide^3 boxes in all
constexpr int kSteps = 500;
constexpr float kStep = 0.02f;
constexpr float kSpacing = 1.5f;
constexpr float kFirstHeight = 2.0f;

// The same settings our layer gives Bullet. Damping is off on both sides: the layer
// damps before forces act and Bullet after, and the tiny difference is enough for the
// falling piles to part ways, so the two runs would no longer measure the same work.
constexpr float kFriction = 0.6f;
constexpr float kSleepSpeed = 0.1f;

Vec3 BoxStart(int i, int j, int k) {
    float half = (kSide - 1) * kSpacing * 0.5f;
    return Vec3(i * kSpacing - half, kFirstHeight + k * kSpacing, j * kSpacing - half);
}

// Takes every collision event a box gets, so each contact is tracked and delivered.
class ContactCounter : public Component {
public:
    void OnCollisionEnter(const Collision& c) override { count += c.contactCount(); }
    void OnCollisionStay(const Collision& c) override { count += c.contactCount(); }
    void OnCollisionExit(const Collision&) override { ++count; }
    long count = 0;
};

// state.range(0): whether every box has a component that takes its collision events.
void FallingBoxesLayer(benchmark::State& state) {
    const bool listening = state.range(0) != 0;
    int asleep = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Engine engine;
        engine.log().Capture();
        engine.AddModule(std::make_unique<PhysicsWorld>(engine));
        auto scene = std::make_unique<Scene>(engine, "Boxes");
        GameObject& ground = scene->CreateObject("Ground");
        ground.transform().SetPosition(Vec3(0, -0.5f, 0));
        ground.AddComponent<BoxCollider>().size = Vec3(200, 1, 200);
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j)
                for (int k = 0; k < kSide; ++k) {
                    GameObject& box = scene->CreateObject("Box");
                    box.transform().SetPosition(BoxStart(i, j, k));
                    box.AddComponent<BoxCollider>();
                    box.AddComponent<RigidBody>().angularDrag = 0;  // see kFriction
                    if (listening) box.AddComponent<ContactCounter>();
                }
        engine.ReplaceScene(std::move(scene));
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) engine.Frame(kStep);
        state.PauseTiming();
        asleep = 0;
        for (RigidBody* rb : engine.scene().FindAll<RigidBody>()) asleep += rb->IsSleeping() ? 1 : 0;
        engine.Shutdown();
        state.ResumeTiming();
    }
    state.counters["boxes"] = kSide * kSide * kSide;
    state.counters["steps"] = kSteps;
    state.counters["asleep"] = asleep;
}

// A world straight on Bullet, with the settings our layer uses, and its unit boxes.
struct BulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> owned;
    btDiscreteDynamicsWorld& world;
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    // Stock Bullet, or the layer's own world on it (which leaves sleeping bodies alone).
    explicit BulletWorld(bool layersWorld = false)
        : owned(layersWorld ? std::make_unique<DynamicsWorld>(&dispatcher, &broadphase, &solver, &config)
                            : std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config)),
          world(*owned) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
    }
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;
    ~BulletWorld() { RemoveBodies(); }

    // A dynamic unit box of mass 1, as the layer makes one.
    void AddBox(Vec3 p) {
        btVector3 inertia;
        boxShape.calculateLocalInertia(1, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, inertia);
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
        info.m_friction = kFriction;
        info.m_linearSleepingThreshold = kSleepSpeed;
        info.m_angularSleepingThreshold = kSleepSpeed;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
    // Before what the bodies point at (shapes, motion states) goes.
    void RemoveBodies() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        bodies.clear();
    }
};

// The falling boxes' scene.
struct BulletScene : BulletWorld {
    btBoxShape groundShape{btVector3(100, 0.5f, 100)};

    BulletScene() {
        btRigidBody::btRigidBodyConstructionInfo groundInfo(0, nullptr, &groundShape);
        groundInfo.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
        groundInfo.m_friction = kFriction;
        bodies.push_back(std::make_unique<btRigidBody>(groundInfo));
        world.addRigidBody(bodies.back().get());
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j)
                for (int k = 0; k < kSide; ++k) AddBox(BoxStart(i, j, k));
    }
    ~BulletScene() { RemoveBodies(); }
};

void FallingBoxesBullet(benchmark::State& state) {
    int asleep = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<BulletScene>();
        state.ResumeTiming();
        for (int s = 0; s < kSteps; ++s) scene->world.stepSimulation(kStep, 0);
        state.PauseTiming();
        asleep = 0;
        for (auto& b : scene->bodies) asleep += b->getActivationState() == ISLAND_SLEEPING && b->getInvMass() > 0 ? 1 : 0;
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["boxes"] = kSide * kSide * kSide;
    state.counters["steps"] = kSteps;
    state.counters["asleep"] = asleep;
}

// ---- Ray casts ------------------------------------------------------------------------

constexpr int kColliders = 1000;
constexpr int kRays = 10000;
constexpr float kField = 50;  // colliders sit in a cube of this size around the origin

struct Rays {
    std::vector<Vec3> origins, directions;
    Rays() {
        std::mt19937 gen(7);
        std::uniform_real_distribution<float> u(-1, 1);
        for (int i = 0; i < kRays; ++i) {
            origins.push_back(Vec3(u(gen), u(gen), u(gen)) * kField);
            Vec3 d(u(gen), u(gen), u(gen));
            directions.push_back(glm::length(d) > 1e-3f ? glm::normalize(d) : Vec3(0, 0, 1));
        }
    }
};

Vec3 ColliderSpot(std::mt19937& gen) {
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    return Vec3(u(gen), u(gen), u(gen)) * kField;
}

void RaycastsLayer(benchmark::State& state) {
    Engine engine;
    engine.log().Capture();
    PhysicsWorld& world = engine.AddModule(std::make_unique<PhysicsWorld>(engine));
    auto scene = std::make_unique<Scene>(engine, "Field");
    std::mt19937 gen(3);
    for (int i = 0; i < kColliders; ++i) {
        GameObject& o = scene->CreateObject("Thing");
        o.transform().SetPosition(ColliderSpot(gen));
        if (i % 2) o.AddComponent<BoxCollider>();
        else o.AddComponent<SphereCollider>();
    }
    engine.ReplaceScene(std::move(scene));
    engine.Frame(kStep);
    Rays rays;
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        RaycastHit hit;
        for (int i = 0; i < kRays; ++i) hits += world.Raycast(rays.origins[i], rays.directions[i], hit, 100) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["ns_per_ray"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRays, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hits"] = hits;
    engine.Shutdown();
}

void RaycastsBullet(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    btSphereShape sphere(0.5f);
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::mt19937 gen(3);
    for (int i = 0; i < kColliders; ++i) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(i % 2 ? static_cast<btCollisionShape*>(&box) : &sphere);
        Vec3 p = ColliderSpot(gen);
        o->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
    world.updateAabbs();
    Rays rays;
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (int i = 0; i < kRays; ++i) {
            Vec3 o = rays.origins[i], e = o + rays.directions[i] * 100.0f;
            btVector3 from(o.x, o.y, o.z), to(e.x, e.y, e.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            world.rayTest(from, to, cb);
            hits += cb.hasHit() ? 1 : 0;
            benchmark::DoNotOptimize(cb.m_hitPointWorld);
        }
    }
    state.counters["ns_per_ray"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRays, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hits"] = hits;
    for (auto& o : objects) world.removeCollisionObject(o.get());
}

// ---- Resting and pinned fields ----------------------------------------------------------
//
// The bodies stand on a grid 2 m apart: boxes resting on a ground (asleep by the time the
// timing starts), or kinematic capsules held in the air. One iteration is one physics
// step: a frame of the engine (its only service the physics world) against
// stepSimulation of the same bodies on Bullet alone.

constexpr int kFieldWarmUpSteps = 200;  // boxes come to rest and fall asleep in about 2 s

Vec3 FieldSpot(int i, int count, float y) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    return Vec3(2.0f * static_cast<float>(i % side - side / 2), y, 2.0f * static_cast<float>(i / side - side / 2));
}

// Takes a physics step and does nothing with it, as a game's per-step component would on
// most steps.
class StepWatcher : public Component {
public:
    void OnPhysicsStep() override { ++steps; }
    long steps = 0;
};

std::unique_ptr<Engine> FieldEngine() {
    auto e = std::make_unique<Engine>();
    e->log().Capture();
    e->AddModule(std::make_unique<PhysicsWorld>(*e));
    return e;
}

void RestingBoxesLayer(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto e = FieldEngine();
    auto scene = std::make_unique<Scene>(*e, "Resting");
    GameObject& ground = scene->CreateObject("Ground");
    ground.transform().SetPosition(Vec3(0, -0.5f, 0));
    ground.AddComponent<BoxCollider>().size = Vec3(500, 1, 500);
    for (int i = 0; i < n; ++i) {
        GameObject& box = scene->CreateObject("Box");
        box.transform().SetPosition(FieldSpot(i, n, 0.5f));
        box.AddComponent<MeshRenderer>().mesh = MeshSource::Primitive(PrimitiveMesh::Cube);
        box.AddComponent<BoxCollider>();
        box.AddComponent<RigidBody>().angularDrag = 0;
    }
    e->ReplaceScene(std::move(scene));
    for (int s = 0; s < kFieldWarmUpSteps; ++s) e->Frame(kStep);
    for (auto _ : state) e->Frame(kStep);
    int asleep = 0;
    for (RigidBody* rb : e->scene().FindAll<RigidBody>()) asleep += rb->IsSleeping() ? 1 : 0;
    state.counters["bodies"] = n;
    state.counters["asleep"] = asleep;
}

struct BulletField : BulletWorld {
    using BulletWorld::BulletWorld;
    btBoxShape groundShape{btVector3(250, 0.5f, 250)};
    btCapsuleShape capsuleShape{0.5f, 1.0f};
    std::unique_ptr<btCollisionObject> ground;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;

    void AddGround() {
        ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(&groundShape);
        ground->getWorldTransform().setOrigin(btVector3(0, -0.5f, 0));
        ground->setFriction(kFriction);
        ground->setCollisionFlags(ground->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(ground.get());
        // As the layer places a static collider: asleep, so pairs of it with sleeping
        // bodies are not tested again each step.
        ground->forceActivationState(ISLAND_SLEEPING);
    }
    // A kinematic body as Bullet's manual makes one: no mass, moved by its motion state,
    // never deactivated.
    void AddKinematicCapsule(Vec3 p) {
        btTransform pose(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z));
        motions.push_back(std::make_unique<btDefaultMotionState>(pose));
        btRigidBody::btRigidBodyConstructionInfo info(0, motions.back().get(), &capsuleShape);
        info.m_friction = kFriction;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody& body = *bodies.back();
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(&body);
    }
    ~BulletField() {
        RemoveBodies();
        if (ground) world.removeCollisionObject(ground.get());
    }
};

void RestingBoxes(benchmark::State& state, bool layersWorld) {
    const int n = static_cast<int>(state.range(0));
    BulletField f(layersWorld);
    f.AddGround();
    for (int i = 0; i < n; ++i) f.AddBox(FieldSpot(i, n, 0.5f));
    for (int s = 0; s < kFieldWarmUpSteps; ++s) f.world.stepSimulation(kStep, 0);
    for (auto _ : state) f.world.stepSimulation(kStep, 0);
    int asleep = 0;
    for (auto& b : f.bodies) asleep += b->getActivationState() == ISLAND_SLEEPING ? 1 : 0;
    state.counters["bodies"] = n;
    state.counters["asleep"] = asleep;
}

void RestingBoxesBullet(benchmark::State& state) { RestingBoxes(state, false); }
// The same on the layer's Bullet world alone: what the layer's own work costs on top.
void RestingBoxesLayersBullet(benchmark::State& state) { RestingBoxes(state, true); }

void KinematicCapsulesLayer(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto e = FieldEngine();
    auto scene = std::make_unique<Scene>(*e, "Pinned");
    for (int i = 0; i < n; ++i) {
        GameObject& o = scene->CreateObject("Capsule");
        o.transform().SetPosition(FieldSpot(i, n, 1.5f));
        o.AddComponent<MeshRenderer>().mesh = MeshSource::Primitive(PrimitiveMesh::Capsule);
        o.AddComponent<CapsuleCollider>();
        auto& rb = o.AddComponent<RigidBody>();
        rb.isKinematic = true;
        rb.useGravity = false;
        o.AddComponent<StepWatcher>();
    }
    e->ReplaceScene(std::move(scene));
    for (int s = 0; s < 10; ++s) e->Frame(kStep);
    for (auto _ : state) e->Frame(kStep);
    state.counters["bodies"] = n;
}

void KinematicCapsulesBullet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BulletField f;
    for (int i = 0; i < n; ++i) f.AddKinematicCapsule(FieldSpot(i, n, 1.5f));
    for (int s = 0; s < 10; ++s) f.world.stepSimulation(kStep, 0);
    for (auto _ : state) f.world.stepSimulation(kStep, 0);
    state.counters["bodies"] = n;
}

constexpr long kFieldSizes[] = {1000, 3000, 10000};

void Fields(benchmark::internal::Benchmark* b) {
    for (long n : kFieldSizes) b->Arg(n);
    b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(FallingBoxesLayer)->Arg(0)->Arg(1)->ArgName("listening")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(FallingBoxesBullet)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RestingBoxesLayer)->Apply(Fields);
BENCHMARK(RestingBoxesBullet)->Apply(Fields);
BENCHMARK(RestingBoxesLayersBullet)->Apply(Fields);
BENCHMARK(KinematicCapsulesLayer)->Apply(Fields);
BENCHMARK(KinematicCapsulesBullet)->Apply(Fields);
BENCHMARK(RaycastsLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(RaycastsBullet)->Unit(benchmark::kMillisecond);

}  // namespace

// How far the ray (within length) stays from the unit box or sphere at c: negative
// when it goes in. Convex along the ray, so a ternary search finds the least.
float Clearance(Vec3 origin, Vec3 dir, float length, Vec3 c, bool box) {
    auto gap = [&](float t) {
        Vec3 d = origin + dir * t - c;
        if (!box) return glm::length(d) - 0.5f;
        Vec3 outside = glm::max(glm::abs(d) - Vec3(0.5f), Vec3(0.0f));
        float in = std::max({std::abs(d.x), std::abs(d.y), std::abs(d.z)}) - 0.5f;
        return in > 0 ? glm::length(outside) : in;
    };
    float lo = 0, hi = length;
    for (int i = 0; i < 200; ++i) {
        float a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
        (gap(a) < gap(b) ? hi : lo) = gap(a) < gap(b) ? b : a;
    }
    return gap((lo + hi) / 2);
}

// The two sides of the ray-cast benchmark cast the same rays into the same colliders.
// Bullet's ray test against convex shapes (its default subsimplex convex cast) is
// approximate: it reports some rays that pass just outside a box or sphere as hits,
// sometimes far along the ray from the shape it names. The layer's answers are exact.
// Prints the counts and, for each ray they disagree on, how far the ray stays from the
// shape Bullet names.
void CompareRayCasts() {
    Engine engine;
    engine.log().Capture();
    PhysicsWorld& layer = engine.AddModule(std::make_unique<PhysicsWorld>(engine));
    auto scene = std::make_unique<Scene>(engine, "Field");
    std::vector<Vec3> spots;
    std::mt19937 gen(3);
    for (int i = 0; i < kColliders; ++i) {
        GameObject& o = scene->CreateObject("Thing");
        spots.push_back(ColliderSpot(gen));
        o.transform().SetPosition(spots.back());
        if (i % 2) o.AddComponent<BoxCollider>();
        else o.AddComponent<SphereCollider>();
    }
    engine.ReplaceScene(std::move(scene));
    engine.Frame(kStep);

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &config);
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    btSphereShape sphere(0.5f);
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    for (int i = 0; i < kColliders; ++i) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(i % 2 ? static_cast<btCollisionShape*>(&box) : &sphere);
        o->getWorldTransform().setOrigin(btVector3(spots[i].x, spots[i].y, spots[i].z));
        o->setUserIndex(i);
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
    world.updateAabbs();
    Rays rays;
    int layerHits = 0, bulletHits = 0, differ = 0;
    for (int i = 0; i < kRays; ++i) {
        RaycastHit hit;
        bool a = layer.Raycast(rays.origins[i], rays.directions[i], hit, 100);
        Vec3 o = rays.origins[i], e = o + rays.directions[i] * 100.0f;
        btVector3 from(o.x, o.y, o.z), to(e.x, e.y, e.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        bool b = cb.hasHit();
        layerHits += a;
        bulletHits += b;
        float da = a ? hit.distance : -1, db = b ? cb.m_closestHitFraction * 100 : -1;
        if (a == b && (!a || std::abs(da - db) < 0.05f)) continue;
        ++differ;
        std::printf("ray %d: the layer %s", i, a ? "hits at " : "misses");
        if (a) std::printf("%.3f", da);
        if (b) {
            int k = cb.m_collisionObject->getUserIndex();
            std::printf(", Bullet hits the %s %d at %.3f, which the ray passes %.4f outside\n", k % 2 ? "box" : "sphere",
                        k, db, Clearance(o, rays.directions[i], 100, spots[k], k % 2));
        } else {
            std::printf(", Bullet misses\n");
        }
    }
    std::printf("ray casts: the layer hits %d, Bullet %d; %d of %d rays differ\n\n", layerHits, bulletHits, differ,
                kRays);
    for (auto& obj : objects) world.removeCollisionObject(obj.get());
    engine.Shutdown();
}

int main(int argc, char** argv) {
    CompareRayCasts();
    return bench::RunWithRatios(argc, argv, [](const bench::RatioReporter& r) {
        r.PrintRatio("FallingBoxesLayer/listening:0", "FallingBoxesBullet");
        r.PrintRatio("FallingBoxesLayer/listening:1", "FallingBoxesBullet");
        for (long n : kFieldSizes) {
            r.PrintRatio("RestingBoxesLayer/" + std::to_string(n), "RestingBoxesBullet/" + std::to_string(n),
                         "(bound 1.25)");
            r.PrintRatio("RestingBoxesLayer/" + std::to_string(n), "RestingBoxesLayersBullet/" + std::to_string(n),
                         "(the layer's own work)");
        }
        for (long n : kFieldSizes)
            r.PrintRatio("KinematicCapsulesLayer/" + std::to_string(n), "KinematicCapsulesBullet/" + std::to_string(n),
                         "(bound 1.25)");
        r.PrintRatio("RaycastsLayer", "RaycastsBullet");
    });
}
