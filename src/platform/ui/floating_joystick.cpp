/*
 * Shows a stick's background where a press lands and hides it again on release, through the hooks
 * that Joystick calls. Joystick measures the deflection right after OnPress, so the background
 * must be moved there.
 */
#include "platform/ui/floating_joystick.hpp"

#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(FloatingJoystick, Joystick, "FloatingJoystick");

void FloatingJoystick::OnCreate() {
    Joystick::OnCreate();
    // Hiding the stick's own object would take its press area away.
    if (GameObject* b = background.get(); b && b != &gameObject()) b->SetActive(false);
}

void FloatingJoystick::OnPress(Vec2 screen) {
    GameObject* b = background.get();
    if (!b || b == &gameObject() || !b->rect) return;
    Transform* parent = b->transform().parent();
    UiSystem* ui = UiSystem::Of(engine());
    if (!parent || !ui) return;
    GameObject& area = parent->gameObject();
    auto local = ui->layout().ScreenToLocal(engine(), area, screen);
    auto rect = ui->layout().LocalRect(engine(), area);
    if (!local || !rect) return;
    // With the press at (120, 80) and the anchor at (100, 100), this gives (20, -20).
    b->rect->anchoredPosition = *local - AnchorReference(*rect, *b->rect);
    b->SetActive(true);
}

void FloatingJoystick::OnHold() {
    if (GameObject* b = background.get(); b && b != &gameObject()) b->SetActive(true);
}

void FloatingJoystick::OnLetGo() {
    if (GameObject* b = background.get(); b && b != &gameObject()) b->SetActive(false);
}

}  // namespace engine
