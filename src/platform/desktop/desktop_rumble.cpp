/*
 * Compares the device service's vibration count with the last one seen at the end of each frame
 * and plays one rumble when it differs. No hardware is touched before the first such change:
 * Rumble then calls Open, which settles on a controller or, failing that, a haptic device, and
 * later rumbles reuse that choice.
 */
#include "platform/desktop/desktop_rumble.hpp"

#include <SDL.h>

#include "platform/core/engine.hpp"
#include "platform/device/device.hpp"

namespace engine {

DesktopRumble::~DesktopRumble() {
    // Devices are closed before the subsystems they belong to are quit.
    if (controller_) SDL_GameControllerClose(controller_);
    if (haptic_) SDL_HapticClose(haptic_);
    if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

void DesktopRumble::Open() {
    // Set before the attempts, so a machine with nothing to rumble is searched once and not at
    // every vibration.
    opened_ = true;
    // Each on its own: a machine without haptics still has its controllers.
    for (Uint32 system : {SDL_INIT_GAMECONTROLLER, SDL_INIT_HAPTIC})
        if (SDL_InitSubSystem(system) == 0) subsystems_ |= system;
    if (!(subsystems_ & SDL_INIT_GAMECONTROLLER)) return;
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* c = SDL_GameControllerOpen(i);
        if (c && SDL_GameControllerHasRumble(c)) controller_ = c;
        else if (c) SDL_GameControllerClose(c);
    }
    if (controller_ || !(subsystems_ & SDL_INIT_HAPTIC) || SDL_NumHaptics() < 1) return;
    haptic_ = SDL_HapticOpen(0);
    if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
        SDL_HapticClose(haptic_);
        haptic_ = nullptr;
    }
}

bool DesktopRumble::Rumble() {
    if (!opened_) Open();
    if (controller_) {
        // 0.6 of 65535 gives 39321, used for both motors.
        const auto power = static_cast<Uint16>(kStrength * 0xFFFF);
        return SDL_GameControllerRumble(controller_, power, power, kMilliseconds) == 0;
    }
    if (haptic_) return SDL_HapticRumblePlay(haptic_, kStrength, kMilliseconds) == 0;
    return false;
}

void DesktopRumble::OnFrameEnd(engine::Engine& engine) {
    const engine::Device* device = engine::Device::Of(engine);
    if (!device || device->vibrationCount() == seen_) return;
    // Noted before the rumble is tried, so a failed one is not repeated next frame.
    seen_ = device->vibrationCount();
    // Several vibrations in one frame make one rumble.
    if (Rumble()) ++rumbles_;
}

}  // namespace engine
