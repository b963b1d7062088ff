/*
 * Describes nine component types to the shared type registry, giving each a string name, a list of
 * fields and, where it has them, named operations. Each string stands beside a member pointer:
 * renaming the C++ member without editing this list stops the build, while a changed string still
 * compiles and just yields another name. The walker, look, jump, ground check, stick bridge,
 * settings panel and tuning values repeat the same lists in their own Describe methods, so a
 * change to one list needs the same change in the other to keep them alike.
 */
#include "explorer/explorer_types.hpp"

#include "platform/scenefile/type_registry.hpp"
#include "explorer/first_person_look.hpp"
#include "explorer/first_person_movement.hpp"
#include "explorer/fps_controls.hpp"
#include "explorer/ground_check.hpp"
#include "explorer/in_game_settings.hpp"
#include "explorer/joystick_movement.hpp"
#include "explorer/jump.hpp"
#include "explorer/third_person_character.hpp"
#include "explorer/zoom.hpp"

namespace game {

void RegisterExplorerTypes() {
    auto& registry = engine::TypeRegistry::Global();
    registry.Register<FPSControls>("FPSControls")
        .Field("moveSpeed", &FPSControls::moveSpeed)
        .Field("jumpStrength", &FPSControls::jumpStrength)
        .Field("lookSensitivity", &FPSControls::lookSensitivity)
        .Field("lookSmoothing", &FPSControls::lookSmoothing);
    registry.Register<ThirdPersonCharacter>("ThirdPersonCharacter")
        .Field("animator", &ThirdPersonCharacter::animator)
        .Field("walkParam", &ThirdPersonCharacter::walkParam)
        .Field("jumpParam", &ThirdPersonCharacter::jumpParam)
        .Op("SetWalk", &ThirdPersonCharacter::SetWalk)
        .Op("SetJump", &ThirdPersonCharacter::SetJump);
    // The three start values are written by the walker when it records its pose and read back by
    // Reset. The view and its look have no field, because they are found by child order on each
    // use.
    registry.Register<FirstPersonMovement>("FirstPersonMovement")
        .Field("speed", &FirstPersonMovement::speed)
        .Field("canMove", &FirstPersonMovement::canMove)
        .Field("character", &FirstPersonMovement::character)
        .Field("startPos", &FirstPersonMovement::startPos)
        .Field("startRot", &FirstPersonMovement::startRot)
        .Field("cameraStartRot", &FirstPersonMovement::cameraStartRot)
        .Op("Reset", &FirstPersonMovement::Reset);
    // currentMouseLook and appliedMouseDelta are running state, not settings: Look computes the
    // next rotation from both.
    registry.Register<FirstPersonLook>("FirstPersonLook")
        .Field("character", &FirstPersonLook::character)
        .Field("currentMouseLook", &FirstPersonLook::currentMouseLook)
        .Field("appliedMouseDelta", &FirstPersonLook::appliedMouseDelta)
        .Field("controls", &FirstPersonLook::controls)
        .Field("sensitivity", &FirstPersonLook::sensitivity)
        .Field("smoothing", &FirstPersonLook::smoothing)
        .Field("canMove", &FirstPersonLook::canMove)
        .Op("Prepare", &FirstPersonLook::Prepare);
    // isGrounded is a result that every Test overwrites, so a value set from outside lasts until
    // the next late frame.
    registry.Register<GroundCheck>("GroundCheck")
        .Field("maxGroundDistance", &GroundCheck::maxGroundDistance)
        .Field("isGrounded", &GroundCheck::isGrounded);
    // The jumped signal is left out of the list; its listeners are function objects that code adds
    // at run time.
    registry.Register<Jump>("Jump")
        .Field("groundCheck", &Jump::groundCheck)
        .Field("rigidbody", &Jump::rigidbody)
        .Field("jumpStrength", &Jump::jumpStrength)
        .Field("canMove", &Jump::canMove)
        .Field("moveScript", &Jump::moveScript)
        .Op("JumpEvent", &Jump::JumpEvent);
    registry.Register<Zoom>("Zoom")
        .Field("sensitivity", &Zoom::sensitivity)
        .Field("camera", &Zoom::camera)
        .Field("defaultFOV", &Zoom::defaultFOV)
        .Field("maxZoom", &Zoom::maxZoom)
        .Field("zoomAmount", &Zoom::zoomAmount);
    registry.Register<JoystickMovement>("JoystickMovement")
        .Field("joystickType", &JoystickMovement::joystickType)
        .Field("joystick", &JoystickMovement::joystick)
        .Field("moveScript", &JoystickMovement::moveScript)
        .Field("lookScript", &JoystickMovement::lookScript)
        .Field("alphaValue", &JoystickMovement::alphaValue)
        .Op("SetCursor", &JoystickMovement::SetCursor)
        .Op("UnlockCursor", &JoystickMovement::UnlockCursor);
    // The panel's code never assigns senSlider, sliderVal, panel or crossHair, so they must be set
    // from outside; personLook and controls are looked up again at its start.
    registry.Register<InGameSettings>("InGameSettings")
        .Field("senSlider", &InGameSettings::senSlider)
        .Field("sliderVal", &InGameSettings::sliderVal)
        .Field("personLook", &InGameSettings::personLook)
        .Field("controls", &InGameSettings::controls)
        .Field("panel", &InGameSettings::panel)
        .Field("crossHair", &InGameSettings::crossHair)
        .Op("UpdateSlider", &InGameSettings::UpdateSlider)
        .Op("OpenSettingPanel", &InGameSettings::OpenSettingPanel)
        .Op("CloseSettings", &InGameSettings::CloseSettings);
}

}  // namespace game
