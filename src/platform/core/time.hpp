#pragma once

#include <cstdint>

namespace engine {

// The engine clocks. The scaled clock stops when timeScale is 0.
class Time {
public:
    float time() const { return static_cast<float>(time_); }
    double timeAsDouble() const { return time_; }
    // The frame's scaled time; fixedDeltaTime inside a physics step.
    float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    float timeScale() const { return timeScale_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedTime() const { return static_cast<float>(fixedTime_); }
    std::int64_t frameCount() const { return frameCount_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }
    float maximumPhysicsTimePerFrame() const { return maxPhysicsPerFrame_; }

    // Invalid values (negative, not finite) are refused; the setters say whether they took it.
    bool SetTimeScale(float scale);
    bool SetFixedDeltaTime(float step);

private:
    friend class Engine;
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    double physicsAccumulator_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1;
    float maxPhysicsPerFrame_ = 0.3333f;
    std::int64_t frameCount_ = 0;
    bool inPhysicsStep_ = false;
};

}  // namespace engine
