#pragma once

#include <vector>

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace game {

// The enabled animators on active objects at `root` and below, depth first.
std::vector<engine::Animator*> ActiveAnimators(const engine::GameObject& root);

}  // namespace game
