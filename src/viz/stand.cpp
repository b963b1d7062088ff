#include "viz/stand.hpp"

#include "platform/media/animator.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "viz/active_animators.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Stand, engine::Component, "Stand");

void Stand::Describe(engine::TypeBuilder<Stand>&) {}

void Stand::OnTap() {
    for (engine::Animator* animator : ActiveAnimators(gameObject())) animator->SetBool("stand", !animator->GetBool("stand"));
}

}  // namespace game
