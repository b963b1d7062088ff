#include "explorer/signal.hpp"

#include <algorithm>

namespace game {

Signal::ListenerId Signal::Add(std::function<void()> listener) {
    ListenerId id = nextId_++;
    if (!listener) return id;
    (raising_ > 0 ? added_ : entries_).push_back(Entry{id, std::move(listener)});
    return id;
}

void Signal::Remove(ListenerId id) {
    // A listener may be running right now: it is only marked, and dropped after the raise.
    for (Entry& e : entries_)
        if (e.id == id) e.removed = true;
    std::erase_if(added_, [id](const Entry& e) { return e.id == id; });
    if (raising_ == 0) Settle();
}

void Signal::RemoveAll() {
    for (Entry& e : entries_) e.removed = true;
    added_.clear();
    if (raising_ == 0) Settle();
}

bool Signal::hasListeners() const { return listenerCount() > 0; }

int Signal::listenerCount() const {
    auto live = std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; });
    return static_cast<int>(live + static_cast<std::ptrdiff_t>(added_.size()));
}

void Signal::Raise() {
    if (entries_.empty()) return;
    ++raising_;
    // entries_ does not grow while raising, so the running listener stays in place.
    for (std::size_t i = 0, n = entries_.size(); i < n; ++i)
        if (!entries_[i].removed) entries_[i].fn();
    --raising_;
    if (raising_ == 0) Settle();
}

void Signal::Settle() {
    std::erase_if(entries_, [](const Entry& e) { return e.removed; });
    for (Entry& e : added_) entries_.push_back(std::move(e));
    added_.clear();
}

}  // namespace game
