#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

// The components one pass calls (physics steps, frame steps or late frame steps), in
// creation order. A component is on the list while it takes the pass: it joins when it
// starts (or its object becomes active, or it is enabled again) and leaves when it
// stops taking part, so a pass touches only the components it calls.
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

    // Calls hook(component) for each component on the list. lastMade: the order of the
    // last component made before the pass; those made during it wait.
    template <class Hook>
    void Run(Hook&& hook, std::uint64_t lastMade);

    // The components on the list now, in the order the next pass calls them.
    std::vector<Component*> Members() const;

private:
    struct Entry {
        std::uint64_t order;
        Component* component;  // null where the component left
    };
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

    void Settle();
    Entry* FindEntry(std::uint64_t order);
    // The components that joined during the pass ahead of it, up to `before` (exclusive).
    template <class Hook>
    void RunLate(std::uint64_t before, Hook& hook);
    void EndPass();

    int kind_;
    std::vector<Entry> entries_;  // sorted by order
    std::vector<Entry> joins_;    // joined since the list was last settled, in any order
    std::vector<Entry> late_;     // joined during the pass ahead of it, sorted
    std::vector<Entry> merged_;   // scratch of Settle
    std::size_t holes_ = 0;
    bool running_ = false;
    std::uint64_t reached_ = 0;      // order of the component being called
    std::uint64_t lastAtStart_ = 0;  // the order of the last component made before the pass
};

}  // namespace engine

#include "platform/core/component.hpp"

namespace engine {

template <class Hook>
void StepList::RunLate(std::uint64_t before, Hook& hook) {
    while (!late_.empty() && late_.front().order < before) {
        Entry e = late_.front();
        late_.erase(late_.begin());
        if (!e.component) continue;
        joins_.push_back(e);  // stays on the list after the pass
        e.component->joinSlot_[kind_] = static_cast<std::uint32_t>(joins_.size() - 1);
        reached_ = e.order;
        hook(*e.component);
    }
}

template <class Hook>
void StepList::Run(Hook&& hook, std::uint64_t lastMade) {
    Settle();
    running_ = true;
    lastAtStart_ = lastMade;
    // The list does not grow during the pass (joiners wait in late_ and joins_).
    const Entry* entries = entries_.data();
    const std::size_t n = entries_.size();
    // Components are spread over the heap: fetch ahead the two lines a step mostly
    // reads (the object's start and the derived class's first members).
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            const char* next = reinterpret_cast<const char*>(entries[i + kAhead].component);
            __builtin_prefetch(next);
            __builtin_prefetch(next + 64);
        }
        if (!late_.empty()) [[unlikely]]
            RunLate(entries[i].order, hook);
        reached_ = entries[i].order;
        if (Component* c = entries[i].component) hook(*c);
    }
    if (!late_.empty()) RunLate(lastAtStart_ + 1, hook);
    EndPass();
}

}  // namespace engine
