/*
 * Polls the named input once a frame and runs the action list when it goes down.
 */
#include "platform/ui/key_events.hpp"

#include "platform/input/input.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(KeyEvents, Component, "KeyEvents");

void KeyEvents::Describe(TypeBuilder<KeyEvents>& type) {
    type.Field("key", &KeyEvents::key).Actions("onKeyDown", &KeyEvents::onKeyDown);
}

void KeyEvents::OnFrame() {
    const Input* input = Input::Of(engine());
    // Without an Input or with an empty key, nothing runs.
    if (input && !key.empty() && input->GetButtonDown(key)) onKeyDown.Invoke();
}

}  // namespace engine
