/*
 * Ties the options widgets to the settings store, which holds the values; the component itself
 * keeps only references.
 */
#pragma once

#include "platform/core/component.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "shell/screen_manager.hpp"

namespace game {

// The menu's options: look sensitivity on a slider, sound on and off.
class OptionsScreen : public engine::Component {
public:
    engine::Ref<engine::Slider> sensitivitySlider;
    engine::Ref<engine::Text> sensitivityText;
    engine::Ref<engine::Text> soundText;
    engine::Ref<engine::GameObject> crossLine;
    engine::Ref<engine::GameObject> soundOffImg;
    engine::Ref<engine::GameObject> soundOnImg;
    // Assigned in OnStart; asked to re-read the volume after each sound change.
    engine::Ref<ScreenManager> screenScript;

    void ChangeSensitivity(float sensitivity);
    void SoundOn();
    void SoundOff();

    static void Describe(engine::TypeBuilder<OptionsScreen>& type);

    void OnStart() override;

private:
    void UpdateSensitivityText();
    // Takes the state from the stored volume, for the start; SoundOn and SoundOff already know it
    // and call ShowSound directly.
    void UpdateSoundImg();
    void ShowSound(bool on);
};

}  // namespace game
