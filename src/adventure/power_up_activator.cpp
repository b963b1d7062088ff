/*
 * Gives a pick-up two ways to end. The routine begun in OnStart removes it after PickUpTime
 * seconds. A touch by the player raises the shared flag in PowerUpFlags, and the object's own
 * Activated then lets the physics step ask for removal half a second later.
 */
#include "adventure/power_up_activator.hpp"

#include "adventure/power_up_flags.hpp"
#include "adventure/tagged.hpp"
#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(PowerUpActivator, engine::Component, "PowerUpActivator");

void PowerUpActivator::Describe(engine::TypeBuilder<PowerUpActivator>& type) {
    type.Field("Activated", &PowerUpActivator::Activated)
        .Field("PickUpTime", &PowerUpActivator::PickUpTime)
        .Field("GlowText", &PowerUpActivator::GlowText);
}

void PowerUpActivator::OnStart() {
    StartRoutine(DestroyPowerUp(PickUpTime));
    GameObject* prompt = scene().Find("PickUpText");
    GlowText = prompt ? prompt->ref() : Ref<GameObject>();
}

engine::Routine PowerUpActivator::DestroyPowerUp(float t) {
    co_await Seconds(t);
    if (GameObject* prompt = GlowText.get()) prompt->SetActive(false);
    scene().Remove(gameObject());
}

void PowerUpActivator::OnTriggerEnter(engine::Collider& other) {
    // A player's child collider counts as well, because the tag is also looked for on the object
    // of the collider's body.
    if (!TaggedObject(other, "Player")) return;
    PowerUpFlags::Of(engine()).activated = true;
    Activated = true;
}

void PowerUpActivator::OnPhysicsStep() {
    if (!Activated) return;
    engine().log().Info("Activated");
    scene().Remove(gameObject(), 0.5f);
}

}  // namespace game
