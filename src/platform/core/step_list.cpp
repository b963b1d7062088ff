#include "platform/core/step_list.hpp"

#include <algorithm>

namespace engine {

StepList::Entry* StepList::FindEntry(std::uint64_t order) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), order,
                               [](const Entry& e, std::uint64_t o) { return e.order < o; });
    return it != entries_.end() && it->order == order ? &*it : nullptr;
}

void StepList::Join(Component& c) {
    if (Entry* e = FindEntry(c.order_); e && !e->component) {
        e->component = &c;  // back in its old place
        --holes_;
        return;
    }
    if (running_ && c.order_ > reached_ && c.order_ <= lastAtStart_) {
        Entry e{c.order_, &c};
        late_.insert(std::upper_bound(late_.begin(), late_.end(), e,
                                      [](const Entry& a, const Entry& b) { return a.order < b.order; }),
                     e);
        c.joinSlot_[kind_] = kNoSlot;
        return;
    }
    joins_.push_back({c.order_, &c});
    c.joinSlot_[kind_] = static_cast<std::uint32_t>(joins_.size() - 1);
}

void StepList::Leave(Component& c) {
    if (Entry* e = FindEntry(c.order_); e && e->component == &c) {
        e->component = nullptr;
        ++holes_;
        return;
    }
    std::uint32_t slot = c.joinSlot_[kind_];
    if (slot < joins_.size() && joins_[slot].component == &c) {
        joins_[slot].component = nullptr;
        return;
    }
    for (Entry& e : late_)
        if (e.component == &c) e.component = nullptr;
}

void StepList::Clear() {
    entries_.clear();
    joins_.clear();
    late_.clear();
    holes_ = 0;
}

void StepList::Settle() {
    if (joins_.empty() && holes_ == 0) return;
    auto byOrder = [](const Entry& a, const Entry& b) { return a.order < b.order; };
    std::erase_if(joins_, [](const Entry& e) { return e.component == nullptr; });
    std::sort(joins_.begin(), joins_.end(), byOrder);
    merged_.clear();
    merged_.reserve(entries_.size() + joins_.size());
    auto j = joins_.begin();
    for (const Entry& e : entries_) {
        if (!e.component) continue;
        for (; j != joins_.end() && j->order < e.order; ++j) merged_.push_back(*j);
        merged_.push_back(e);
    }
    merged_.insert(merged_.end(), j, joins_.end());
    entries_.swap(merged_);
    joins_.clear();
    holes_ = 0;
}

void StepList::EndPass() {
    running_ = false;
    late_.clear();
}

std::vector<Component*> StepList::Members() const {
    std::vector<Component*> out;
    auto byOrder = [](const Entry& a, const Entry& b) { return a.order < b.order; };
    std::vector<Entry> all;
    for (const auto* list : {&entries_, &joins_, &late_})
        for (const Entry& e : *list)
            if (e.component) all.push_back(e);
    std::sort(all.begin(), all.end(), byOrder);
    for (const Entry& e : all) out.push_back(e.component);
    return out;
}

}  // namespace engine
