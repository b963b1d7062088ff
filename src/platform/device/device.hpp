#pragma once

#include "platform/core/engine_module.hpp"

namespace engine {

class Engine;

// Seconds of inactivity before the screen dims, or one of these.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

// The handheld device: its sleep time-out and its vibrator. Headless nothing buzzes or
// dims; the module keeps what was asked so the game and tests can see it.
class Device : public EngineModule {
public:
    explicit Device(Engine& engine) : engine_(&engine) {}

    static Device* Of(Engine& engine);

    int sleepTimeout() const { return sleepTimeout_; }
    // NeverSleep, SystemSetting or a positive number of seconds; other values are refused
    // with a logged error.
    void SetSleepTimeout(int timeout);

    void Vibrate() { ++vibrations_; }
    int vibrationCount() const { return vibrations_; }

private:
    Engine* engine_;
    int sleepTimeout_ = SleepTimeout::SystemSetting;
    int vibrations_ = 0;
};

}  // namespace engine
