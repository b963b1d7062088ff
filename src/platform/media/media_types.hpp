#pragma once

namespace engine {

// Registers AudioSource, Animator, MeshRenderer, ParticleBurst and Light with the type
// registry, every field included. Safe to call more than once.
void RegisterMediaTypes();

}  // namespace engine
