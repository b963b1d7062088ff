/*
 * Polls the on-screen stick on its own object each frame and passes the direction to either the
 * look or the walker, depending on joystickType. The partners are found by a scene search at the
 * start, or earlier if SetCursor is called first. Pressing and releasing change only the stick's
 * opacity, while SetCursor and UnlockCursor free the pointer and switch the walker's rigid body
 * between dynamic and kinematic.
 */
#include "explorer/joystick_movement.hpp"

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(JoystickMovement, engine::Component, "JoystickMovement");

void JoystickMovement::Describe(engine::TypeBuilder<JoystickMovement>& type) {
    type.Field("joystickType", &JoystickMovement::joystickType)
        .Field("joystick", &JoystickMovement::joystick)
        .Field("moveScript", &JoystickMovement::moveScript)
        .Field("lookScript", &JoystickMovement::lookScript)
        .Field("alphaValue", &JoystickMovement::alphaValue)
        .Op("SetCursor", &JoystickMovement::SetCursor)
        .Op("UnlockCursor", &JoystickMovement::UnlockCursor);
}

void JoystickMovement::FindPartners() {
    // Both partners are looked up for either stick type, because SetCursor needs the walker even
    // on a stick that feeds the look.
    moveScript = RefOf(scene().FindFirst<FirstPersonMovement>());
    lookScript = RefOf(scene().FindFirst<FirstPersonLook>());
}

void JoystickMovement::OnStart() {
    joystick = RefOf(GetComponent<Joystick>());
    alphaValue = RefOf(GetComponent<CanvasGroup>());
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
    // A centred stick is passed on too: a zero direction makes the walker clear its walk state and
    // lets the look's smoothed change run down.
    Vec2 dir = stick->RawInput();
    if (joystickType == JoystickType::Right) {
        if (FirstPersonLook* l = lookScript.get()) l->Look(dir);
    } else if (FirstPersonMovement* m = moveScript.get()) {
        m->Move(dir);
    }
}

void JoystickMovement::OnPointerDown(const PointerEvent&) {
    // Only the opacity changes, so the object stays active and OnFrame goes on feeding its partner
    // during the press.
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
    // The canMove argument affects only the rigid body; the walker's own canMove flag, which gates
    // Move, is left as it is.
    FirstPersonMovement* walker = moveScript.get();
    if (!walker) return;
    if (RigidBody* body = walker->GetComponent<RigidBody>()) body->isKinematic = !canMove;
}

void JoystickMovement::UnlockCursor() { SetCursor(false); }

}  // namespace game
