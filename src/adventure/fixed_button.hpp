#pragma once

#include "platform/core/component.hpp"
#include "platform/ui/pointer_handler.hpp"

namespace game {

// An on-screen hold button: pressed from a pointer going down on it until one goes up.
class FixedButton : public engine::Component, public engine::PointerHandler {
public:
    bool Pressed = false;

    static void Describe(engine::TypeBuilder<FixedButton>& type);

    void OnPointerDown(const engine::PointerEvent&) override { Pressed = true; }
    void OnPointerUp(const engine::PointerEvent&) override { Pressed = false; }
};

}  // namespace game
