#pragma once

#include "platform/core/component.hpp"
#include "minigames/coin_manager.hpp"

namespace game {

// A coin of the coin game: collected by a tap when clickable, otherwise when the
// player's body walks into its trigger volume.
class Coin : public engine::Component {
public:
    bool clickable = false;
    engine::Ref<CoinManager> manager;

    // Reports this coin to the manager; the coin goes away when it counted.
    void Collect();

    static void Describe(engine::TypeBuilder<Coin>& type);

    void OnStart() override;
    void OnTap() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
