#pragma once

namespace engine {

// Registers Camera with the type registry (the core cannot reach the registry itself).
// Safe to call more than once.
void RegisterCameraTypes();

}  // namespace engine
