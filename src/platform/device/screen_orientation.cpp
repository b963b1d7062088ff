/*
 * Keeps apart what was requested, how the device is held and what the screen shows now. While
 * AutoRotation is requested, Resolve chooses from the device's way and the allowed flags; a fixed
 * request goes straight to Apply, which stores the result and turns the Screen to match.
 */
#include "platform/device/screen_orientation.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"

namespace engine {

ScreenOrientation::ScreenOrientation(Engine& engine) : engine_(&engine) {
    if (Screen* screen = Screen::Of(engine); screen && screen->width() > screen->height())
        current_ = requested_ = Orientation::LandscapeLeft;
}

ScreenOrientation* ScreenOrientation::Of(Engine& engine) { return engine.module<ScreenOrientation>(); }

bool ScreenOrientation::AutorotatesTo(Orientation o) const {
    // AutoRotation is tested first because its value, 4, would index past the four flags.
    return o != Orientation::AutoRotation && allowed_[static_cast<std::size_t>(o)];
}

void ScreenOrientation::SetOrientation(Orientation orientation) {
    requested_ = orientation;
    if (orientation == Orientation::AutoRotation)
        Resolve();
    else
        Apply(orientation);
}

void ScreenOrientation::SetDeviceOrientation(Orientation orientation) {
    if (orientation == Orientation::AutoRotation) return;
    device_ = orientation;
    Resolve();
}

void ScreenOrientation::Allow(Orientation o, bool allow) {
    allowed_[static_cast<std::size_t>(o)] = allow;
    Resolve();
}

void ScreenOrientation::Resolve() {
    if (requested_ != Orientation::AutoRotation) return;
    if (AutorotatesTo(device_)) return Apply(device_);
    // Also reached with every flag off: then the loop finds nothing and the orientation stays.
    if (AutorotatesTo(current_)) return;
    for (Orientation o : {Orientation::Portrait, Orientation::LandscapeLeft, Orientation::LandscapeRight,
                          Orientation::PortraitUpsideDown})
        if (AutorotatesTo(o)) return Apply(o);
}

void ScreenOrientation::Apply(Orientation o) {
    current_ = o;
    Screen* screen = Screen::Of(*engine_);
    if (!screen) return;
    const int w = screen->width(), h = screen->height();
    // Swaps only on a mismatch: 1080x1920 becomes 1920x1080 for landscape, and a square screen is
    // untouched.
    if (IsLandscape(o) ? h > w : w > h) screen->SetSize(h, w);
}

}  // namespace engine
