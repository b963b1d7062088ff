/*
 * Keeps the captions choice in the settings store and mirrors it in a label. Each operation stores
 * the choice first and then calls Show, which reads it back, so the component holds no copy that
 * could drift. Another toggle's label catches up only at its own start or next operation.
 */
#include "shell/captions_toggle.hpp"

#include "platform/scenefile/type_registration.hpp"
#include "shell/prefs.hpp"

namespace game {

SPROUT_REGISTER_TYPE(CaptionsToggle, engine::Component, "CaptionsToggle");

namespace {
constexpr const char* kKey = "captions";
}

bool CaptionsWanted(engine::Engine& engine) {
    const engine::SettingsStore& prefs = Prefs(engine);
    // The missing key is tested by itself, so the result does not hang on what GetInt gives for
    // it.
    return !prefs.HasKey(kKey) || prefs.GetInt(kKey) != 0;
}

void SetCaptionsWanted(engine::Engine& engine, bool on) { Prefs(engine).SetInt(kKey, on ? 1 : 0); }

void CaptionsToggle::Describe(engine::TypeBuilder<CaptionsToggle>& type) {
    type.Field("label", &CaptionsToggle::label)
        .Field("onText", &CaptionsToggle::onText)
        .Field("offText", &CaptionsToggle::offText)
        .Op("Toggle", &CaptionsToggle::Toggle)
        .Op("CaptionsOn", &CaptionsToggle::CaptionsOn)
        .Op("CaptionsOff", &CaptionsToggle::CaptionsOff);
}

void CaptionsToggle::OnStart() { Show(); }

void CaptionsToggle::Toggle() {
    SetCaptionsWanted(engine(), !CaptionsWanted(engine()));
    Show();
}

void CaptionsToggle::CaptionsOn() {
    SetCaptionsWanted(engine(), true);
    Show();
}

void CaptionsToggle::CaptionsOff() {
    SetCaptionsWanted(engine(), false);
    Show();
}

void CaptionsToggle::Show() {
    // Without a label the choice is still stored; only the display is skipped.
    if (engine::Text* t = label.get()) t->text = CaptionsWanted(engine()) ? onText : offText;
}

}  // namespace game
