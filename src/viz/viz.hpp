#pragma once

#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"
#include "platform/media/audio_source.hpp"

namespace game {

// The scene's narrated 3D model: its narration, the idle sound after it, and the
// viewer's scale.
class Viz : public engine::Component {
public:
    engine::Ref<engine::AudioSource> vizAudio;
    engine::Ref<engine::AudioSource> idleAudio;
    float scale = 0;
    float scanArea = 0;
    float entryTime = 0;  // seconds the narration phase lasts
    engine::Ref<engine::GameObject> winObject;

    // The narration: stops the idle sound, plays the narration and hides the replay
    // button; after entryTime seconds of scaled time shows the button again and plays
    // the idle sound. Ends early, changing nothing more, if this model is removed.
    engine::Routine Wait(engine::Ref<engine::GameObject> replayButton);

    static void Describe(engine::TypeBuilder<Viz>& type);

};

}  // namespace game
