/*
 * Links the sensitivity slider to the stored setting and the live look, and swaps the settings
 * panel with the crosshair. At the start the stored value goes into the slider; UpdateSlider
 * carries the slider's value the other way, to the label, the store and the look. Both this and
 * the look's own start use the same formula on the same stored key, which keeps them in agreement.
 */
#include "explorer/in_game_settings.hpp"

#include <cmath>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "shell/prefs.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(InGameSettings, engine::Component, "InGameSettings");

void InGameSettings::Describe(engine::TypeBuilder<InGameSettings>& type) {
    type.Field("senSlider", &InGameSettings::senSlider)
        .Field("sliderVal", &InGameSettings::sliderVal)
        .Field("personLook", &InGameSettings::personLook)
        .Field("controls", &InGameSettings::controls)
        .Field("panel", &InGameSettings::panel)
        .Field("crossHair", &InGameSettings::crossHair)
        .Op("UpdateSlider", &InGameSettings::UpdateSlider)
        .Op("OpenSettingPanel", &InGameSettings::OpenSettingPanel)
        .Op("CloseSettings", &InGameSettings::CloseSettings);
}

namespace {
// value x 10 with the fraction dropped, in decimal.
std::string TenthsText(float value) {
    // 3.47 becomes 34.7 and then "34"; the fraction is cut off, not rounded.
    float scaled = std::trunc(value * 10.0f);
    if (!std::isfinite(scaled)) return "0";
    // Converting a float outside the range of long long is undefined, so huge values are limited
    // first.
    scaled = Clamp(scaled, -1e15f, 1e15f);
    return std::to_string(static_cast<long long>(scaled));
}
}  // namespace

void InGameSettings::OnStart() {
    FPSControls* c = scene().FindFirst<FPSControls>();
    controls = engine::RefOf(c);
    FirstPersonLook* l = scene().FindFirst<FirstPersonLook>();
    personLook = engine::RefOf(l);

    const std::string where = "InGameSettings on '" + gameObject().path() + "': ";
    if (!c) engine().log().Error(where + "the scene has no FPSControls");
    if (!l) engine().log().Error(where + "the scene has no FirstPersonLook");
    if (!senSlider) engine().log().Error(where + "senSlider is not set");

    SettingsStore& prefs = Prefs(engine());
    // With nothing stored yet the slider keeps the value it already has. The look and controls are
    // found before this, so they are in place should setting the value lead to UpdateSlider.
    if (Slider* slider = senSlider.get(); slider && prefs.HasKey("sensitivity"))
        slider->SetValue(prefs.GetFloat("sensitivity"));
}

void InGameSettings::UpdateSlider() {
    Slider* slider = senSlider.get();
    if (!slider) return;
    float value = slider->value();
    if (Text* text = sliderVal.get()) text->text = TenthsText(value);
    SettingsStore& prefs = Prefs(engine());
    // Stored even when the look or the controls are missing; the look's Prepare reads the same key
    // later.
    prefs.SetFloat("sensitivity", value);
    FirstPersonLook* look = personLook.get();
    FPSControls* c = controls.get();
    if (look && c) look->sensitivity = c->LookSensitivity(prefs.GetFloat("sensitivity"));
}

void InGameSettings::OpenSettingPanel() {
    // The two references are checked separately, so a missing crosshair does not keep the panel
    // from opening.
    if (GameObject* p = panel.get()) p->SetActive(true);
    if (GameObject* x = crossHair.get()) x->SetActive(false);
}

void InGameSettings::CloseSettings() {
    if (GameObject* p = panel.get()) p->SetActive(false);
    if (GameObject* x = crossHair.get()) x->SetActive(true);
}

}  // namespace game
