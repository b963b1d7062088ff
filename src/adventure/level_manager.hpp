#pragma once

#include "platform/core/component.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/ui/button.hpp"

namespace game {

class ScoreCounter;

// Completes the adventure's level (the win canvas) and leads back to the scene list.
class LevelManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> WinCanvas;
    engine::Ref<ScoreCounter> score;  // on the same object, found at the start
    engine::Ref<engine::Button> BackButton;
    engine::Ref<engine::AudioSource> GameAudio;

    static constexpr const char* kBackScene = "SceneSelection";

    // Shows the win canvas and sets the score to 0.
    void LevelCompleted();
    // Loads the scene list.
    void HomeButton();

    static void Describe(engine::TypeBuilder<LevelManager>& type);

    void OnStart() override;
    // While the win canvas is open the star's prompt is put away, so that it does not
    // show half behind the card.
    void OnLateFrame() override;
};

}  // namespace game
