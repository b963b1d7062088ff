#pragma once

#include "platform/ui/joystick.hpp"

namespace engine {

// An on-screen stick whose base is hidden until a press inside the stick's area, then
// appears centred on the press point, and hides again on release. The area needs a
// raycast-target graphic of its own (it may be fully transparent) to catch the press.
class FloatingJoystick : public Joystick {
public:
    void OnCreate() override;

protected:
    void OnPress(Vec2 screen) override;
    void OnHold() override;
    void OnLetGo() override;
};

}  // namespace engine
