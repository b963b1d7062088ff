#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/ui/pointer_handler.hpp"

namespace game {

// A screen area that turns the camera: reports how far the pointer that went down on
// it moved this frame, in pixels.
class FixedTouchField : public engine::Component, public engine::PointerHandler {
public:
    engine::Vec2 TouchDist{0.0f};   // (0, 0) while not pressed
    engine::Vec2 PointerOld{0.0f};  // the pointer's position at the last measurement
    int PointerId = 0;
    bool Pressed = false;

    static void Describe(engine::TypeBuilder<FixedTouchField>& type);

    void OnFrame() override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent&) override { Pressed = false; }
};

}  // namespace game
