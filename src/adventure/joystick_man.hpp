#pragma once

#include "platform/core/component.hpp"
#include "platform/ui/pointer_handler.hpp"

namespace game {

// On the movement stick's touch area: tells whether the stick is being touched, and
// fades the area's canvas group out while it is.
class JoystickMan : public engine::Component, public engine::PointerHandler {
public:
    bool IsPressing = false;

    static void Describe(engine::TypeBuilder<JoystickMan>& type);

    void OnPointerDown(const engine::PointerEvent&) override;
    void OnPointerUp(const engine::PointerEvent&) override;

private:
    void SetAlpha(float alpha);
};

}  // namespace game
