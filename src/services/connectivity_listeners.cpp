/*
 * Keeps callbacks in the order they were added and calls them with a bool. While an Invoke runs,
 * removal only marks an entry, so the loop's indexes stay valid; marked entries are erased when
 * the outermost call ends.
 */
#include "services/connectivity_listeners.hpp"

#include <algorithm>

namespace game {

ConnectivityListeners::Id ConnectivityListeners::Add(Callback callback) {
    const Id id = nextId_++;
    entries_.push_back({id, std::move(callback)});
    return id;
}

void ConnectivityListeners::Remove(Id id) {
    for (Entry& e : entries_)
        if (e.id == id) e.removed = true;
    if (invoking_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

void ConnectivityListeners::Clear() {
    for (Entry& e : entries_) e.removed = true;
    if (invoking_ == 0) entries_.clear();
}

bool ConnectivityListeners::empty() const { return count() == 0; }

int ConnectivityListeners::count() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

void ConnectivityListeners::Invoke(bool connected) {
    ++invoking_;
    // Callbacks added meanwhile sit past `n` and wait for the next change.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (entries_[i].removed) continue;
        Callback fn = entries_[i].fn;  // the entry may move if a callback subscribes
        fn(connected);
    }
    // If a callback calls Invoke again, the depth falls from 2 to 1 to 0 and only the last step
    // erases, so the outer loop's n stays within the list.
    if (--invoking_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

}  // namespace game
