// The shooting games' frame cost: a first-person range with a field of 100 fruit
// targets, standing idle with a bullet waiting, against the same range with a volley of
// 1,000 bullets in flight that knock the fruits down. Both run the whole frame (game,
// physics with its contact events, removals) headless.

#include <benchmark/benchmark.h>

#include <memory>

#include "minigames/fps_shooter_manager.hpp"
#include "minigames/shooter_fruit.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/media/particle_burst.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "viz/level.hpp"

namespace {

using namespace engine;

constexpr int kTargetSide = 10;  // a 10 x 10 field of targets
constexpr int kVolley = 1000;
constexpr int kVolleyFrames = 90;  // the volley's flight, hits and falls: 1.5 s
constexpr float kFrameTime = 1.0f / 60;

// Fires from code: the benchmark makes a volley without waiting for reloads.
class Range : public game::FPSShooterManager {
public:
    using FPSShooterManager::Play;
    void FireOne(Vec3 force) {
        if (!bullet.get()) CreateNewBullet();
        Shoot(force);
        CancelScheduled("CreateNewBullet");
    }
    void Reload() { CreateNewBullet(); }
};

struct Field {
    std::unique_ptr<Engine> engine;
    Range* game = nullptr;
    Transform* camera = nullptr;
};

Field MakeField() {
    engine::RegisterQueuedTypes();
    Field f;
    f.engine = std::make_unique<Engine>(1);
    Engine& e = *f.engine;
    e.log().Capture();
    e.AddModule(std::make_unique<Screen>(1920, 1080));
    e.AddModule(std::make_unique<Input>());
    e.AddModule(std::make_unique<PhysicsWorld>(e));
    auto scene = std::make_unique<Scene>(e, "Range");
    Scene& s = *scene;
    GameObject& ground = s.CreateObject("Ground");
    ground.transform().SetPosition(Vec3(0, -0.5f, 0));
    ground.AddComponent<BoxCollider>().size = Vec3(200, 1, 200);
    GameObject& eye = s.CreateObject("Camera");
    eye.SetTag("MainCamera");
    eye.transform().SetPosition(Vec3(0, 1.6f, 0));
    eye.AddComponent<Camera>();
    f.camera = &eye.transform();

    GameObject& bullet = s.CreateTemplateObject("Bullet");
    bullet.SetTag("Bullet");
    bullet.AddComponent<SphereCollider>().radius = 0.08f;
    bullet.AddComponent<RigidBody>().mass = 0.05f;
    s.AddTemplate("Bullet", bullet);
    GameObject& juice = s.CreateTemplateObject("Juice");
    juice.AddComponent<ParticleBurst>().duration = 0.5f;
    s.AddTemplate("Juice", juice);

    GameObject& owner = s.CreateObject("Targets");
    Range& game = owner.AddComponent<Range>();
    game.gameName = "Targets";
    game.bulletTemplate = bullet.ref();
    GameObject& spawn = s.CreateObject("Spawn", &owner.transform());
    spawn.transform().SetLocalPosition(Vec3(0.2f, -0.25f, 0.6f));
    game.bulletSpawn = spawn.ref();
    game.power = Vec2(0, 30);
    game.newBulletDelay = 0.2f;
    game.bulletLifetime = 5;
    game.rotSpeed = 2;
    game.fallSpread = 1;
    game.rotateSpread = 5;
    game.gameCanvas = s.CreateObject("Canvas").ref();
    game.winCanvas = s.CreateObject("Win").ref();
    game::Level& level = owner.AddComponent<game::Level>();
    level.number = 1;
    for (int i = 0; i < kTargetSide; ++i)
        for (int j = 0; j < kTargetSide; ++j) {
            GameObject& t = s.CreateObject("Target");
            t.transform().SetPosition(Vec3(-6.75f + 1.5f * static_cast<float>(i), 0.8f + 0.9f * static_cast<float>(j), 15));
            t.transform().SetLocalScale(Vec3(0.55f));
            t.AddComponent<SphereCollider>().radius = 0.6f;
            auto& body = t.AddComponent<RigidBody>();
            body.mass = 0.2f;
            body.isKinematic = true;
            auto& fruit = t.AddComponent<game::ShooterFruit>();
            fruit.FPS = true;
            fruit.Particles = juice.ref();
            level.objects.push_back(t.ref());
        }
    e.ReplaceScene(std::move(scene));
    e.Frame(kFrameTime);
    game.Play(1);
    f.game = &game;
    for (int i = 0; i < 30; ++i) e.Frame(kFrameTime);
    return f;
}

// A frame of the range at rest: the targets hang, a bullet waits and turns.
void BM_RangeIdleFrame(benchmark::State& state) {
    Field f = MakeField();
    for (auto _ : state) f.engine->Frame(kFrameTime);
    state.counters["targets"] = kTargetSide * kTargetSide;
}

// Frames of the range with 1,000 bullets fired into the field at once, from a wall of
// launch points a metre ahead (40 x 25, 0.3 m apart, so they do not start inside one
// another); each iteration plays the level again, fires the volley (not timed) and times
// its frames.
void BM_RangeVolleyFrames(benchmark::State& state) {
    Field f = MakeField();
    Random scatter(5);
    long hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.game->Reset();
        f.game->Play(1);
        f.engine->Frame(kFrameTime);
        Transform& spawn = f.game->bulletSpawn.get()->transform();
        const Vec3 rest = spawn.localPosition();
        for (int i = 0; i < kVolley; ++i) {
            const Vec3 from(-5.85f + 0.3f * static_cast<float>(i % 40), -1.5f + 0.3f * static_cast<float>(i / 40), 1);
            spawn.SetLocalPosition(from);
            // Towards a point of the field, 15 m ahead, 15 m wide and 9 m high.
            const Vec3 at(scatter.Range(-7.5f, 7.5f), scatter.Range(-0.8f, 8.2f), 15);
            f.game->FireOne(glm::normalize(at - (from + Vec3(0, 1.6f, 0))) * 30.0f);
        }
        spawn.SetLocalPosition(rest);
        f.game->Reload();
        state.ResumeTiming();
        for (int i = 0; i < kVolleyFrames; ++i) f.engine->Frame(kFrameTime);
        state.PauseTiming();
        hits = 0;
        for (const auto& t : f.game->currentLevel.get()->objects) hits += t.get()->GetComponent<game::ShooterFruit>()->hit;
        // The volley's bullets go before the next one.
        for (GameObject* b : f.engine->scene().FindAllWithTag("Bullet"))
            if (b->transform().parent() == nullptr) f.engine->scene().Remove(*b);
        f.engine->Frame(kFrameTime);
        state.ResumeTiming();
    }
    state.counters["bullets"] = kVolley;
    state.counters["targets hit"] = static_cast<double>(hits);
    // Seconds per frame of the volley, comparable with the idle frame's time.
    state.counters["per frame"] =
        benchmark::Counter(static_cast<double>(kVolleyFrames), benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
}

BENCHMARK(BM_RangeIdleFrame);
BENCHMARK(BM_RangeVolleyFrames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
