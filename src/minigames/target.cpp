/*
 * Turns physics contacts into counted hits. Trigger and collision events both end in TakeHit,
 * which drops whatever is not a new bullet, may pin the bullet where it touched and then asks the
 * manager to collect this object. Hit follows only if the manager agrees, and sets the flag that
 * blocks further hits until Reset clears it.
 */
#include "minigames/target.hpp"

#include "minigames/shooter.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Target, engine::Component, "Target");

void Target::Describe(engine::TypeBuilder<Target>& type) {
    type.Field("stick", &Target::stick)
        .Field("manager", &Target::manager)
        .Field("lastCollider", &Target::lastCollider)
        .Field("hit", &Target::hit)
        .Field("initPos", &Target::initPos)
        .Field("initRot", &Target::initRot)
        .Field("particles", &Target::particles)
        .Op("Reset", &Target::Reset)
        .Op("Hit", &Target::Hit);
}

void Target::OnCreate() {
    // The pose must be saved before Reset, which writes it back to the transform.
    initPos = transform().localPosition();
    initRot = transform().localRotation();
    Reset();
}

void Target::Reset() {
    hit = false;
    transform().SetLocalPosition(initPos);
    transform().SetLocalRotation(initRot);
}

void Target::Hit() { hit = true; }

void Target::OnTriggerEnter(engine::Collider& other) {
    // A collider may sit on a child of the bullet; the object with the body stands for the whole,
    // so that one needs the tag.
    engine::RigidBody* body = other.attachedRigidbody();
    TakeHit(body ? body->gameObject() : other.gameObject(), nullptr);
}

void Target::OnCollisionEnter(const engine::Collision& collision) {
    engine::GameObject* other = collision.rigidbody ? &collision.rigidbody->gameObject() : collision.gameObject;
    if (other) TakeHit(*other, &collision);
}

void Target::TakeHit(engine::GameObject& bulletObject, const engine::Collision* collision) {
    if (hit) return;
    // A bullet that touches again right away is ignored, even if the game refused its first hit.
    if (lastCollider.get() == &bulletObject || !bulletObject.CompareTag("Bullet")) return;
    lastCollider = bulletObject.ref();
    // A trigger reports no contact points, so only a collision can make a bullet stick.
    if (collision && stick && !collision->contacts.empty()) {
        const engine::ContactPoint& contact = collision->contacts.front();
        bulletObject.transform().SetPositionAndRotation(contact.point, engine::LookRotation(contact.normal));
        // Kinematic, so that the bullet stays at the contact instead of bouncing or falling off.
        if (auto* body = bulletObject.GetComponent<engine::RigidBody>()) body->SetKinematic(true);
        if (const engine::GameObject* burst = particles.get())
            engine::Instantiate(*burst, bulletObject.transform().position(), engine::QuatIdentity());
    }
    Shooter* game = manager.get();
    if (game && game->Collect(&gameObject(), true)) Hit();
}

}  // namespace game
