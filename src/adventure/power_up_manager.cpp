/*
 * Ties the ride's availability to the score: hasPower on the ride is the switch, GarudPrice the
 * threshold, and both payments come out of the counter's Score.
 */
#include "adventure/power_up_manager.hpp"

#include "adventure/garud_vahana.hpp"
#include "adventure/score_counter.hpp"
#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(PowerUpManager, engine::Component, "PowerUpManager");

void PowerUpManager::Describe(engine::TypeBuilder<PowerUpManager>& type) {
    type.Field("garud", &PowerUpManager::garud)
        .Field("score", &PowerUpManager::score)
        .Field("GarudPrice", &PowerUpManager::GarudPrice)
        .Field("garudaTime", &PowerUpManager::garudaTime)
        .Op("GarudaManager", &PowerUpManager::GarudaManager);
}

void PowerUpManager::OnStart() {
    // Both components must sit on this object. A missing one leaves its reference empty, and the
    // other methods then change nothing.
    GarudVahana* ride = GetComponent<GarudVahana>();
    garud = ride ? ride->refAs<GarudVahana>() : Ref<GarudVahana>();
    ScoreCounter* counter = GetComponent<ScoreCounter>();
    score = counter ? counter->refAs<ScoreCounter>() : Ref<ScoreCounter>();
}

void PowerUpManager::OnPhysicsStep() {
    ScoreCounter* counter = score.get();
    GarudVahana* ride = garud.get();
    if (!counter || !ride || counter->Score < GarudPrice) return;
    ride->hasPower = true;
    if (ride->Activated) counter->Score -= GarudPrice;
}

void PowerUpManager::GarudaManager() {
    ScoreCounter* counter = score.get();
    GarudVahana* ride = garud.get();
    // Checking the price first keeps this payment from taking the score below zero: with
    // GarudPrice 50, a score of 50 leaves 0, while 49 returns with nothing changed.
    if (!counter || !ride || counter->Score < GarudPrice || ride->Activated) return;
    ride->hasPower = false;
    counter->Score -= GarudPrice;
    StartRoutine(EndPowerUp());
}

engine::Routine PowerUpManager::EndPowerUp() {
    // A garudaTime of 20 gives a wait of 30 seconds.
    co_await Seconds(static_cast<float>(garudaTime) + 10);
    if (GarudVahana* ride = garud.get()) ride->hasPower = true;
}

}  // namespace game
