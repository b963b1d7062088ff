#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/scenefile/action_list.hpp"
#include "platform/ui/selectable.hpp"

namespace engine {

// Runs onClick, then the listeners added in code, when clicked while interactable.
class Button : public Selectable {
public:
    using ListenerId = int;

    ActionList onClick;

    ListenerId AddListener(std::function<void()> listener);
    void RemoveListener(ListenerId id);
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    // What a click does; nothing unless the button is active, enabled and interactable.
    void Press();

    void OnPointerClick(const PointerEvent&) override { Press(); }

    static void Describe(TypeBuilder<Button>& type);

private:
    std::vector<std::pair<ListenerId, std::function<void()>>> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace engine
