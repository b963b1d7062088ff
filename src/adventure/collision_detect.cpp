/*
 * Trigger contacts are resolved to a tagged object with a HitObject, which is marked as hit,
 * released to physics and hidden later, while every frame asks for this object's own timed
 * removal.
 */
#include "adventure/collision_detect.hpp"

#include "adventure/hit_object.hpp"
#include "adventure/tagged.hpp"
#include "platform/core/scene.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(CollisionDetect, engine::Component, "CollisionDetect");

void CollisionDetect::Describe(engine::TypeBuilder<CollisionDetect>&) {}

void CollisionDetect::OnFrame() { scene().Remove(gameObject(), kLifetime); }

void CollisionDetect::OnTriggerEnter(Collider& other) {
    GameObject* pot = TaggedObject(other, "Target");
    HitObject* hit = pot ? pot->GetComponent<HitObject>() : nullptr;
    if (!hit) return;
    hit->collided = true;
    if (RigidBody* body = pot->GetComponent<RigidBody>()) {
        body->isKinematic = false;
        body->AddForce(Vec3(0, 0, kKnockSpeed), ForceMode::VelocityChange);
    }
    // The timer belongs to the pot, not to this projectile, which is due for removal long before
    // the 10 seconds are over.
    hit->Schedule(kHideDelay, [hit] { hit->DisableMesh(); }, "DisableMesh");
}

}  // namespace game
