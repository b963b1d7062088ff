#pragma once

#include <cstddef>

namespace engine {

class Component;
struct StepPass;

// Calls the steps of one class from step `i` of a pass on, while the steps are of that
// class (and nothing waits to be called before the next one); gives the step after.
using StepRunner = std::size_t (*)(StepPass& pass, std::size_t i);

// A class's runners for the physics step, frame and late frame passes.
struct StepCalls {
    StepRunner runs[3];
};

// One pass over a step list (see step_list.hpp), as the runners see it.
struct StepPass {
    struct Step {
        Component* component;  // null where the component left during the pass
        StepRunner run;
    };
    static constexpr std::size_t kNoLate = ~std::size_t{0};

    const Step* steps = nullptr;  // fixed for the pass
    std::size_t size = 0;
    std::size_t cursor = 0;       // the step being called
    std::size_t lateAt = kNoLate; // components that joined during the pass wait before this step
};

// The runner of a hook: Call is a stateless callable that calls it on a component, and
// can ask for a component's memory ahead of its turn (Call::Ahead). A run of components of
// one class is one loop with the hook's body in it, and each component is still looked
// at only when its turn comes, so one that leaves is never called.
template <class Call>
std::size_t RunSteps(StepPass& pass, std::size_t i) {
    // For a class that asks for it (see StepCallsOf): components lie anywhere in the
    // pool, so the one some turns on is asked for now, and what the one nearer reads of
    // other objects.
    constexpr std::size_t kAhead = 8, kNear = 4;
    do {
        pass.cursor = i;
        if constexpr (Call::kPrefetches) {
            if (i + kAhead < pass.size) {
                if (Component* ahead = pass.steps[i + kAhead].component) Call::Ahead(*ahead);
                // Only a component of this run is read as one of its class.
                const StepPass::Step& near = pass.steps[i + kNear];
                if (near.component && near.run == &RunSteps<Call>) Call::Near(*near.component);
            }
        }
        if (Component* c = pass.steps[i].component) Call{}(*c);
        ++i;
    } while (i < pass.size && pass.steps[i].run == &RunSteps<Call> && i != pass.lateAt);
    return i;
}

// Asks for the memory of an object of `size` bytes at p (up to four cache lines).
inline void PrefetchObject(const void* p, std::size_t size) {
    const auto* at = static_cast<const char*>(p);
    for (std::size_t offset = 0; offset < size && offset < 256; offset += 64) __builtin_prefetch(at + offset);
}

}  // namespace engine
