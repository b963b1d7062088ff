/*
 * Registers FixedJoystick by name, with Joystick as its base.
 */
#include "platform/ui/fixed_joystick.hpp"

#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(FixedJoystick, Joystick, "FixedJoystick");

}  // namespace engine
