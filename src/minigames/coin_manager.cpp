/*
 * Adds a progress text to the base game. The text is rewritten after the base has started a run or
 * accepted a collection, so the count is read once the base has done its part; a refused
 * collection leaves it alone.
 */
#include "minigames/coin_manager.hpp"

#include "explorer/first_person_movement.hpp"
#include "minigames/placeholders.hpp"
#include "platform/core/scene.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(CoinManager, Game, "CoinManager");

void CoinManager::Describe(engine::TypeBuilder<CoinManager>& type) {
    type.Field("coinsText", &CoinManager::coinsText)
        .Field("coinText", &CoinManager::coinText)
        .Op("DisplayCoins", &CoinManager::DisplayCoins);
}

void CoinManager::Play() {
    Game::Play();
    DisplayCoins();
}

bool CoinManager::Collect(engine::GameObject* collectedObj, bool collect) {
    if (!Game::Collect(collectedObj, collect)) return false;
    DisplayCoins();
    return true;
}

void CoinManager::Reset() {
    Game::Reset();
    if (auto* walker = scene().FindFirst<FirstPersonMovement>()) walker->Reset();
}

void CoinManager::DisplayCoins() {
    engine::Text* text = coinsText.get();
    if (!text) return;
    const Level* level = currentLevel.get();
    const int total = level ? static_cast<int>(level->objects.size()) : 0;
    // The template is copied so its placeholders survive for the next update:
    // "{collected}/{total}" with 3 of 8 coins becomes "3/8".
    std::string shown = coinText;
    ReplaceAll(shown, "{collected}", std::to_string(collected()));
    ReplaceAll(shown, "{total}", std::to_string(total));
    text->text = std::move(shown);
}

}  // namespace game
