#pragma once

namespace engine {
class Collider;
}

namespace game {

// Whether a collider is the player's: its object, or the body it belongs to, carries
// the tag "Player".
bool IsPlayerCollider(const engine::Collider& collider);

}  // namespace game
