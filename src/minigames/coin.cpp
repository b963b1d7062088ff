#include "minigames/coin.hpp"

#include "platform/core/scene.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/ui_system.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Coin, engine::Component, "Coin");

void Coin::Describe(engine::TypeBuilder<Coin>& type) {
    type.Field("clickable", &Coin::clickable)
        .Field("manager", &Coin::manager)
        .Op("Collect", &Coin::Collect);
}

void Coin::OnStart() {
    CoinManager* found = scene().FindFirst<CoinManager>();
    manager = engine::RefOf(found);
}

// A tap on a panel or button over the coin is the panel's.
void Coin::OnTap() {
    if (clickable && !engine::IsPointerOverUI(engine())) Collect();
}

void Coin::OnTriggerEnter(engine::Collider& other) {
    if (clickable) return;
    CoinManager* m = manager.get();
    if (!m || !m->isPlaying) return;
    // The player's body may carry its collider on a child object.
    const engine::RigidBody* body = other.attachedRigidbody();
    if (other.gameObject().CompareTag("Player") || (body && body->gameObject().CompareTag("Player"))) Collect();
}

void Coin::Collect() {
    CoinManager* m = manager.get();
    if (m && m->Collect(&gameObject(), true)) gameObject().SetActive(false);
}

}  // namespace game
