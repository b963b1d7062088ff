#pragma once

#include <array>
#include <span>

#include "platform/core/engine_module.hpp"

namespace engine {

class Engine;

enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

inline std::span<const char* const> EnumNames(Orientation) {
    static constexpr std::array<const char*, 5> names{"Portrait", "PortraitUpsideDown", "LandscapeLeft",
                                                      "LandscapeRight", "AutoRotation"};
    return names;
}

inline bool IsLandscape(Orientation o) { return o == Orientation::LandscapeLeft || o == Orientation::LandscapeRight; }

// The screen's orientation. A fixed orientation applies at once; AutoRotation follows
// the way the device is held, among the orientations its four flags allow (when the
// device's way is not allowed, the screen keeps its orientation if that is allowed, or
// takes the first allowed one). Headless, the device is held upright (portrait).
//
// The Screen's size follows: a landscape orientation makes it wider than tall, a
// portrait one taller than wide, by swapping width and height.
class ScreenOrientation : public EngineModule {
public:
    // Starts in portrait when the screen is at least as tall as wide, else landscape left.
    explicit ScreenOrientation(Engine& engine);

    static ScreenOrientation* Of(Engine& engine);

    // The orientation the screen is in now (never AutoRotation).
    Orientation orientation() const { return current_; }
    // What was asked for: a fixed orientation or AutoRotation.
    Orientation requested() const { return requested_; }
    void SetOrientation(Orientation orientation);

    bool autorotateToPortrait() const { return allowed_[0]; }
    bool autorotateToPortraitUpsideDown() const { return allowed_[1]; }
    bool autorotateToLandscapeLeft() const { return allowed_[2]; }
    bool autorotateToLandscapeRight() const { return allowed_[3]; }
    void SetAutorotateToPortrait(bool allow) { Allow(Orientation::Portrait, allow); }
    void SetAutorotateToPortraitUpsideDown(bool allow) { Allow(Orientation::PortraitUpsideDown, allow); }
    void SetAutorotateToLandscapeLeft(bool allow) { Allow(Orientation::LandscapeLeft, allow); }
    void SetAutorotateToLandscapeRight(bool allow) { Allow(Orientation::LandscapeRight, allow); }
    bool AutorotatesTo(Orientation o) const;

    // How the device is held (simulated; upright unless a test turns it).
    Orientation deviceOrientation() const { return device_; }
    void SetDeviceOrientation(Orientation orientation);

private:
    void Allow(Orientation o, bool allow);
    void Resolve();
    void Apply(Orientation o);

    Engine* engine_;
    Orientation current_ = Orientation::Portrait;
    Orientation requested_ = Orientation::Portrait;
    Orientation device_ = Orientation::Portrait;
    std::array<bool, 4> allowed_{true, true, true, true};
};

}  // namespace engine
