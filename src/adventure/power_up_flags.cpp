/*
 * Looks the flags up among the engine's modules and adds them when absent, so callers need no
 * set-up step.
 */
#include "adventure/power_up_flags.hpp"

#include <memory>

#include "platform/core/engine.hpp"

namespace game {

PowerUpFlags& PowerUpFlags::Of(engine::Engine& engine) {
    if (auto* flags = engine.module<PowerUpFlags>()) return *flags;
    return engine.AddModule(std::make_unique<PowerUpFlags>());
}

void PowerUpFlags::OnSceneLoaded(engine::Engine&, engine::Scene&) {
    activated = false;
    activationScore = 0;
}

}  // namespace game
