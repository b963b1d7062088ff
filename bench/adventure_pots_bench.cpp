// The adventure's pot field headless: the frame time with N butter pots pinned in place
// (each with its rigid body, trigger, mesh renderer and HitObject), beside the frame of
// the same field with no pots, and the heap allocations of steady frames with 1,000
// pots standing. It replaces the global operator new, so it is a program of its own.
//
//   sprout_adventure_pots_bench [--pots N] [benchmark options]
//
// BM_PotField runs the engine of a headless run; BM_PotFieldWithoutUi leaves UI routing
// out, whose pass over every object each frame is the part that grows faster than the
// number of pots. BM_PotFieldBullet steps the same bodies on stock Bullet alone (a pinned
// kinematic box and a trigger sphere a pot, as the physics world makes them), one physics
// step an iteration: what Bullet's own step costs and how it grows.
//
// --pots N times only the field of N pots (with the empty field beside it).
//
// After the runs a table sets each median frame beside the empty field's, and gives the
// growth from 1,000 to 10,000 pots beside the 10x that linear growth would be.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "adventure/hit_object.hpp"
#include "adventure/score_counter.hpp"
#include "app/all_types.hpp"
#include "app/command_line.hpp"
#include "app/headless_runner.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/media/mesh_renderer.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/settings/settings_module.hpp"
#include "platform/ui/text.hpp"

#include "ratio_report.hpp"
#include "support/counting_new.hpp"

namespace {

constexpr int kWarmUpFrames = 60;
constexpr int kCountedFrames = 100;
constexpr float kFrameTime = 1.0f / 60;

// The village's ground with N pots in rows 2 units apart, as in the village's market, and
// the score counter.
void BuildField(engine::Scene& s, int pots) {
    using namespace engine;
    GameObject& ground = s.CreateObject("Ground");
    ground.transform().SetPosition(Vec3(0, -0.5f, 0));
    ground.AddComponent<BoxCollider>().size = Vec3(400, 1, 400);
    GameObject& controller = s.CreateObject("GameController");
    controller.SetTag("GameController");
    GameObject& text = s.CreateObject("Collected");
    auto& counter = controller.AddComponent<game::ScoreCounter>();
    counter.collectedPotsText = text.AddComponent<Text>().refAs<Text>();
    counter.FinalScore = pots + 1;
    const int perRow = 100;
    for (int i = 0; i < pots; ++i) {
        GameObject& pot = s.CreateObject("Pot " + std::to_string(i + 1));
        pot.SetTag("Target");
        pot.transform().SetPosition(Vec3(2.0f * static_cast<float>(i % perRow) - 100, 0,
                                         2.0f * static_cast<float>(i / perRow)));
        pot.AddComponent<MeshRenderer>().mesh = MeshSource::Primitive(PrimitiveMesh::Cylinder);
        auto& box = pot.AddComponent<BoxCollider>();
        box.size = Vec3(0.6f, 0.8f, 0.6f);
        box.center = Vec3(0, 0.4f, 0);
        auto& rb = pot.AddComponent<RigidBody>();
        rb.isKinematic = true;
        rb.useGravity = false;
        pot.AddComponent<game::HitObject>().Score = 10;
        GameObject& reach = s.CreateObject("Reach", &pot.transform());
        reach.transform().SetLocalPosition(Vec3(0, 0.72f, 0));
        auto& trigger = reach.AddComponent<SphereCollider>();
        trigger.isTrigger = true;
        trigger.radius = 0.55f;
    }
}

// The engine `sprout --headless` runs; without UI routing when asked, to show what the
// pots and their bodies cost apart from the UI's pass over every object.
std::unique_ptr<engine::Engine> FieldEngine(int pots, bool withUi = true) {
    app::RegisterAllTypes();
    app::Options options;
    options.mode = app::Options::Mode::Headless;
    auto e = std::make_unique<engine::Engine>(0);
    e->log().Capture();
    if (withUi) {
        app::AddHeadlessModules(*e, options);
    } else {
        e->AddModule(std::make_unique<engine::Input>());
        e->AddModule(std::make_unique<engine::Screen>(1920, 1080));
        e->AddModule(std::make_unique<engine::SettingsModule>(engine::SettingsStore(e->log())));
        e->AddModule(std::make_unique<engine::PhysicsWorld>(*e));
    }
    auto scene = std::make_unique<engine::Scene>(*e, "Adventure");
    BuildField(*scene, pots);
    e->ReplaceScene(std::move(scene));
    for (int i = 0; i < kWarmUpFrames; ++i) e->Frame(kFrameTime);
    return e;
}

void BM_PotField(benchmark::State& state) {
    auto e = FieldEngine(static_cast<int>(state.range(0)));
    for (auto _ : state) e->Frame(kFrameTime);
    state.counters["pots"] = static_cast<double>(state.range(0));
}

void BM_PotFieldWithoutUi(benchmark::State& state) {
    auto e = FieldEngine(static_cast<int>(state.range(0)), false);
    for (auto _ : state) e->Frame(kFrameTime);
    state.counters["pots"] = static_cast<double>(state.range(0));
}

// The pots' bodies on stock Bullet, laid out and filtered as the physics world lays
// them out: a sleeping kinematic box a pot, a sleeping trigger sphere above it that meets
// neither its own pot nor the ground, and the ground.
struct BulletPotField {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(200, 0.5f, 200)};
    btBoxShape potShape{btVector3(0.3f, 0.4f, 0.3f)};
    btSphereShape reachShape{0.55f};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> pots;
    std::vector<std::unique_ptr<btCollisionObject>> reaches;

    explicit BulletPotField(int n) {
        world.setForceUpdateAllAabbs(false);
        ground.setCollisionShape(&groundShape);
        ground.getWorldTransform().setOrigin(btVector3(0, -0.5f, 0));
        world.addCollisionObject(&ground, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        ground.forceActivationState(ISLAND_SLEEPING);
        const int perRow = 100;
        for (int i = 0; i < n; ++i) {
            const btVector3 at(2.0f * static_cast<float>(i % perRow) - 100, 0, 2.0f * static_cast<float>(i / perRow));
            motions.push_back(std::make_unique<btDefaultMotionState>(
                btTransform(btQuaternion::getIdentity(), at + btVector3(0, 0.4f, 0))));
            btRigidBody::btRigidBodyConstructionInfo info(0, motions.back().get(), &potShape);
            pots.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody& pot = *pots.back();
            pot.setCollisionFlags(pot.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            world.addRigidBody(&pot, btBroadphaseProxy::KinematicFilter,
                               btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter ^
                                   btBroadphaseProxy::KinematicFilter ^ btBroadphaseProxy::SensorTrigger);
            reaches.push_back(std::make_unique<btCollisionObject>());
            btCollisionObject& reach = *reaches.back();
            reach.setCollisionShape(&reachShape);
            reach.getWorldTransform().setOrigin(at + btVector3(0, 0.72f, 0));
            reach.setCollisionFlags(reach.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addCollisionObject(&reach, btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::DefaultFilter);
            reach.forceActivationState(ISLAND_SLEEPING);
        }
    }
    ~BulletPotField() {
        for (auto& r : reaches) world.removeCollisionObject(r.get());
        for (auto& p : pots) world.removeRigidBody(p.get());
        world.removeCollisionObject(&ground);
    }
};

void BM_PotFieldBullet(benchmark::State& state) {
    auto field = std::make_unique<BulletPotField>(static_cast<int>(state.range(0)));
    for (int i = 0; i < kWarmUpFrames; ++i) field->world.stepSimulation(0.02f, 0);
    for (auto _ : state) field->world.stepSimulation(0.02f, 0);
    state.counters["pots"] = static_cast<double>(state.range(0));
    state.counters["pairs"] = field->broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
}

void CountAllocations(int pots) {
    auto e = FieldEngine(pots);
    const long n = sprout_test::AllocationCounter::Measure([&] {
        for (int i = 0; i < kCountedFrames; ++i) e->Frame(kFrameTime);
    });
    std::printf("pot field of %d pots standing: %ld allocations over %d frames (%.2f a frame)\n", pots, n,
                kCountedFrames, static_cast<double>(n) / kCountedFrames);
}

// The console's report, keeping the median frame of each run for the table.
class MedianTable : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
                medians_[run.run_name.function_name][std::atol(run.run_name.args.c_str())] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "min" && !run.error_occurred)
                fastest_[run.run_name.function_name][std::atol(run.run_name.args.c_str())] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintTable() const {
        for (const auto& [name, byPots] : medians_) {
            const auto empty = byPots.find(0);
            std::printf("\n%s: median frame, microseconds\n", name.c_str());
            std::printf("%8s %12s %14s %12s\n", "pots", "frame", "empty field", "difference");
            for (const auto& [pots, frame] : byPots) {
                if (empty == byPots.end()) {
                    std::printf("%8ld %12.2f\n", pots, frame);
                    continue;
                }
                std::printf("%8ld %12.2f %14.2f %12.2f\n", pots, frame, empty->second, frame - empty->second);
            }
            const double growth = Growth(byPots);
            if (growth < 0) continue;
            std::printf("growth from 1,000 to 10,000 pots: %.1fx beside 10x for linear growth (%s)\n", growth,
                        growth <= 10.5 ? "linear or better" : "worse than linear");
            // On a shared machine the fastest of the repetitions is the least disturbed.
            if (auto f = fastest_.find(name); f != fastest_.end() && Growth(f->second) >= 0)
                std::printf("growth between the fastest repetitions: %.1fx\n", Growth(f->second));
        }
    }

private:
    // The field's frame beyond the empty one at 10,000 pots over that at 1,000; -1 without them.
    static double Growth(const std::map<long, double>& byPots) {
        const auto empty = byPots.find(0), small = byPots.find(1000), large = byPots.find(10000);
        if (small == byPots.end() || large == byPots.end() || empty == byPots.end()) return -1;
        return (large->second - empty->second) / (small->second - empty->second);
    }

    std::map<std::string, std::map<long, double>> medians_;
    std::map<std::string, std::map<long, double>> fastest_;  // by the "min" statistic
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> sizes{0, 100, 1000, 3000, 10000};
    std::vector<char*> kept{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pots") == 0 && i + 1 < argc) {
            sizes = {0, std::atol(argv[++i])};
            continue;
        }
        kept.push_back(argv[i]);
    }
    CountAllocations(1000);
    for (auto* bm : {benchmark::RegisterBenchmark("BM_PotField", BM_PotField),
                     benchmark::RegisterBenchmark("BM_PotFieldWithoutUi", BM_PotFieldWithoutUi),
                     benchmark::RegisterBenchmark("BM_PotFieldBullet", BM_PotFieldBullet)}) {
        for (long n : sizes) bm->Arg(n);
        bench::WithMin(bm->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true)->MinTime(0.2));
    }
    int count = static_cast<int>(kept.size());
    benchmark::Initialize(&count, kept.data());
    MedianTable table;
    benchmark::RunSpecifiedBenchmarks(&table);
    table.PrintTable();
    benchmark::Shutdown();
    return 0;
}
