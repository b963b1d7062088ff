/*
 * Turns presses on the object into the IsPressing flag that on-foot movement polls, and makes the
 * canvas group fully transparent from press to release.
 */
#include "adventure/joystick_man.hpp"

#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/canvas_group.hpp"

namespace game {

SPROUT_REGISTER_TYPE(JoystickMan, engine::Component, "JoystickMan");

void JoystickMan::Describe(engine::TypeBuilder<JoystickMan>& type) {
    type.Field("IsPressing", &JoystickMan::IsPressing);
}

void JoystickMan::SetAlpha(float alpha) {
    // Without a canvas group the press still counts; just the fade is left out.
    if (auto* group = GetComponent<engine::CanvasGroup>()) group->alpha = alpha;
}

void JoystickMan::OnPointerDown(const engine::PointerEvent&) {
    IsPressing = true;
    SetAlpha(0);
}

void JoystickMan::OnPointerUp(const engine::PointerEvent&) {
    IsPressing = false;
    SetAlpha(1);
}

}  // namespace game
