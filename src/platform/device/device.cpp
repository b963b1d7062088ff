/*
 * Looks the device up among the engine's modules and checks sleep time-outs before storing them.
 */
#include "platform/device/device.hpp"

#include <string>

#include "platform/core/engine.hpp"

namespace engine {

Device* Device::Of(Engine& engine) { return engine.module<Device>(); }

void Device::SetSleepTimeout(int timeout) {
    // Zero and other negatives, such as -3, are logged and leave the earlier value in force.
    if (timeout > 0 || timeout == SleepTimeout::NeverSleep || timeout == SleepTimeout::SystemSetting) {
        sleepTimeout_ = timeout;
        return;
    }
    engine_->log().Error("sleep time-out " + std::to_string(timeout) +
                         " is not a number of seconds, NeverSleep (-1) or SystemSetting (-2); it stays " +
                         std::to_string(sleepTimeout_));
}

}  // namespace engine
