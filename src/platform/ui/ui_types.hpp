#pragma once

namespace engine {

// Describes the UI components to the type registry (scene files, clones, state dumps):
// Canvas, Image, Text, Button, Slider, CanvasGroup, PointerEvents, FixedJoystick,
// FloatingJoystick, and their bases Graphic, Selectable and Joystick. Safe to call again.
void RegisterUiTypes();

}  // namespace engine
