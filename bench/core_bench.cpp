// Cost of the frame loop: component steps against a plain loop of virtual calls, and
// resuming routines that wait one frame. The argument is the number of objects. The
// dispatch ratios (a frame of components over the plain loops) follow the table.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core_workload.hpp"
#include "ratio_report.hpp"
#include "platform/core/engine.hpp"

namespace {

using bench::Counter;
using bench::EveryFrame;

using engine::Component;
using engine::Engine;

constexpr int kObjects = 10000;
constexpr float kFrameTime = 1.0f / 60;

std::unique_ptr<Engine> EngineWith(int counters) { return bench::EngineWith(counters, kFrameTime); }
// Heap distance between consecutive components of a scene made object by object: each
// object brings its own allocations (the object, flags, lookup entries).
constexpr std::size_t kSceneObjectStride = 496;

// The baseline: objects behind a base pointer, one virtual call each.
class Steppable {
public:
    virtual ~Steppable() = default;
    virtual void Step() = 0;
};
class CountingSteppable : public Steppable {
public:
    void Step() override { ++count; }
    int count = 0;
};

// One frame with 10,000 started components that count in their frame step. The frame
// also runs their (empty) physics and late steps: about 0.83 physics steps per frame at 60 Hz.
void PerObject(benchmark::State& state, const char* name) {
    state.counters[name] = benchmark::Counter(static_cast<double>(state.range(0)),
                                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FrameOfComponents(benchmark::State& state) {
    auto e = EngineWith(static_cast<int>(state.range(0)));
    for (auto _ : state) e->Frame(kFrameTime);
    PerObject(state, "per_object");
}
BENCHMARK(BM_FrameOfComponents)->Arg(1000)->Arg(kObjects)->Unit(benchmark::kMicrosecond);

// The baseline: one virtual call per object, objects allocated back to back. The
// compiler sees every class behind Steppable here, so it turns the call into the
// increment itself: the loop is the cost of touching each object, with no call at all.
void VirtualCallLoop(benchmark::State& state, std::size_t gap) {
    std::vector<std::unique_ptr<Steppable>> objects;
    std::vector<std::unique_ptr<char[]>> spacers;
    for (int i = 0; i < state.range(0); ++i) {
        objects.push_back(std::make_unique<CountingSteppable>());
        if (gap) spacers.push_back(std::make_unique<char[]>(gap));
    }
    for (auto _ : state) {
        for (auto& o : objects) o->Step();
        benchmark::ClobberMemory();
    }
    PerObject(state, "per_object");
}
void BM_VirtualCallLoop(benchmark::State& state) { VirtualCallLoop(state, 0); }
BENCHMARK(BM_VirtualCallLoop)->Arg(1000)->Arg(kObjects)->Unit(benchmark::kMicrosecond);

// The same with the objects spread through the heap like the components of a scene.
void BM_VirtualCallLoopSpread(benchmark::State& state) {
    VirtualCallLoop(state, kSceneObjectStride - sizeof(CountingSteppable) - 16);
}
BENCHMARK(BM_VirtualCallLoopSpread)->Arg(1000)->Arg(kObjects)->Unit(benchmark::kMicrosecond);

// An empty scene: what a frame costs before any object takes part.
void BM_EmptyFrame(benchmark::State& state) {
    auto e = EngineWith(0);
    for (auto _ : state) e->Frame(kFrameTime);
}
BENCHMARK(BM_EmptyFrame);

// One frame resuming 10,000 routines that each wait for the next frame.
void BM_RoutinesWaitingOneFrame(benchmark::State& state) {
    auto e = EngineWith(0);
    Component& owner = e->scene().CreateObject("Owner").AddComponent<Component>();
    int resumes = 0;
    for (int i = 0; i < state.range(0); ++i) owner.StartRoutine(EveryFrame(resumes));
    e->Frame(kFrameTime);
    for (auto _ : state) e->Frame(kFrameTime);
    benchmark::DoNotOptimize(resumes);
    PerObject(state, "per_routine");
}
BENCHMARK(BM_RoutinesWaitingOneFrame)->Arg(kObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, [](const bench::RatioReporter& r) {
        for (int n : {1000, kObjects}) {
            std::string count = "/" + std::to_string(n);
            r.PrintRatio("BM_FrameOfComponents" + count, "BM_VirtualCallLoop" + count, "(bound 3)");
            r.PrintRatio("BM_FrameOfComponents" + count, "BM_VirtualCallLoopSpread" + count);
        }
    });
}
