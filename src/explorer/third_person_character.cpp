#include "explorer/third_person_character.hpp"

namespace game {

void ThirdPersonCharacter::SetWalk(bool state) {
    if (walkParam.empty()) return;
    if (engine::Animator* a = animator.get()) a->SetBool(walkParam, state);
}

void ThirdPersonCharacter::SetJump() {
    if (jumpParam.empty()) return;
    if (engine::Animator* a = animator.get()) a->SetTrigger(jumpParam);
}

}  // namespace game
