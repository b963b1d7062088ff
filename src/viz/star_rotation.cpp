/*
 * Scales the turn by the frame's delta time, so the spin does not depend on the frame rate: at
 * speed 50, a frame of 0.02 seconds turns 1 degree.
 */
#include "viz/star_rotation.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/transform.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(StarRotation, engine::Component, "StarRotation");

void StarRotation::Describe(engine::TypeBuilder<StarRotation>& type) { type.Field("speed", &StarRotation::speed); }

void StarRotation::OnFrame() { transform().Rotate(engine::Vec3(0, 0, speed * engine().time().deltaTime())); }

}  // namespace game
