#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace engine {

// A short burst of particles. It plays for `duration` seconds of scaled time from its
// start step (or from Play); with `removeWhenDone` its object is removed, through the
// scene's delayed removal, when the burst is over.
class ParticleBurst : public Component {
public:
    float duration = 1;
    bool playOnAwake = true;
    bool removeWhenDone = true;
    // What the renderer draws.
    int count = 20;
    float speed = 2;   // units per second
    float size = 0.1f;
    Color color;

    void Play();  // from the start
    void Stop();
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }

    static void Describe(TypeBuilder<ParticleBurst>& type);

    void OnStart() override;
    void OnFrame() override;

private:
    bool playing_ = false;
    float time_ = 0;
    std::int64_t startFrame_ = -1;
};

}  // namespace engine
