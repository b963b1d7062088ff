#pragma once

#include <functional>
#include <vector>

namespace game {

// An event without arguments. Listeners may subscribe and unsubscribe at any time, also
// from inside a listener while it is being raised: a listener added then is first called
// at the next raise, one removed then is not called again.
class Signal {
public:
    using ListenerId = int;

    ListenerId Add(std::function<void()> listener);
    void Remove(ListenerId id);
    void RemoveAll();
    bool hasListeners() const;
    int listenerCount() const;

    // Calls every listener in the order they were added.
    void Raise();

private:
    struct Entry {
        ListenerId id;
        std::function<void()> fn;
        bool removed = false;
    };
    void Settle();

    std::vector<Entry> entries_;
    std::vector<Entry> added_;  // subscribed during a raise
    ListenerId nextId_ = 1;
    int raising_ = 0;
};

}  // namespace game
