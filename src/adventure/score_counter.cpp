/*
 * Takes stock of the pots once at the start, then refreshes the HUD and tests for completion on
 * each frame. Score and CollectedPots are only read here or left alone, so the code that breaks
 * pots has to raise them.
 */
#include "adventure/score_counter.hpp"

#include "adventure/level_manager.hpp"
#include "adventure/number_text.hpp"
#include "platform/core/scene.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(ScoreCounter, engine::Component, "ScoreCounter");

void ScoreCounter::Describe(engine::TypeBuilder<ScoreCounter>& type) {
    type.Field("Score", &ScoreCounter::Score)
        .Field("CollectedPots", &ScoreCounter::CollectedPots)
        .Field("maxPots", &ScoreCounter::maxPots)
        .Field("collectedPotsText", &ScoreCounter::collectedPotsText)
        .Field("butterPots", &ScoreCounter::butterPots)
        .Field("count", &ScoreCounter::count)
        .Field("FinalScore", &ScoreCounter::FinalScore);
}

void ScoreCounter::OnStart() {
    butterPots.clear();
    for (GameObject* pot : scene().FindAllWithTag("Target"))
        if (pot->activeInHierarchy()) butterPots.push_back(pot->ref());
    count = static_cast<int>(butterPots.size());
    if (Text* text = maxPots.get()) ShowNumber(*text, count);
}

void ScoreCounter::OnFrame() {
    if (Text* text = collectedPotsText.get()) ShowNumber(*text, CollectedPots);
    // Despite its name, FinalScore is compared with the number of pots and not with Score: at
    // FinalScore 10 the level completes when CollectedPots is 10, whatever the points.
    if (CollectedPots != FinalScore) return;
    if (LevelManager* level = GetComponent<LevelManager>()) level->LevelCompleted();
}

}  // namespace game
