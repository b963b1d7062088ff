/*
 * Ends the level by opening the win canvas and zeroing the score, and loads the scene list when
 * the back button is clicked. OnStart wires the button and finds the score counter, so
 * LevelCompleted resets the score only after it has run. While the canvas is visible, each late
 * frame hides the collect prompts of the two power-up components on the same object.
 */
#include "adventure/level_manager.hpp"

#include "adventure/garud_power_up.hpp"
#include "adventure/power_up.hpp"
#include "adventure/score_counter.hpp"
#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(LevelManager, engine::Component, "LevelManager");

void LevelManager::Describe(engine::TypeBuilder<LevelManager>& type) {
    type.Field("WinCanvas", &LevelManager::WinCanvas)
        .Field("score", &LevelManager::score)
        .Field("BackButton", &LevelManager::BackButton)
        .Field("GameAudio", &LevelManager::GameAudio)
        .Op("LevelCompleted", &LevelManager::LevelCompleted)
        .Op("HomeButton", &LevelManager::HomeButton);
}

void LevelManager::OnStart() {
    if (Button* back = BackButton.get())
        back->AddListener([self = refAs<LevelManager>()] {
            if (LevelManager* manager = self.get()) manager->HomeButton();
        });
    ScoreCounter* counter = GetComponent<ScoreCounter>();
    score = counter ? counter->refAs<ScoreCounter>() : Ref<ScoreCounter>();
    if (AudioSource* music = GameAudio.get()) music->loop = true;
}

void LevelManager::LevelCompleted() {
    if (GameObject* canvas = WinCanvas.get(); canvas && !canvas->activeSelf()) canvas->SetActive(true);
    if (ScoreCounter* counter = score.get()) counter->Score = 0;
}

void LevelManager::OnLateFrame() {
    const GameObject* canvas = WinCanvas.get();
    // A canvas under an inactive parent is not on screen, so the whole hierarchy is tested here.
    if (!canvas || !canvas->activeInHierarchy()) return;
    auto hide = [](const Ref<GameObject>& prompt) {
        if (GameObject* p = prompt.get(); p && p->activeSelf()) p->SetActive(false);
    };
    if (const GarudPowerUp* star = GetComponent<GarudPowerUp>()) hide(star->CollectText);
    if (const PowerUp* power = GetComponent<PowerUp>()) hide(power->CollectText);
}

void LevelManager::HomeButton() { engine().Load(kBackScene); }

}  // namespace game
