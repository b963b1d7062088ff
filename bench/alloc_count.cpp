// Counts heap allocations of steady-state frames. It replaces the global operator new,
// so it is a program of its own. Exits with 1 when a steady-state frame allocates.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "platform/core/engine.hpp"

#include "core_workload.hpp"
#include "support/counting_new.hpp"

namespace {
// Each block in main builds an engine of its own, fills it with components, waiting routines or
// both, and passes it to CountFrames, whose total Report prints and turns into a pass flag. The
// counting switch and the total are shared static state, so each measurement zeroes the total
// before switching on and switches off before reading it.
bool& gCounting = sprout_test::AllocationCounter::counting;
long& gAllocations = sprout_test::AllocationCounter::count;
}  // namespace

namespace {

using engine::Component;
using engine::Engine;

constexpr int kObjects = 10000;
constexpr int kWarmUpFrames = 10;
constexpr int kCountedFrames = 100;
constexpr float kFrameTime = 1.0f / 60;

using bench::Counter;
using bench::EveryFrame;
std::unique_ptr<Engine> EngineWith(int counters) { return bench::EngineWith(counters, kFrameTime); }

// The warm-up frames run before the total is zeroed, so allocations made only while the scene
// settles stay out of the result.
long CountFrames(Engine& e) {
    for (int i = 0; i < kWarmUpFrames; ++i) e.Frame(kFrameTime);
    gAllocations = 0;
    gCounting = true;
    for (int i = 0; i < kCountedFrames; ++i) e.Frame(kFrameTime);
    gCounting = false;
    return gAllocations;
}

bool Report(const char* what, long allocations) {
    std::printf("%-44s %ld allocations over %d frames\n", what, allocations, kCountedFrames);
    return allocations == 0;
}

}  // namespace

int main() {
    bool ok = true;
    {
        // Shows the counting works: making an object allocates.
        auto e = EngineWith(0);
        gAllocations = 0;
        gCounting = true;
        e->scene().CreateObject("One").AddComponent<Counter>();
        gCounting = false;
        std::printf("%-44s %ld allocations\n", "one new object (for comparison):", gAllocations);
        // Guards the zeros expected below: if counting did not work, they would pass without
        // meaning anything.
        ok &= gAllocations > 0;
    }
    {
        auto e = EngineWith(kObjects);
        // The compound assignment does not short-circuit, so the later scenes are still measured
        // after one fails.
        ok &= Report("10000 components with a frame step:", CountFrames(*e));
    }
    {
        auto e = EngineWith(0);
        Component& owner = e->scene().CreateObject("Owner").AddComponent<Component>();
        // Every routine holds a reference to this int, so it has to outlive the last frame run.
        int resumes = 0;
        for (int i = 0; i < kObjects; ++i) owner.StartRoutine(EveryFrame(resumes));
        ok &= Report("10000 routines waiting one frame:", CountFrames(*e));
    }
    {
        auto e = EngineWith(kObjects);
        Component& owner = e->scene().CreateObject("Owner").AddComponent<Component>();
        int resumes = 0;
        for (int i = 0; i < kObjects; ++i) owner.StartRoutine(EveryFrame(resumes));
        ok &= Report("both at once:", CountFrames(*e));
    }
    return ok ? 0 : 1;
}
