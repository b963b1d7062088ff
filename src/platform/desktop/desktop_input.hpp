#pragma once

#include <cstdint>
#include <vector>

#include "platform/input/input.hpp"

union SDL_Event;
struct _SDL_Sensor;

namespace engine {

class DesktopWindow;

// Input from the window: the mouse's buttons (left primary, right secondary, middle),
// position and wheel; touch-screen fingers as touches; Escape (and the Back key) as
// "Cancel"; the arrow keys tilt the device. Positions are screen pixels from the
// bottom-left: the drawable's, or those of a logical screen size when one is set. When
// the window loses focus, held buttons and touches are let go and the tilt returns to
// rest. Where SDL reports an accelerometer, it tilts the device too (while no arrow key
// is held).
//
// The keyboard also plays the scene's on-screen controls with fingers of its own:
// W, A, S and D push the first active on-screen stick (a finger pressed at its middle
// and moved toward the keys held), Space holds the active element named "Jump", F
// presses the one named "Throw", and E and Q hold the ones named "Up" and "Down" (the
// adventure's climb and descend buttons in flight); F is also the named input "Fire"
// (the shooting games' fire key).
class DesktopInput : public engine::InputSource {
public:
    explicit DesktopInput(const DesktopWindow& window);
    ~DesktopInput() override;
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    // Takes the event when it is input for the game; false for everything else.
    bool Handle(const SDL_Event& event);

    void Poll(engine::Engine& engine, std::vector<engine::InputEvent>& events) override;

    // Finger ids of the keyboard's presses, above those of real fingers.
    static constexpr int kStickFinger = 20;
    static constexpr int kJumpFinger = 21;
    static constexpr int kThrowFinger = 22;
    static constexpr int kClimbFinger = 23;
    static constexpr int kDescendFinger = 24;

    // The screen that the window shows scaled; 0 × 0 (the default) means the drawable.
    void SetScreenSize(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }

    // Device acceleration for the arrow keys held: at rest (0, 0, -1), leaning half way
    // towards each arrow held.
    static engine::Vec3 TiltFor(bool left, bool right, bool up, bool down);
    // Device acceleration in g from an accelerometer's reading in m/s² along the device's
    // axes (x right, y up, z out of the screen, gravity included): flat and face up it is
    // (0, 0, -1), and leaning right gives a positive x, as the arrow keys do.
    static engine::Vec3 TiltFromAccelerometer(float x, float y, float z);

private:
    engine::Vec2 ToPixels(float windowX, float windowY) const;
    engine::Vec2 FingerToPixels(float x, float y) const;
    int TouchIndex(std::int64_t finger, bool create);
    void ReleaseAll();
    void UpdateTilt();
    void PlayKeys(engine::Engine& engine, std::vector<engine::InputEvent>& events);

    // A finger the keyboard holds on an on-screen control.
    struct KeyFinger {
        int id;
        bool down = false;
        engine::Vec2 at{0, 0};      // where it went down
        engine::Vec2 moved{0, 0};   // its offset from there last reported
    };

    void TargetSize(int& width, int& height) const;

    const DesktopWindow* window_;
    bool sensors_ = false;               // SDL's sensor subsystem is ours to quit
    _SDL_Sensor* accelerometer_ = nullptr;
    int screenWidth_ = 0, screenHeight_ = 0;
    std::vector<engine::InputEvent> pending_;
    bool held_[3] = {};
    engine::Vec2 lastMouse_{0, 0};
    struct Finger {
        std::int64_t sdlId;
        int index;
        engine::Vec2 position;
    };
    std::vector<Finger> fingers_;
    bool arrows_[4] = {};  // left, right, up, down
    bool moveKeys_[4] = {};  // A, D, W, S
    bool jumpKey_ = false;
    bool throwKey_ = false;
    bool climbKey_ = false;
    bool descendKey_ = false;
    KeyFinger stickFinger_{kStickFinger};
    KeyFinger jumpFinger_{kJumpFinger};
    KeyFinger throwFinger_{kThrowFinger};
    KeyFinger climbFinger_{kClimbFinger};
    KeyFinger descendFinger_{kDescendFinger};
};

}  // namespace engine
