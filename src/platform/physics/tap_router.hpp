#pragma once

#include "platform/core/engine_module.hpp"

namespace engine {

// Taps on colliders: when the primary pointer goes down, a ray from the main camera
// through the pointer finds the first collider on the default layers, and every enabled
// component of that collider's object gets OnTap. UI elements do not block taps. Add it
// after the Input, PhysicsWorld and UI routing modules.
class TapRouter : public EngineModule {
public:
    void OnPointerEvents(Engine& engine) override;
};

}  // namespace engine
