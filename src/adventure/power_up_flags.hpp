#pragma once

#include "platform/core/engine_module.hpp"

namespace engine {
class Engine;
}

namespace game {

// The two values the Garuda power-up shares with the pots: whether a flight is on (the
// flag `Activated` of PowerUp) and how many pots were broken while none was (the count
// `ActivationScore` of GarudPowerUp). They belong to the running scene and start afresh
// whenever a scene loads.
class PowerUpFlags : public engine::EngineModule {
public:
    bool activated = false;
    int activationScore = 0;

    // The engine's flags, set up on first use.
    static PowerUpFlags& Of(engine::Engine& engine);

    void OnSceneLoaded(engine::Engine&, engine::Scene&) override;
};

}  // namespace game
