#pragma once

#include <cstdint>

#include "platform/core/engine_module.hpp"

struct _SDL_GameController;
struct _SDL_Haptic;

namespace engine {

// Turns the device's vibrations into a short rumble, at the end of each frame: on the
// first game controller that can rumble, otherwise on the first haptic device. With
// neither (most desktops) a vibration stays a count in the device service.
class DesktopRumble : public engine::EngineModule {
public:
    static constexpr float kStrength = 0.6f;  // of the motors' full power
    static constexpr int kMilliseconds = 150;

    DesktopRumble() = default;
    ~DesktopRumble() override;
    DesktopRumble(const DesktopRumble&) = delete;
    DesktopRumble& operator=(const DesktopRumble&) = delete;

    void OnFrameEnd(engine::Engine& engine) override;
    // How many rumbles reached a device (for tests and the log).
    int rumbles() const { return rumbles_; }

private:
    bool Rumble();
    void Open();

    int seen_ = 0;
    int rumbles_ = 0;
    bool opened_ = false;
    std::uint32_t subsystems_ = 0;  // the SDL subsystems this module started
    _SDL_GameController* controller_ = nullptr;
    _SDL_Haptic* haptic_ = nullptr;
};

}  // namespace engine
