/*
 * Registers the model's fields and runs its narration as a routine that switches sounds and the
 * replay button, then yields frame by frame until entryTime has passed.
 */
#include "viz/viz.hpp"

#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Viz, engine::Component, "Viz");

void Viz::Describe(engine::TypeBuilder<Viz>& type) {
    type.Field("vizAudio", &Viz::vizAudio)
        .Field("idleAudio", &Viz::idleAudio)
        .Field("scale", &Viz::scale)
        .Field("scanArea", &Viz::scanArea)
        .Field("entryTime", &Viz::entryTime)
        .Field("winObject", &Viz::winObject);
}

engine::Routine Viz::Wait(engine::Ref<engine::GameObject> replayButton) {
    // Tested after each resume, before entryTime or another member is read, because the model may
    // be removed during the wait.
    engine::Ref<Viz> self = refAs<Viz>();
    engine::Engine& e = engine();
    if (auto* idle = idleAudio.get()) idle->Stop();
    if (auto* narration = vizAudio.get()) narration->Play();
    if (auto* button = replayButton.get()) button->SetActive(false);
    const float start = e.time().time();
    // An entryTime of 0 or less skips the waiting, and the button and idle sound come back at
    // once.
    while (e.time().time() - start < entryTime) {
        co_await engine::NextFrame();
        if (!self) co_return;
    }
    if (auto* button = replayButton.get()) button->SetActive(true);
    if (auto* idle = idleAudio.get()) idle->Play();
}

}  // namespace game
