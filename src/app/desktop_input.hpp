#pragma once

#include <cstdint>
#include <vector>

#include "platform/input/input.hpp"

union SDL_Event;

namespace app {

class DesktopWindow;

// Input from the window: the mouse's buttons (left primary, right secondary, middle),
// position and wheel; touch-screen fingers as touches; Escape (and the Back key) as
// "Cancel"; the arrow keys tilt the device. Positions are drawable pixels from the
// bottom-left. When the window loses focus, held buttons and touches are let go and the
// tilt returns to rest.
class DesktopInput : public engine::InputSource {
public:
    explicit DesktopInput(const DesktopWindow& window) : window_(&window) {}

    // Takes the event when it is input for the game; false for everything else.
    bool Handle(const SDL_Event& event);

    void Poll(engine::Engine& engine, std::vector<engine::InputEvent>& events) override;

    // Device acceleration for the arrow keys held: at rest (0, 0, -1), leaning half way
    // towards each arrow held.
    static engine::Vec3 TiltFor(bool left, bool right, bool up, bool down);

private:
    engine::Vec2 ToPixels(float windowX, float windowY) const;
    engine::Vec2 FingerToPixels(float x, float y) const;
    int TouchIndex(std::int64_t finger, bool create);
    void ReleaseAll();
    void UpdateTilt();

    const DesktopWindow* window_;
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
};

}  // namespace app
