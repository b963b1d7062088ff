#pragma once

// The workload the core benchmarks and the allocation count share: components that
// count in their frame step, and routines that wait one frame at a time.

#include <memory>
#include <string>

#include "platform/core/engine.hpp"

namespace bench {

class Counter : public engine::Component {
public:
    void OnFrame() override { ++count; }
    int count = 0;
};

inline engine::Routine EveryFrame(int& resumes) {
    for (;;) {
        co_await engine::NextFrame();
        ++resumes;
    }
}

// An engine whose scene holds `counters` objects with a Counter each, started.
inline std::unique_ptr<engine::Engine> EngineWith(int counters, float frameTime) {
    auto e = std::make_unique<engine::Engine>(1);
    e->log().Capture();
    auto scene = std::make_unique<engine::Scene>(*e, "Bench");
    for (int i = 0; i < counters; ++i) scene->CreateObject("Counter " + std::to_string(i)).AddComponent<Counter>();
    e->ReplaceScene(std::move(scene));
    e->Frame(frameTime);  // start steps
    return e;
}

}  // namespace bench
