/*
 * Tests the collider's own object first, so when both objects carry the tag the caller gets the
 * collider's.
 */
#include "adventure/tagged.hpp"

#include "platform/physics/rigid_body.hpp"

namespace game {

engine::GameObject* TaggedObject(const engine::Collider& collider, std::string_view tag) {
    if (collider.gameObject().CompareTag(tag)) return &collider.gameObject();
    engine::RigidBody* body = collider.attachedRigidbody();
    if (body && body->gameObject().CompareTag(tag)) return &body->gameObject();
    return nullptr;
}

}  // namespace game
