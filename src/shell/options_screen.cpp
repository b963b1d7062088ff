/*
 * Shows the stored sensitivity and volume and writes the player's changes back. Each change goes
 * to the settings store first; the widgets are then updated, and for sound the ScreenManager is
 * told to apply the new volume to the scene's audio sources.
 */
#include "shell/options_screen.hpp"

#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/image.hpp"
#include "shell/prefs.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(OptionsScreen, engine::Component, "OptionsScreen");

void OptionsScreen::Describe(engine::TypeBuilder<OptionsScreen>& type) {
    type.Field("sensitivitySlider", &OptionsScreen::sensitivitySlider)
        .Field("sensitivityText", &OptionsScreen::sensitivityText)
        .Field("soundText", &OptionsScreen::soundText)
        .Field("crossLine", &OptionsScreen::crossLine)
        .Field("SoundOffImg", &OptionsScreen::soundOffImg)
        .Field("SoundOnImg", &OptionsScreen::soundOnImg)
        .Field("screenScript", &OptionsScreen::screenScript)
        .Op("ChangeSensitivity", &OptionsScreen::ChangeSensitivity)
        .Op("SoundOn", &OptionsScreen::SoundOn)
        .Op("SoundOff", &OptionsScreen::SoundOff);
}

void OptionsScreen::OnStart() {
    ScreenManager* own = GetComponent<ScreenManager>();
    // Replaces whatever the scene file put in screenScript, so the lookup above decides which
    // manager is told of sound changes.
    screenScript = engine::RefOf(own);
    UpdateSensitivityText();
    UpdateSoundImg();
}

void OptionsScreen::ChangeSensitivity(float sensitivity) {
    Prefs(engine()).SetFloat("sensitivity", sensitivity);
    UpdateSensitivityText();
}

void OptionsScreen::SoundOn() {
    // Stored before UpdateSound runs, because that method takes no argument and reads the volume
    // from the settings.
    Prefs(engine()).SetFloat("volume", 1);
    ShowSound(true);
    if (ScreenManager* m = screenScript.get()) m->UpdateSound();
}

void OptionsScreen::SoundOff() {
    Prefs(engine()).SetFloat("volume", 0);
    ShowSound(false);
    if (ScreenManager* m = screenScript.get()) m->UpdateSound();
}

void OptionsScreen::UpdateSensitivityText() {
    Text* text = sensitivityText.get();
    if (!text) return;
    float s = Prefs(engine()).GetFloat("sensitivity");
    // A stored 5 shows as "50". Ties go to the even number: 0.25 gives 2.5 and shows as "2".
    text->text = std::to_string(static_cast<long long>(RoundHalfEven(s * 10)));
    // Setting the slider runs its change event, which stores the same value again.
    if (Slider* slider = sensitivitySlider.get()) slider->SetValue(s);
}

// The exact comparison works because SoundOn and SoundOff store exactly 1 or 0.
void OptionsScreen::UpdateSoundImg() { ShowSound(Prefs(engine()).GetFloat("volume") == 1.0f); }

void OptionsScreen::ShowSound(bool on) {
    // The two are switched differently: the "on" object stays active and only its Image is
    // disabled, while the "off" object is deactivated as a whole.
    if (GameObject* onImg = soundOnImg.get())
        if (auto* image = onImg->GetComponent<Image>()) image->enabled = on;
    if (GameObject* offImg = soundOffImg.get()) offImg->SetActive(!on);
}

}  // namespace game
