#include "platform/ui/key_events.hpp"

#include "platform/input/input.hpp"

namespace engine {

void KeyEvents::OnFrame() {
    const Input* input = Input::Of(engine());
    if (input && !key.empty() && input->GetButtonDown(key)) onKeyDown.Invoke();
}

}  // namespace engine
