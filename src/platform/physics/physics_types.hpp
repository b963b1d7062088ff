#pragma once

namespace engine {

// Registers RigidBody and the colliders with the type registry for scene files, clones
// and state dumps. Safe to call more than once.
void RegisterPhysicsTypes();

}  // namespace engine
