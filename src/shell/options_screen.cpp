#include "shell/options_screen.hpp"

#include "platform/core/engine.hpp"
#include "platform/ui/image.hpp"
#include "shell/prefs.hpp"

namespace game {

using namespace engine;

void OptionsScreen::OnStart() {
    ScreenManager* own = GetComponent<ScreenManager>();
    screenScript = own ? own->refAs<ScreenManager>() : Ref<ScreenManager>();
    UpdateSensitivityText();
    UpdateSoundImg();
}

void OptionsScreen::ChangeSensitivity(float sensitivity) {
    Prefs(engine()).SetFloat("sensitivity", sensitivity);
    UpdateSensitivityText();
}

void OptionsScreen::SoundOn() {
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
    text->text = std::to_string(static_cast<long long>(RoundHalfEven(s * 10)));
    // Setting the slider runs its change event, which stores the same value again.
    if (Slider* slider = sensitivitySlider.get()) slider->SetValue(s);
}

void OptionsScreen::UpdateSoundImg() { ShowSound(Prefs(engine()).GetFloat("volume") == 1.0f); }

void OptionsScreen::ShowSound(bool on) {
    if (GameObject* onImg = SoundOnImg.get())
        if (auto* image = onImg->GetComponent<Image>()) image->enabled = on;
    if (GameObject* offImg = SoundOffImg.get()) offImg->SetActive(!on);
}

}  // namespace game
