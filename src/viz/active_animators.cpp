/*
 * Filters the subtree's animators afresh on each call, so the raw pointers describe that moment
 * only and carry no ownership.
 */
#include "viz/active_animators.hpp"

#include "platform/core/game_object.hpp"
#include "platform/media/animator.hpp"

namespace game {

std::vector<engine::Animator*> ActiveAnimators(const engine::GameObject& root) {
    std::vector<engine::Animator*> found;
    for (engine::Animator* a : root.GetComponentsInChildren<engine::Animator>())
        if (a->isActiveAndEnabled()) found.push_back(a);
    return found;
}

}  // namespace game
