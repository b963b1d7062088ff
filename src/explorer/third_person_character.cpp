/*
 * Forwards walk and jump requests to an animator's parameters. Both calls are exposed as ops and
 * quietly do nothing when their parameter name is empty or the animator reference yields null, so
 * callers need not check whether a model has been set up.
 */
#include "explorer/third_person_character.hpp"

#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(ThirdPersonCharacter, engine::Component, "ThirdPersonCharacter");

void ThirdPersonCharacter::Describe(engine::TypeBuilder<ThirdPersonCharacter>& type) {
    type.Field("animator", &ThirdPersonCharacter::animator)
        .Field("walkParam", &ThirdPersonCharacter::walkParam)
        .Field("jumpParam", &ThirdPersonCharacter::jumpParam)
        .Op("SetWalk", &ThirdPersonCharacter::SetWalk)
        .Op("SetJump", &ThirdPersonCharacter::SetJump);
}

void ThirdPersonCharacter::SetWalk(bool state) {
    if (walkParam.empty()) return;
    if (engine::Animator* a = animator.get()) a->SetBool(walkParam, state);
}

void ThirdPersonCharacter::SetJump() {
    if (jumpParam.empty()) return;
    if (engine::Animator* a = animator.get()) a->SetTrigger(jumpParam);
}

}  // namespace game
