#include "adventure/fixed_touch_field.hpp"

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/pointer_event.hpp"

namespace game {

SPROUT_REGISTER_TYPE(FixedTouchField, engine::Component, "FixedTouchField");

void FixedTouchField::Describe(engine::TypeBuilder<FixedTouchField>& type) {
    type.Field("TouchDist", &FixedTouchField::TouchDist)
        .Field("PointerOld", &FixedTouchField::PointerOld)
        .Field("PointerId", &FixedTouchField::PointerId)
        .Field("Pressed", &FixedTouchField::Pressed);
}

void FixedTouchField::OnPointerDown(const engine::PointerEvent& e) {
    Pressed = true;
    PointerId = e.pointerId;
    PointerOld = e.position;
}

void FixedTouchField::OnFrame() {
    if (!Pressed) {
        TouchDist = engine::Vec2(0.0f);
        return;
    }
    const engine::Input* input = engine::Input::Of(engine());
    if (!input) return;
    // The pointer's id serves as an index into this frame's touches; the mouse (a
    // negative id) and ids beyond the list read the mouse position.
    const engine::Vec2 now = PointerId >= 0 && PointerId < input->touchCount() ? input->GetTouch(PointerId).position
                                                                               : input->mousePosition();
    TouchDist = now - PointerOld;
    PointerOld = now;
}

}  // namespace game
