#pragma once

#include "platform/ui/joystick.hpp"

namespace engine {

// An on-screen stick whose base stays where it was laid out.
class FixedJoystick : public Joystick {};

}  // namespace engine
