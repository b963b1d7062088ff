/*
 * Turns the stored volume into plain on or off: below 0.5 the scene's audio sources are muted,
 * otherwise unmuted, including any muted elsewhere.
 */
#include "adventure/tpp_screen_man.hpp"

#include "platform/core/engine.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "shell/prefs.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(TPPScreenMan, engine::Component, "TPPScreenMan");

void TPPScreenMan::Describe(engine::TypeBuilder<TPPScreenMan>& type) {
    type.Op("UpdateSound", &TPPScreenMan::UpdateSound);
}

void TPPScreenMan::OnStart() {
    SettingsStore& prefs = Prefs(engine());
    // The default is stored before UpdateSound reads it, so a first run has sound, while a stored
    // 0 is kept.
    if (!prefs.HasKey("volume")) prefs.SetFloat("volume", 1);
    UpdateSound();
}

void TPPScreenMan::UpdateSound() {
    const bool muted = Prefs(engine()).GetFloat("volume") < 0.5f;
    for (GameObject* root : scene().rootObjects())
        for (AudioSource* source : root->GetComponentsInChildren<AudioSource>(true)) source->mute = muted;
}

}  // namespace game
