#pragma once

#include <vector>

#include "platform/core/component.hpp"
#include "platform/ui/text.hpp"

namespace game {

// Counts the broken pots and their points, shows them on the HUD, and completes the
// level when the count reaches FinalScore.
class ScoreCounter : public engine::Component {
public:
    int Score = 0;
    int CollectedPots = 0;
    engine::Ref<engine::Text> maxPots;            // shows the number of pots
    engine::Ref<engine::Text> collectedPotsText;  // shows CollectedPots
    std::vector<engine::Ref<engine::GameObject>> butterPots;  // every active "Target" at the start
    int count = 0;
    int FinalScore = 0;

    static void Describe(engine::TypeBuilder<ScoreCounter>& type);

    void OnStart() override;
    void OnFrame() override;
};

}  // namespace game
