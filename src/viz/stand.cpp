#include "viz/stand.hpp"

#include "platform/media/animator.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/ui_system.hpp"
#include "viz/active_animators.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Stand, engine::Component, "Stand");

void Stand::Describe(engine::TypeBuilder<Stand>&) {}

// A tap on a panel or button over the object is the panel's.
void Stand::OnTap() {
    if (engine::IsPointerOverUI(engine())) return;
    for (engine::Animator* animator : ActiveAnimators(gameObject())) animator->SetBool("stand", !animator->GetBool("stand"));
}

}  // namespace game
