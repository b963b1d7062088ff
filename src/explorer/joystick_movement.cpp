#include "explorer/joystick_movement.hpp"

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/rigid_body.hpp"

namespace game {

using namespace engine;

namespace {
template <class T>
Ref<T> RefTo(T* t) {
    return t ? t->template refAs<T>() : Ref<T>();
}
}  // namespace

void JoystickMovement::FindPartners() {
    moveScript = RefTo(scene().FindFirst<FirstPersonMovement>());
    lookScript = RefTo(scene().FindFirst<FirstPersonLook>());
}

void JoystickMovement::OnStart() {
    joystick = RefTo(GetComponent<Joystick>());
    alphaValue = RefTo(GetComponent<CanvasGroup>());
    FindPartners();

    const std::string where = "JoystickMovement on '" + gameObject().path() + "': ";
    if (!joystick) engine().log().Error(where + "no on-screen stick on the object; it feeds nothing");
    if (joystickType == JoystickType::Right && !lookScript)
        engine().log().Error(where + "the scene has no FirstPersonLook to turn");
    if (joystickType != JoystickType::Right && !moveScript)
        engine().log().Error(where + "the scene has no FirstPersonMovement to walk");
}

void JoystickMovement::OnFrame() {
    Joystick* stick = joystick.get();
    if (!stick) return;
    Vec2 dir = stick->RawInput();
    if (joystickType == JoystickType::Right) {
        if (FirstPersonLook* l = lookScript.get()) l->Look(dir);
    } else if (FirstPersonMovement* m = moveScript.get()) {
        m->Move(dir);
    }
}

void JoystickMovement::OnPointerDown(const PointerEvent&) {
    if (CanvasGroup* g = alphaValue.get()) g->SetAlpha(0);
}

void JoystickMovement::OnPointerUp(const PointerEvent&) {
    if (CanvasGroup* g = alphaValue.get()) g->SetAlpha(1);
}

void JoystickMovement::SetCursor(bool canMove) {
    if (Input* input = Input::Of(engine())) {
        input->lockMode = PointerLockMode::None;
        input->pointerVisible = true;
    }
    // The visualisation manager may call this before this bridge's start step.
    if (!moveScript) FindPartners();
    FirstPersonMovement* walker = moveScript.get();
    if (!walker) return;
    if (RigidBody* body = walker->GetComponent<RigidBody>()) body->isKinematic = !canMove;
}

void JoystickMovement::UnlockCursor() { SetCursor(false); }

}  // namespace game
