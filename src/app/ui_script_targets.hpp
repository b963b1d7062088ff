#pragma once

namespace app {

// Lets input scripts click UI elements (at the centre of their screen rectangle, as laid
// out by the UI system) and hold on-screen sticks. A click is refused when the tap would
// not reach the element: nothing there takes the pointer, or another element covers it.
// Safe to call more than once.
void AddUiScriptTargets();

}  // namespace app
