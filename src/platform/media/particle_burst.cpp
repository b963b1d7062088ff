/*
 * Runs the clock of a particle burst. Play restarts it and can schedule the object's removal,
 * OnStart calls Play when asked to, and OnFrame adds scaled time until the duration is reached.
 */
#include "platform/media/particle_burst.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(ParticleBurst, Component, "ParticleBurst");

void ParticleBurst::Describe(TypeBuilder<ParticleBurst>& type) {
    type.Field("duration", &ParticleBurst::duration)
        .Field("playOnAwake", &ParticleBurst::playOnAwake)
        .Field("removeWhenDone", &ParticleBurst::removeWhenDone)
        .Field("count", &ParticleBurst::count)
        .Field("speed", &ParticleBurst::speed)
        .Field("size", &ParticleBurst::size)
        .Field("color", &ParticleBurst::color)
        .Field("isPlaying", &ParticleBurst::playing_)
        .Field("time", &ParticleBurst::time_)
        .Op("Play", &ParticleBurst::Play)
        .Op("Stop", &ParticleBurst::Stop);
}

void ParticleBurst::Play() {
    playing_ = true;
    time_ = 0;
    startFrame_ = engine().time().frameCount();
    // The delay is clamped so that a negative duration counts as zero.
    if (removeWhenDone && gameObject().isLive()) scene().Remove(gameObject(), std::max(0.0f, duration));
}

void ParticleBurst::Stop() {
    playing_ = false;
    time_ = 0;
}

void ParticleBurst::OnStart() {
    if (playOnAwake && !playing_) Play();
}

void ParticleBurst::OnFrame() {
    // The frame in which Play ran adds no time, so its delta, which passed before the burst, is
    // not counted.
    if (!playing_ || startFrame_ == engine().time().frameCount()) return;
    time_ += engine().time().deltaTime();
    if (time_ >= duration) {
        playing_ = false;
        // Time rests exactly on the duration: 0.98 plus a step of 0.05 ends at 1, not 1.03.
        time_ = std::max(0.0f, duration);
    }
}

}  // namespace engine
