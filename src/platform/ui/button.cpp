/*
 * Keeps code listeners under increasing ids; Press checks the button's state, then invokes onClick
 * before them.
 */
#include "platform/ui/button.hpp"

#include "platform/scenefile/type_registration.hpp"

#include <algorithm>

namespace engine {

SPROUT_REGISTER_TYPE(Button, Selectable, "Button");

void Button::Describe(TypeBuilder<Button>& type) {
    type.Actions("onClick", &Button::onClick)
        .Op("Press", &Button::Press);
}

Button::ListenerId Button::AddListener(std::function<void()> listener) {
    // An empty function would throw when called. Real ids start at 1, so passing the returned 0 to
    // RemoveListener matches nothing.
    if (!listener) return 0;
    ListenerId id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Button::RemoveListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
    // A listener may add or remove listeners, or remove the button: run a copy.
    auto run = listeners_;
    for (const auto& [id, listener] : run) listener();
}

}  // namespace engine
