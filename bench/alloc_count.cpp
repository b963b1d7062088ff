// Counts heap allocations of steady-state frames. It replaces the global operator new,
// so it is a program of its own. Exits with 1 when a steady-state frame allocates.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "platform/core/engine.hpp"

namespace {

bool gCounting = false;
long gAllocations = 0;

void* Allocate(std::size_t size) {
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (gCounting) ++gAllocations;
    auto a = static_cast<std::size_t>(align);
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using engine::Component;
using engine::Engine;
using engine::NextFrame;
using engine::Routine;
using engine::Scene;

constexpr int kObjects = 10000;
constexpr int kWarmUpFrames = 10;
constexpr int kCountedFrames = 100;
constexpr float kFrameTime = 1.0f / 60;

class Counter : public Component {
public:
    void OnFrame() override { ++count; }
    int count = 0;
};

Routine EveryFrame(int& resumes) {
    for (;;) {
        co_await NextFrame();
        ++resumes;
    }
}

std::unique_ptr<Engine> EngineWith(int counters) {
    auto e = std::make_unique<Engine>(1);
    e->log().Capture();
    auto scene = std::make_unique<Scene>(*e, "Count");
    for (int i = 0; i < counters; ++i) scene->CreateObject("Counter " + std::to_string(i)).AddComponent<Counter>();
    e->ReplaceScene(std::move(scene));
    return e;
}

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
        ok &= gAllocations > 0;
    }
    {
        auto e = EngineWith(kObjects);
        ok &= Report("10000 components with a frame step:", CountFrames(*e));
    }
    {
        auto e = EngineWith(0);
        Component& owner = e->scene().CreateObject("Owner").AddComponent<Component>();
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
