/*
 * Keeps components sorted by their order number in two parallel arrays, steps_ and orders_, and
 * runs their steps in that order. The arrays keep their layout during a pass: a leaver becomes a
 * hole, and a joiner waits in joins_, or in late_ if its turn in this pass is still to come.
 * Settle merges joins_ and drops the holes before the next pass.
 */
#include "platform/core/step_list.hpp"

#include <algorithm>

namespace engine {

namespace {
bool ByOrder(const auto& a, const auto& b) { return a.order < b.order; }
}  // namespace

std::size_t StepList::PlaceOf(std::uint64_t order) const {
    return static_cast<std::size_t>(std::lower_bound(orders_.begin(), orders_.end(), order) - orders_.begin());
}

std::uint64_t StepList::Reached() const {
    if (inLate_) return lateReached_;
    return pass_.cursor < orders_.size() ? orders_[pass_.cursor] : 0;
}

// Callers must pair this with Leave, as a component already waiting would be entered twice.
void StepList::Join(Component& c) {
    const std::size_t place = PlaceOf(c.order_);
    if (place < orders_.size() && orders_[place] == c.order_ && !steps_[place].component) {
        steps_[place].component = &c;  // back in its old place
        --holes_;
        return;
    }
    // Still ahead in this pass and made before it began. If the pass started with 20 as the last
    // number and has reached 8, a joiner numbered 12 is late, while 5 and 21 wait in joins_ for
    // the next pass.
    if (running_ && c.order_ > Reached() && c.order_ <= lastAtStart_) {
        const Entry e = EntryOf(c);
        late_.insert(std::upper_bound(late_.begin(), late_.end(), e, ByOrder<Entry, Entry>), e);
        c.joinSlot_[kind_] = kNoSlot;
        pass_.lateAt = std::min(pass_.lateAt, place);
        return;
    }
    joins_.push_back(EntryOf(c));
    c.joinSlot_[kind_] = static_cast<std::uint32_t>(joins_.size() - 1);
}

void StepList::Leave(Component& c) {
    const std::size_t place = PlaceOf(c.order_);
    if (place < orders_.size() && orders_[place] == c.order_ && steps_[place].component == &c) {
        steps_[place].component = nullptr;
        ++holes_;
        return;
    }
    // The slot may be left over from before a Settle, so it counts only if the entry there is this
    // component.
    const std::uint32_t slot = c.joinSlot_[kind_];
    if (slot < joins_.size() && joins_[slot].step.component == &c) {
        joins_[slot].step.component = nullptr;
        return;
    }
    for (Entry& e : late_)
        if (e.step.component == &c) e.step.component = nullptr;
}

void StepList::Clear() {
    steps_.clear();
    orders_.clear();
    joins_.clear();
    late_.clear();
    holes_ = 0;
    pass_ = {};
}

// Orders 2, 5 (a hole) and 9 with joiners 11 and 4 become 2, 4, 9, 11.
void StepList::Settle() {
    if (joins_.empty() && holes_ == 0) return;
    std::erase_if(joins_, [](const Entry& e) { return e.step.component == nullptr; });
    std::sort(joins_.begin(), joins_.end(), ByOrder<Entry, Entry>);
    merged_.clear();
    merged_.reserve(steps_.size() + joins_.size());
    auto j = joins_.begin();
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        if (!steps_[i].component) continue;
        for (; j != joins_.end() && j->order < orders_[i]; ++j) merged_.push_back(*j);
        merged_.push_back({orders_[i], steps_[i]});
    }
    merged_.insert(merged_.end(), j, joins_.end());
    steps_.resize(merged_.size());
    orders_.resize(merged_.size());
    for (std::size_t i = 0; i < merged_.size(); ++i) {
        steps_[i] = merged_[i].step;
        orders_[i] = merged_[i].order;
    }
    joins_.clear();
    holes_ = 0;
}

// Runs the late joiners that belong before place. With 6 and 12 waiting and order 10 at place, 6
// runs now and lateAt moves to where 12 belongs.
void StepList::RunLate(std::size_t place) {
    const std::uint64_t before = place < orders_.size() ? orders_[place] : lastAtStart_ + 1;
    inLate_ = true;
    while (!late_.empty() && late_.front().order < before) {
        // Copied and erased before it runs, because its step may insert into late_. For the same
        // reason the loop reads the front afresh each time.
        const Entry e = late_.front();
        late_.erase(late_.begin());
        if (!e.step.component) continue;
        // Filed in joins_ before the call, so that a Leave from inside the step finds it.
        joins_.push_back(e);  // stays on the list after the pass
        e.step.component->joinSlot_[kind_] = static_cast<std::uint32_t>(joins_.size() - 1);
        lateReached_ = e.order;
        // A runner on a one-step pass of its own: it calls this component only.
        StepPass one{&e.step, 1, 0, StepPass::kNoLate};
        e.step.run(one, 0);
    }
    inLate_ = false;
    pass_.lateAt = late_.empty() ? StepPass::kNoLate : PlaceOf(late_.front().order);
}

void StepList::Run(std::uint64_t lastMade) {
    Settle();
    running_ = true;
    lastAtStart_ = lastMade;
    // The array does not change during the pass but for steps that leave (joiners wait
    // in late_ and joins_).
    pass_ = {steps_.data(), steps_.size(), 0, StepPass::kNoLate};
    std::size_t i = 0;
    while (i < pass_.size) {
        if (i == pass_.lateAt) [[unlikely]]
            RunLate(i);
        // A runner may handle several steps and returns the index to go on from.
        i = pass_.steps[i].run(pass_, i);
    }
    // Joiners numbered after the last step on the list have no step to trigger them in the loop.
    if (!late_.empty()) RunLate(pass_.size);
    EndPass();
}

void StepList::EndPass() {
    running_ = false;
    late_.clear();
    pass_.lateAt = StepPass::kNoLate;
}

// Includes components still waiting in joins_ or late_, so the result is right between Settles and
// during a pass.
std::vector<Component*> StepList::Members() const {
    std::vector<Entry> all;
    for (std::size_t i = 0; i < steps_.size(); ++i)
        if (steps_[i].component) all.push_back({orders_[i], steps_[i]});
    for (const auto* list : {&joins_, &late_})
        for (const Entry& e : *list)
            if (e.step.component) all.push_back(e);
    std::sort(all.begin(), all.end(), ByOrder<Entry, Entry>);
    std::vector<Component*> out;
    for (const Entry& e : all) out.push_back(e.step.component);
    return out;
}

}  // namespace engine
