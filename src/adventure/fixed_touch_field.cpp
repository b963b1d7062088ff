#include "adventure/fixed_touch_field.hpp"

#include <algorithm>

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
    // The mouse (a negative id) reads the mouse position; a touch is found by its id, so
    // that another finger lifting first, which shifts the list, changes nothing. A touch
    // no longer in the list has not moved.
    engine::Vec2 now = input->mousePosition();
    if (PointerId >= 0) {
        const auto& touches = input->touches();
        const auto touch = std::find_if(touches.begin(), touches.end(),
                                        [&](const engine::Touch& t) { return t.fingerId == PointerId; });
        if (touch == touches.end()) {
            TouchDist = engine::Vec2(0.0f);
            return;
        }
        now = touch->position;
    }
    TouchDist = now - PointerOld;
    PointerOld = now;
}

}  // namespace game
