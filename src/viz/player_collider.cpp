/*
 * Checks the tag on the collider's own object first and then on its attached body, so an untagged
 * part of a tagged body still counts.
 */
#include "viz/player_collider.hpp"

#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"

namespace game {

bool IsPlayerCollider(const engine::Collider& collider) {
    if (collider.gameObject().CompareTag("Player")) return true;
    const engine::RigidBody* body = collider.attachedRigidbody();
    return body && body->gameObject().CompareTag("Player");
}

}  // namespace game
