#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine_module.hpp"
#include "platform/core/ref.hpp"

struct Mix_Chunk;

namespace engine {
class AudioSource;
}

namespace engine {

// Plays what the scene's audio sources say (SDL2_mixer), at the end of each frame: a
// source that starts plays its clip from the start (looping when it loops), a stopped
// one goes quiet, a paused one holds, and mute and volume apply at once. A machine
// without a sound device runs silent with one warning; a clip the mixer cannot play
// logs one error naming its file and stays silent.
class DesktopAudio : public engine::EngineModule {
public:
    DesktopAudio();
    ~DesktopAudio() override;
    DesktopAudio(const DesktopAudio&) = delete;
    DesktopAudio& operator=(const DesktopAudio&) = delete;

    // Opens the sound device; false (and silent from then on) when there is none, with
    // the reason in `error`.
    bool Open(std::string& error);
    bool available() const { return open_; }

    // What the mixer is doing for a source.
    struct Playback {
        bool playing = false;  // on a channel, sounding or paused
        bool paused = false;
        bool looping = false;
        int volume = 0;  // 0..128
    };
    Playback PlaybackOf(const engine::AudioSource& source) const;

    void OnFrameEnd(engine::Engine& engine) override;
    void OnComponentRemoving(engine::Engine& engine, engine::Component& component) override;
    void OnSceneUnloading(engine::Engine& engine, engine::Scene& scene) override;
    void OnShutdown(engine::Engine& engine) override;

private:
    struct Voice {
        engine::Ref<engine::AudioSource> source;
        int channel = -1;
        int playCount = 0;
        bool looping = false;
    };
    Mix_Chunk* Chunk(engine::Engine& engine, const std::string& assetPath);
    void Silence(Voice& voice);
    void HaltAll();

    bool open_ = false;
    std::vector<Voice> voices_;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: could not be loaded
};

}  // namespace engine
