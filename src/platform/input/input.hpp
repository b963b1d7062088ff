#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine_module.hpp"
#include "platform/core/math.hpp"

namespace engine {

class Engine;

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};  // movement since the last frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

enum class PointerLockMode { None, Locked, Confined };

// What an input source reports as it happens; the frame's state is made from it.
struct InputEvent {
    enum class Kind { MouseDown, MouseUp, MouseMove, Scroll, TouchDown, TouchMove, TouchUp, Key, Tilt };
    Kind kind;
    int button = 0;  // 0 primary, 1 secondary
    int id = 0;      // touch id
    Vec2 position{0, 0};
    float scroll = 0;
    std::string key;
    Vec3 acceleration{0, 0, 0};
};

// Feeds input events for each frame (scripted in headless runs, the window on desktop).
class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends the events of the frame about to run.
    virtual void Poll(Engine& engine, std::vector<InputEvent>& events) = 0;
};

// The per-frame input state. Touches also drive the primary mouse button and position
// (touch 0), as on phones; a mouse creates no touches.
class Input : public EngineModule {
public:
    static Input* Of(Engine& engine);

    void SetSource(InputSource* source) { source_ = source; }
    // Events queued by hand, taken at the next frame (tests).
    void Queue(InputEvent event) { queued_.push_back(std::move(event)); }

    bool GetMouseButtonDown(int button) const { return Valid(button) && down_[button]; }
    bool GetMouseButton(int button) const { return Valid(button) && held_[button]; }
    bool GetMouseButtonUp(int button) const { return Valid(button) && up_[button]; }
    Vec2 mousePosition() const { return mousePosition_; }
    float mouseScrollDelta() const { return scroll_; }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }

    // Named inputs that went down this frame ("Cancel" is the back key).
    bool GetButtonDown(std::string_view name) const;
    Vec3 acceleration() const { return acceleration_; }

    PointerLockMode lockMode = PointerLockMode::None;
    bool pointerVisible = true;

    // Frame step 1.
    void OnFrameBegin(Engine& engine) override;
    void Apply(const InputEvent& e);
    static bool IsFinite(const InputEvent& e);

private:
    static bool Valid(int b) { return b >= 0 && b < 3; }
    InputSource* source_ = nullptr;
    std::vector<InputEvent> queued_, events_;
    bool down_[3] = {}, held_[3] = {}, up_[3] = {};
    Vec2 mousePosition_{0, 0};
    float scroll_ = 0;
    std::vector<Touch> touches_;
    std::vector<std::string> namedDown_;
    Vec3 acceleration_{0, 0, -1};
};

}  // namespace engine
