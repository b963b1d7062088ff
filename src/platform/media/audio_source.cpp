/*
 * Tracks the playback position of a sound. Play, Pause, UnPause and Stop switch the playing and
 * paused flags, and no method here leaves both set. OnFrame moves the position while the source
 * plays, and LoadClip supplies the length at which it stops or wraps.
 */
#include "platform/media/audio_source.hpp"

#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/media/content_folder.hpp"
#include "platform/media/wav_file.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(AudioSource, Component, "AudioSource");

void AudioSource::Describe(TypeBuilder<AudioSource>& type) {
    type.Field("clip", &AudioSource::clip)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Property("volume", &AudioSource::volume, &AudioSource::SetVolume)
        .Field("isPlaying", &AudioSource::playing_)
        .Field("paused", &AudioSource::paused_)
        .Field("time", &AudioSource::time_)
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop)
        .Op("Pause", &AudioSource::Pause)
        .Op("UnPause", &AudioSource::UnPause);
}

void AudioSource::SetVolume(float volume) {
    if (std::isnan(volume)) {
        engine().log().Error("AudioSource on '" + gameObject().path() + "': volume is not a number; it stays " +
                             std::to_string(volume_));
        return;
    }
    volume_ = Clamp01(volume);
}

void AudioSource::Play() {
    LoadClip();
    playing_ = true;
    paused_ = false;
    time_ = 0;
    // Remembers the frame so that OnFrame skips it; otherwise the sound would be moved by time
    // that passed before it began.
    startFrame_ = engine().time().frameCount();
    ++playCount_;
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

void AudioSource::Pause() {
    if (playing_) {
        playing_ = false;
        paused_ = true;
    }
}

void AudioSource::UnPause() {
    if (paused_) {
        playing_ = true;
        paused_ = false;
        startFrame_ = engine().time().frameCount();
    }
}

void AudioSource::SetTime(float seconds) {
    // Refuses NaN and infinity, which would otherwise spoil or jump the position. A clip of 0
    // seconds holds it at 0.
    if (!std::isfinite(seconds)) return;
    time_ = Clamp(seconds, 0.0f, clipLength());
}

float AudioSource::clipLength() {
    LoadClip();
    return length_;
}

void AudioSource::LoadClip() {
    if (clipRead_ && readPath_ == clip.path) return;
    // Marked as read before anything can fail, so a bad path logs one error rather than one on
    // each call. A changed clip.path is read again.
    clipRead_ = true;
    readPath_ = clip.path;
    length_ = 0;
    if (clip.path.empty()) return;

    auto fail = [&](const std::string& what) {
        engine().log().Error("AudioSource on '" + gameObject().path() + "': clip '" + clip.path + "': " + what +
                             "; it counts as 0 seconds");
    };
    ContentFolder* content = ContentFolder::Of(engine());
    if (!content) {
        fail("no content folder is set");
        return;
    }
    std::filesystem::path file;
    std::string error;
    if (!content->Resolve(clip.path, file, error)) {
        fail(error);
        return;
    }
    std::optional<WavInfo> info = ReadWavInfo(file, error);
    if (!info) {
        fail(file.string() + ": " + error);
        return;
    }
    length_ = static_cast<float>(info->seconds);
}

void AudioSource::OnCreate() { LoadClip(); }

void AudioSource::OnStart() {
    // A source that is already playing is not restarted, so its position is kept.
    if (playOnAwake && !playing_) Play();
}

void AudioSource::OnFrame() {
    if (!playing_ || startFrame_ == engine().time().frameCount()) return;
    time_ += engine().time().deltaTime();
    if (time_ < length_) return;
    // Wrapping keeps the overshoot: at 1.4 of 1.5 seconds, a step of 0.2 lands on 0.1. The length
    // test avoids fmod by 0, which gives NaN, so an empty clip stops even when it loops.
    if (loop && length_ > 0) {
        time_ = std::fmod(time_, length_);
    } else {
        Stop();
    }
}

}  // namespace engine
