#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component.hpp"
#include "platform/scenefile/asset_path.hpp"

namespace engine {

// A sound on an object. Headless there is no output: a playing source advances its
// position with the frame's scaled time and stops at the end of its clip, or wraps
// around when it loops. The clip's length comes from its WAV header; a clip that is
// missing or cannot be read logs one error naming the file and counts as 0 seconds.
class AudioSource : public Component {
public:
    AssetPath clip;           // a WAV file under the content folder
    bool playOnAwake = true;  // plays at its start step
    bool loop = false;
    bool mute = false;

    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1; a value that is not a number is refused

    // From the start of the clip. A clip of 0 seconds plays until the next frame step.
    void Play();
    void Stop();    // back to the start
    void Pause();   // keeps the position
    void UnPause();

    bool isPlaying() const { return playing_; }
    // The playback position in seconds, 0..clipLength().
    float time() const { return time_; }
    void SetTime(float seconds);
    // Seconds; reads the clip's header when the clip changed since the last read.
    float clipLength();
    // Whether something would be heard: playing, not muted, volume above 0.
    bool audible() const { return playing_ && !mute && volume_ > 0; }
    // How many times Play has started the clip.
    int playCount() const { return playCount_; }

    static void Describe(TypeBuilder<AudioSource>& type);

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void LoadClip();

    float volume_ = 1;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    float length_ = 0;
    bool clipRead_ = false;
    std::string readPath_;
    std::int64_t startFrame_ = -1;  // the frame Play was called in; no advance in it
    int playCount_ = 0;
};

}  // namespace engine
