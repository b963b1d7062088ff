// The visualisation garden headless: heap allocations of its frames standing idle and
// walking with the move stick held, then the time of one frame beside an empty scene.
// It replaces the global operator new, so it is a program of its own.
//
//   sprout_viz_alloc_count [--backtrace N] [benchmark options]
//
// --backtrace N prints the call stacks of the first N allocations of the idle frames,
// then of the first N of the walking frames that do not go through the UI raycast.

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <benchmark/benchmark.h>

#include "app/all_types.hpp"
#include "app/command_line.hpp"
#include "app/headless_runner.hpp"
#include "app/ui_script_targets.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/input/stick_drivers.hpp"
#include "platform/scenefile/scene_file_source.hpp"

#include "support/counting_new.hpp"

namespace {

bool& gCounting = sprout_test::AllocationCounter::counting;
long& gAllocations = sprout_test::AllocationCounter::count;
int gBacktraces = 0;  // stacks still to print

const char* gSkipFrame = nullptr;  // stacks through a function with this mangled name are not printed

void Trace() {
    if (gBacktraces <= 0) return;
    sprout_test::AllocationCounter::paused = true;
    void* frames[24];
    int n = backtrace(frames, 24);
    // backtrace_symbols takes its memory from malloc, so it is not counted.
    char** names = backtrace_symbols(frames, n);
    bool skip = false;
    for (int i = 0; names && gSkipFrame && i < n; ++i) skip |= std::strstr(names[i], gSkipFrame) != nullptr;
    if (!skip) {
        --gBacktraces;
        std::fprintf(stderr, "--- allocation %ld\n", gAllocations);
        for (int i = 0; names && i < n; ++i) std::fprintf(stderr, "%s\n", names[i]);
    }
    std::free(names);
    sprout_test::AllocationCounter::paused = false;
}

}  // namespace

namespace {

constexpr int kWarmUpFrames = 120;
constexpr int kCountedFrames = 100;
constexpr float kFrameTime = 1.0f / 60;
constexpr const char* kMoveStick = "Manager/Canvas/Move Stick";

// A headless engine as `sprout --headless` builds it, in `scene` (empty: a scene with
// no objects).
std::unique_ptr<engine::Engine> HeadlessEngine(const std::string& scene) {
    app::RegisterAllTypes();
    app::AddUiScriptTargets();
    app::Options options;
    options.mode = app::Options::Mode::Headless;
    options.content = SPROUT_CONTENT_DIR;
    auto e = std::make_unique<engine::Engine>(0);
    e->log().Capture();
    app::AddHeadlessModules(*e, options);
    e->SetSceneSource(std::make_unique<engine::SceneFileSource>(*options.content, e->log()));
    if (scene.empty()) {
        e->ReplaceScene(std::make_unique<engine::Scene>(*e, "Empty"));
    } else if (!e->LoadNow(scene)) {
        std::fprintf(stderr, "error: scene '%s' did not load\n", scene.c_str());
        std::exit(1);
    }
    return e;
}

void HoldStick(engine::Engine& e, std::optional<engine::Vec2> deflection) {
    engine::GameObject* stick = e.scene().FindByPath(kMoveStick);
    std::string problem;
    if (!stick || !engine::StickDrivers::Global().Hold(e, *stick, deflection, problem)) {
        std::fprintf(stderr, "error: stick %s: %s\n", kMoveStick, stick ? problem.c_str() : "no such object");
        std::exit(1);
    }
}

long Count(engine::Engine& e, int frames) {
    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < frames; ++i) e.Frame(kFrameTime);
    gCounting = false;
    return gAllocations;
}

void CountAllocations(int backtraces) {
    auto e = HeadlessEngine("VizGarden");
    for (int i = 0; i < kWarmUpFrames; ++i) e->Frame(kFrameTime);
    gBacktraces = backtraces;
    long idle = Count(*e, kCountedFrames);
    gBacktraces = 0;
    // Walking: the stick held forward and a little right, warmed up first.
    HoldStick(*e, engine::Vec2(0.3f, 1.0f));
    for (int i = 0; i < 10; ++i) e->Frame(kFrameTime);
    // Idle frames show the UI raycast's stacks already; walking prints the others.
    engine::GameObject* player = e->scene().FindByPath("Player");
    const engine::Vec3 from = player ? player->transform().position() : engine::Vec3(0.0f);
    gBacktraces = backtraces;
    gSkipFrame = "UiSystem7Raycast";
    long walking = Count(*e, kCountedFrames);
    gBacktraces = 0;
    HoldStick(*e, std::nullopt);
    const engine::Vec3 to = player ? player->transform().position() : engine::Vec3(0.0f);
    std::printf("VizGarden idle:    %ld allocations over %d frames (%.2f a frame)\n", idle, kCountedFrames,
                static_cast<double>(idle) / kCountedFrames);
    std::printf("VizGarden walking: %ld allocations over %d frames (%.2f a frame), %.2f m walked\n", walking,
                kCountedFrames, static_cast<double>(walking) / kCountedFrames, glm::length(to - from));
}

void RunFrames(benchmark::State& state, const std::string& scene) {
    auto e = HeadlessEngine(scene);
    for (int i = 0; i < kWarmUpFrames; ++i) e->Frame(kFrameTime);
    for (auto _ : state) e->Frame(kFrameTime);
}

void BM_EmptySceneFrame(benchmark::State& state) { RunFrames(state, ""); }
void BM_VizGardenFrame(benchmark::State& state) { RunFrames(state, "VizGarden"); }
BENCHMARK(BM_EmptySceneFrame);
BENCHMARK(BM_VizGardenFrame);

}  // namespace

int main(int argc, char** argv) {
    int backtraces = 0;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--backtrace") == 0 && i + 1 < argc) {
            backtraces = std::atoi(argv[++i]);
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    sprout_test::AllocationCounter::onAllocation = &Trace;
    CountAllocations(backtraces);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
