/*
 * Applies an upward force when asked to jump, provided jumping is enabled and the last ground test
 * found something below. The start step gathers the rigid body and walker from the same object and
 * falls back to a search for the ground check if none is stored. A successful jump then raises the
 * signal, plays the sound and triggers the character's jump, in that order.
 */
#include "explorer/jump.hpp"

#include "platform/core/engine.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(Jump, engine::Component, "Jump");

void Jump::Describe(engine::TypeBuilder<Jump>& type) {
    type.Field("groundCheck", &Jump::groundCheck)
        .Field("rigidbody", &Jump::rigidbody)
        .Field("jumpStrength", &Jump::jumpStrength)
        .Field("canMove", &Jump::canMove)
        .Field("moveScript", &Jump::moveScript)
        .Op("JumpEvent", &Jump::JumpEvent);
}

GroundCheck* Jump::FindGroundCheck() const {
    // Searches below each child in turn and returns the first match; a GroundCheck on the body
    // itself is not considered.
    for (Transform* child : transform().children())
        if (auto* check = child->gameObject().GetComponentInChildren<GroundCheck>(true)) return check;
    return nullptr;
}

GroundCheck& Jump::SetUpGroundCheck() {
    GroundCheck* check = FindGroundCheck();
    // The new object becomes a child of the body, so a repeated call finds it again and does not
    // add a second one.
    if (!check) check = &GroundCheck::Create(gameObject());
    groundCheck = check->refAs<GroundCheck>();
    return *check;
}

void Jump::OnStart() {
    RigidBody* body = GetComponent<RigidBody>();
    rigidbody = engine::RefOf(body);
    FirstPersonMovement* walker = GetComponent<FirstPersonMovement>();
    moveScript = engine::RefOf(walker);

    const std::string where = "Jump on '" + gameObject().path() + "': ";
    if (!body) engine().log().Error(where + "no RigidBody on the body; it cannot jump");
    if (!groundCheck) {
        // A scene that did not store the reference still has its ground check below the body.
        if (GroundCheck* check = FindGroundCheck()) groundCheck = check->refAs<GroundCheck>();
        else engine().log().Error(where + "groundCheck is not set and the body has no GroundCheck; it cannot jump");
    }
}

void Jump::JumpEvent() {
    if (!canMove) return;
    GroundCheck* check = groundCheck.get();
    if (!check || !check->isGrounded) return;
    RigidBody* body = rigidbody.get();
    if (!body) return;

    // A jumpStrength of 3 gives an upward force of 300. The checks above return early, so
    // listeners hear only of jumps whose force was applied.
    body->AddForce(Vec3(0.0f, 100.0f * jumpStrength, 0.0f), ForceMode::Force);
    jumped.Raise();
    if (AudioSource* sound = GetComponent<AudioSource>()) sound->Play();
    // The character is read through the walker at each jump because the walker's own start step
    // fills it in, possibly after this one has run.
    if (FirstPersonMovement* walker = moveScript.get())
        if (ThirdPersonCharacter* c = walker->character.get()) c->SetJump();
}

}  // namespace game
