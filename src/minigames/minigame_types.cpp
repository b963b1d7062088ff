#include "minigames/minigame_types.hpp"

#include "minigames/coin.hpp"
#include "minigames/coin_manager.hpp"
#include "platform/scenefile/type_registry.hpp"
#include "viz/viz_types.hpp"

namespace game {

void RegisterMinigameTypes() {
    auto& registry = engine::TypeRegistry::Global();
    if (registry.Find("CoinManager")) return;
    RegisterVizTypes();
    registry.Register<CoinManager, Game>("CoinManager")
        .Field("coinsText", &CoinManager::coinsText)
        .Field("coinText", &CoinManager::coinText)
        .Op("DisplayCoins", &CoinManager::DisplayCoins);
    registry.Register<Coin>("Coin")
        .Field("clickable", &Coin::clickable)
        .Field("manager", &Coin::manager)
        .Op("Collect", &Coin::Collect);
}

}  // namespace game
