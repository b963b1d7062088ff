#pragma once

#include <string>

#include "platform/ui/text.hpp"
#include "viz/game.hpp"

namespace game {

// The coin game: each level is a set of coins, collected by tapping them or walking
// into them; a text on the game canvas shows the progress.
class CoinManager : public Game {
public:
    engine::Ref<engine::Text> coinsText;
    // The progress template; "{collected}" and "{total}" are replaced by the numbers.
    std::string coinText;

    static void Describe(engine::TypeBuilder<CoinManager>& type);

    using Game::Play;
    void Reset() override;
    bool Collect(engine::GameObject* collectedObj, bool collect) override;

    // Writes the progress into coinsText.
    void DisplayCoins();

protected:
    void Play() override;
};

}  // namespace game
