/*
 * Lets an object react to pointer events through action lists instead of code. Deriving from
 * PointerHandler makes its object a target for events, and each hook then invokes the matching
 * list. The event itself is dropped, so actions receive no position or pointer id.
 */
#pragma once

#include "platform/scenefile/action_list.hpp"
#include "platform/ui/pointer_handler.hpp"

namespace engine {

// Runs its action lists when pointer events reach its object.
class PointerEvents : public Component, public virtual PointerHandler {
public:
    ActionList onPointerDown;
    ActionList onPointerUp;
    ActionList onPointerEnter;
    ActionList onPointerExit;
    ActionList onClick;

    void OnPointerDown(const PointerEvent&) override { onPointerDown.Invoke(); }
    void OnPointerUp(const PointerEvent&) override { onPointerUp.Invoke(); }
    void OnPointerEnter(const PointerEvent&) override { onPointerEnter.Invoke(); }
    void OnPointerExit(const PointerEvent&) override { onPointerExit.Invoke(); }
    void OnPointerClick(const PointerEvent&) override { onClick.Invoke(); }

    static void Describe(TypeBuilder<PointerEvents>& type);

};

}  // namespace engine
