// What a steady frame costs per object, with the services of a headless run: scenes of
// N static mesh renderers (1,000 to 100,000) beside the empty scene, and N pinned
// kinematic bodies (a mesh renderer, a box collider and a body each), with and without a
// canvas. Nothing changes from frame to frame, so no service should do work per object:
// the per-object cost should stay flat (or fall) as N grows. The ratios after the table
// compare the per-object cost of the larger scenes with 1,000 objects.
//
//   sprout_bench_frame_cost [benchmark options]
//
// BM_PinnedBodies/3000 is the frame to profile for a walk over the scene:
//   perf record -g build/bench/sprout_bench_frame_cost --benchmark_filter='BM_PinnedBodies/3000'

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/all_types.hpp"
#include "app/command_line.hpp"
#include "app/headless_runner.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/mesh_renderer.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

#include "ratio_report.hpp"

namespace {

using namespace engine;

constexpr float kFrameTime = 1.0f / 60;
constexpr int kWarmUpFrames = 30;

Vec3 GridSpot(int i) { return Vec3(2.0f * static_cast<float>(i % 300), 0, 2.0f * static_cast<float>(i / 300)); }

// A canvas with a panel, a label and two images, as a game's HUD.
void AddCanvas(Scene& s) {
    GameObject& canvas = s.CreateObject("Canvas");
    canvas.rect.emplace();
    canvas.AddComponent<Canvas>();
    GameObject& panel = s.CreateObject("Panel", &canvas.transform());
    panel.rect.emplace();
    panel.rect->sizeDelta = Vec2(600, 200);
    panel.AddComponent<Image>();
    GameObject& label = s.CreateObject("Label", &panel.transform());
    label.rect.emplace();
    label.rect->sizeDelta = Vec2(500, 100);
    label.AddComponent<Text>().text = "Score 0";
    GameObject& icon = s.CreateObject("Icon", &panel.transform());
    icon.rect.emplace();
    icon.rect->sizeDelta = Vec2(80, 80);
    icon.AddComponent<Image>();
}

enum class Field { Renderers, PinnedBodies, PinnedBodiesWithCanvas };

std::unique_ptr<Engine> HeadlessEngine(Field field, int n) {
    app::RegisterAllTypes();
    app::Options options;
    options.mode = app::Options::Mode::Headless;
    auto e = std::make_unique<Engine>(0);
    e->log().Capture();
    app::AddHeadlessModules(*e, options);
    auto scene = std::make_unique<Scene>(*e, "Field");
    GameObject& camera = scene->CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform().SetPosition(Vec3(0, 10, -20));
    if (field == Field::PinnedBodiesWithCanvas) AddCanvas(*scene);
    for (int i = 0; i < n; ++i) {
        GameObject& o = scene->CreateObject("Object " + std::to_string(i));
        o.transform().SetPosition(GridSpot(i));
        o.AddComponent<MeshRenderer>().mesh = MeshSource::Primitive(PrimitiveMesh::Cube);
        if (field == Field::Renderers) continue;
        o.AddComponent<BoxCollider>();
        auto& rb = o.AddComponent<RigidBody>();
        rb.isKinematic = true;
        rb.useGravity = false;
    }
    e->ReplaceScene(std::move(scene));
    for (int i = 0; i < kWarmUpFrames; ++i) e->Frame(kFrameTime);
    return e;
}

void Run(benchmark::State& state, Field field) {
    const int n = static_cast<int>(state.range(0));
    auto e = HeadlessEngine(field, n);
    for (auto _ : state) e->Frame(kFrameTime);
    state.counters["objects"] = n;
    if (n > 0)
        state.counters["per_object"] = benchmark::Counter(
            static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_StaticRenderers(benchmark::State& state) { Run(state, Field::Renderers); }
void BM_PinnedBodies(benchmark::State& state) { Run(state, Field::PinnedBodies); }
void BM_PinnedBodiesWithCanvas(benchmark::State& state) { Run(state, Field::PinnedBodiesWithCanvas); }

BENCHMARK(BM_StaticRenderers)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PinnedBodies)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PinnedBodiesWithCanvas)->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

// Per-object cost of the larger scene over that of 1,000 objects.
void PerObjectRatio(const bench::RatioReporter& r, const std::string& name, long n) {
    double small = r.Seconds(name + "/1000"), large = r.Seconds(name + "/" + std::to_string(n));
    if (small <= 0 || large < 0) {
        std::printf("per-object ratio %s/%ld over /1000: not run\n", name.c_str(), n);
        return;
    }
    std::printf("per-object ratio %s/%ld over /1000: %.3f  (frame %.1f us against %.1f us)\n", name.c_str(), n,
                (large / static_cast<double>(n)) / (small / 1000.0), large * 1e6, small * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, [](const bench::RatioReporter& r) {
        r.PrintRatio("BM_StaticRenderers/1000", "BM_StaticRenderers/0", "(frame with 1,000 renderers over the empty one)");
        PerObjectRatio(r, "BM_StaticRenderers", 10000);
        PerObjectRatio(r, "BM_StaticRenderers", 100000);
        PerObjectRatio(r, "BM_PinnedBodies", 3000);
        PerObjectRatio(r, "BM_PinnedBodies", 10000);
        PerObjectRatio(r, "BM_PinnedBodiesWithCanvas", 3000);
        PerObjectRatio(r, "BM_PinnedBodiesWithCanvas", 10000);
        r.PrintRatio("BM_PinnedBodiesWithCanvas/3000", "BM_PinnedBodies/3000", "(what the canvas adds)");
    });
}
