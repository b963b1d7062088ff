#pragma once

#include <functional>
#include <vector>

namespace game {

// Subscribers to connectivity changes, each called with the new verdict. Subscribing
// and unsubscribing are allowed at any time, also from inside a callback: one added
// then is first called at the next change, one removed then is not called again.
class ConnectivityListeners {
public:
    using Callback = std::function<void(bool)>;
    using Id = int;

    Id Add(Callback callback);
    void Remove(Id id);
    void Clear();
    bool empty() const;
    int count() const;

    void Invoke(bool connected);

private:
    struct Entry {
        Id id;
        Callback fn;
        bool removed = false;
    };
    std::vector<Entry> entries_;
    Id nextId_ = 1;
    int invoking_ = 0;
};

}  // namespace game
