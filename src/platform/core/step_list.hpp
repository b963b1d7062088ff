#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/component.hpp"

namespace engine {

// The components one pass calls (physics steps, frame steps or late frame steps), in
// creation order. A component is on the list while it takes the pass: it joins when it
// starts (or its object becomes active, or it is enabled again) and leaves when it
// stops taking part, so a pass touches only the components it calls.
//
// The pass walks an array of (component, runner) pairs: the runner of the component's
// own class calls its hook, and a run of components of one class is one loop with the
// hook's body in it. The creation orders the list is sorted by are kept apart, for
// joins and leaves.
//
// Changes between passes are merged when the next pass begins. During a pass, a
// component that leaves is not called any more, and one that joins is called in this
// pass when the pass has not reached its place yet; components made during the pass
// wait for the next one.
class StepList {
public:
    // kind: the list's index among a component's lists (see Component::kStepLists).
    explicit StepList(int kind) : kind_(kind) {}
    StepList(const StepList&) = delete;
    StepList& operator=(const StepList&) = delete;

    void Join(Component& c);
    void Leave(Component& c);
    void Clear();

    // Calls each component's hook. lastMade: the order of the last component made before
    // the pass; those made during it wait.
    void Run(std::uint64_t lastMade);

    // The components on the list now, in the order the next pass calls them.
    std::vector<Component*> Members() const;

private:
    using Step = StepPass::Step;
    struct Entry {
        std::uint64_t order;
        Step step;
    };
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
    Entry EntryOf(Component& c) const { return {c.order_, {&c, c.stepCalls_->runs[kind_]}}; }
    void Settle();
    // The place of `order` in the list: the first step whose order is not below it.
    std::size_t PlaceOf(std::uint64_t order) const;
    // The order of the component being called.
    std::uint64_t Reached() const;
    // Calls the components that joined during the pass ahead of it and come before the
    // step at `place` (the end of the list: all of them).
    void RunLate(std::size_t place);
    void EndPass();

    int kind_;
    std::vector<Step> steps_;            // sorted by order
    std::vector<std::uint64_t> orders_;  // the order of each step
    std::vector<Entry> joins_;           // joined since the list was last settled, in any order
    std::vector<Entry> late_;            // joined during the pass ahead of it, sorted
    std::vector<Entry> merged_;          // scratch of Settle
    std::size_t holes_ = 0;
    bool running_ = false;
    StepPass pass_;
    bool inLate_ = false;                // calling one of late_
    std::uint64_t lateReached_ = 0;      // its order
    std::uint64_t lastAtStart_ = 0;      // the order of the last component made before the pass
};

}  // namespace engine
