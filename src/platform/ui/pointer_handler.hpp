#pragma once

#include "platform/ui/pointer_event.hpp"

namespace engine {

// Pointer events go to the topmost raycast-target element under the pointer and bubble
// up from it to the nearest object (the element itself included) with an active, enabled
// component that derives from PointerHandler. Button, Slider, PointerEvents and the
// on-screen sticks are pointer handlers; a game component opts in by deriving from it:
//
//     class Coin : public Component, public PointerHandler {
//         void OnPointerClick(const PointerEvent&) override { ... }
//     };
//
// On that object every active, enabled component then receives the Component hooks
// OnPointerDown/Up/Enter/Exit/Click, pointer handler or not.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
};

// A pointer handler that also follows the pointer while its object holds the press.
class DragHandler : public virtual PointerHandler {
public:
    virtual void OnPointerDrag(const PointerEvent&) = 0;
};

}  // namespace engine
