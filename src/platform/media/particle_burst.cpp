#include "platform/media/particle_burst.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"

namespace engine {

void ParticleBurst::Play() {
    playing_ = true;
    time_ = 0;
    startFrame_ = engine().time().frameCount();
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
    if (!playing_ || startFrame_ == engine().time().frameCount()) return;
    time_ += engine().time().deltaTime();
    if (time_ >= duration) {
        playing_ = false;
        time_ = std::max(0.0f, duration);
    }
}

}  // namespace engine
