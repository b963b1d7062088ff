/*
 * Moves the body by stick input, tells the character model whether it is walking, and can put the
 * body back where it started. The start step records the pose and hangs the model under the body's
 * second child, after which moving the body carries the model along. Reset restores the recorded
 * pose and then has the look on the first child start over, so the order of the body's children
 * matters to both.
 */
#include "explorer/first_person_movement.hpp"

#include <cmath>

#include "explorer/first_person_look.hpp"
#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(FirstPersonMovement, engine::Component, "FirstPersonMovement");

void FirstPersonMovement::Describe(engine::TypeBuilder<FirstPersonMovement>& type) {
    type.Field("speed", &FirstPersonMovement::speed)
        .Field("canMove", &FirstPersonMovement::canMove)
        .Field("character", &FirstPersonMovement::character)
        .Field("startPos", &FirstPersonMovement::startPos)
        .Field("startRot", &FirstPersonMovement::startRot)
        .Field("cameraStartRot", &FirstPersonMovement::cameraStartRot)
        .Op("Reset", &FirstPersonMovement::Reset);
}

namespace {
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

Transform* FirstPersonMovement::view() const { return transform().GetChild(0); }

FirstPersonLook* FirstPersonMovement::look() const {
    Transform* v = view();
    return v ? v->gameObject().GetComponent<FirstPersonLook>() : nullptr;
}

void FirstPersonMovement::RecordStart() {
    startPos = transform().localPosition();
    startRot = transform().localRotation();
    // Without a view object cameraStartRot keeps its earlier value, and Reset skips the view as
    // well.
    if (Transform* v = view()) cameraStartRot = v->localRotation();
}

void FirstPersonMovement::OnStart() {
    RecordStart();
    if (!view())
        engine().log().Error("FirstPersonMovement on '" + gameObject().path() +
                             "': the body has no view object (first child)");

    ThirdPersonCharacter* found = scene().FindFirst<ThirdPersonCharacter>();
    character = engine::RefOf(found);
    // A scene without a character is accepted silently: the body still walks, and Move skips the
    // animation.
    if (!found) return;
    Transform* holder = transform().GetChild(1);
    if (!holder) {
        engine().log().Error("FirstPersonMovement on '" + gameObject().path() +
                             "': the body has no character holder (second child); the character stays where it is");
        return;
    }
    // From now on the model moves and turns with the body.
    found->transform().SetParent(holder, true);
}

void FirstPersonMovement::Move(Vec2 dir) {
    if (!canMove) return;
    if (!Finite(dir)) dir = Vec2(0.0f);
    // At speed 4 and a frame time of 0.02 s, full deflection moves the body 0.08 units in this
    // call.
    float step = speed * engine().time().deltaTime();
    transform().Translate(Vec3(dir.x * step, 0.0f, dir.y * step));
    // The squared length is compared, so walking starts at a deflection of about 0.32: 0.3 gives
    // 0.09 and stays idle, 0.4 gives 0.16 and walks. The body moves in both cases.
    if (ThirdPersonCharacter* c = character.get()) c->SetWalk(glm::dot(dir, dir) > 0.1f);
}

void FirstPersonMovement::Reset() {
    // Before the start step the current pose is the start pose.
    if (!wasStarted()) RecordStart();
    transform().SetLocalPosition(startPos);
    transform().SetLocalRotation(startRot);
    if (Transform* v = view()) v->SetLocalRotation(cameraStartRot);
    // Look rebuilds the rotations from its stored angles, so without this its next call would turn
    // the view back to where it was before the reset.
    if (FirstPersonLook* l = look()) l->Prepare();
}

}  // namespace game
