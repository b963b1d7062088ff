#pragma once

#include <cstdint>
#include <span>

#include "explorer/first_person_look.hpp"
#include "explorer/first_person_movement.hpp"
#include "platform/core/component.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/pointer_handler.hpp"

namespace game {

// Sits on an on-screen stick: feeds its value every frame to the walker (Left) or the
// look (Right), hides the stick while it is pressed, and switches the body's physics.
class JoystickMovement : public engine::Component, public engine::PointerHandler {
public:
    enum class JoystickType : std::int32_t { Left = 0, Right = 1 };
    friend std::span<const char* const> EnumNames(JoystickType) {
        static constexpr const char* names[] = {"Left", "Right"};
        return names;
    }

    JoystickType joystickType = JoystickType::Left;
    engine::Ref<engine::Joystick> joystick;
    engine::Ref<FirstPersonMovement> moveScript;
    engine::Ref<FirstPersonLook> lookScript;
    engine::Ref<engine::CanvasGroup> alphaValue;

    // Releases and shows the pointer; the body becomes dynamic when canMove is true and
    // kinematic when it is false.
    void SetCursor(bool canMove);
    void UnlockCursor();

    static void Describe(engine::TypeBuilder<JoystickMovement>& type);

    void OnStart() override;
    void OnFrame() override;
    void OnPointerDown(const engine::PointerEvent&) override;
    void OnPointerUp(const engine::PointerEvent&) override;

private:
    void FindPartners();
};

}  // namespace game
