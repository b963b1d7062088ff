/*
 * Turns SDL events and held keys into the engine's input events. Handle queues mouse, touch,
 * scroll, tilt and some key events in pending_ as they arrive, but for the movement and action
 * keys it mainly records whether they are down. Poll then hands over the queue and lets PlayKeys
 * act out those keys as fingers on the on-screen controls. Positions are in target pixels with y
 * counted from the bottom, whereas SDL counts from the top. ReleaseAll lets go of everything held
 * when the window loses focus.
 */
#include "platform/desktop/desktop_input.hpp"

#include "platform/core/screen.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <SDL.h>

#include "platform/core/engine.hpp"
#include "platform/desktop/desktop_window.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/ui_system.hpp"

namespace engine {

using engine::InputEvent;
using engine::Vec2;
using engine::Vec3;
using Kind = InputEvent::Kind;

namespace {

// The result also indexes held_, so it stays within 0..2; -1 marks buttons that Handle swallows.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

InputEvent Event(Kind kind) {
    InputEvent e{};
    e.kind = kind;
    return e;
}

}  // namespace

DesktopInput::DesktopInput(const DesktopWindow& window) : window_(&window) {
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return;
    sensors_ = true;
    // Keeps trying until an accelerometer opens: one that fails leaves the pointer null and the
    // loop goes on.
    for (int i = 0; i < SDL_NumSensors() && !accelerometer_; ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer_ = SDL_SensorOpen(i);
}

DesktopInput::~DesktopInput() {
    // The sensor is closed while its subsystem is still up.
    if (accelerometer_) SDL_SensorClose(accelerometer_);
    if (sensors_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

// A reading of (0, 0, 9.80665) gives (0, 0, -1), the same as TiltFor with no key held.
Vec3 DesktopInput::TiltFromAccelerometer(float x, float y, float z) {
    // The sensor measures the push that holds the device up; the game's tilt is the pull.
    return -Vec3(x, y, z) / SDL_STANDARD_GRAVITY;
}

// Builds a pull of length 1, as gravity has: right alone gives x 0.5 and z about -0.87, right and
// up together 0.5, 0.5 and about -0.71. Opposite keys cancel out.
Vec3 DesktopInput::TiltFor(bool left, bool right, bool up, bool down) {
    float x = (right ? 0.5f : 0.0f) - (left ? 0.5f : 0.0f);
    float y = (up ? 0.5f : 0.0f) - (down ? 0.5f : 0.0f);
    return Vec3(x, y, -std::sqrt(std::max(0.0f, 1 - x * x - y * y)));
}

// The logical screen counts only when both its sides are set; otherwise the target is the whole
// drawable.
void DesktopInput::TargetSize(int& width, int& height) const {
    if (screenWidth_ > 0 && screenHeight_ > 0) {
        width = screenWidth_;
        height = screenHeight_;
        return;
    }
    window_->DrawableSize(width, height);
}

// Goes through fractions of the window because a high-density drawable has more pixels than the
// window has units: x 400 in a window 800 wide is 0.5, which is pixel 800 of a drawable 1600 wide.
// A window of size 0 gives fraction 0.
Vec2 DesktopInput::ToPixels(float x, float y) const {
    int ww = 1, wh = 1;
    window_->WindowSize(ww, wh);
    return FingerToPixels(ww > 0 ? x / static_cast<float>(ww) : 0, wh > 0 ? y / static_cast<float>(wh) : 0);
}

Vec2 DesktopInput::FingerToPixels(float x, float y) const {
    int tw = 1, th = 1;
    TargetSize(tw, th);
    if (screenWidth_ > 0 && screenHeight_ > 0) {
        // A logical screen shows letterboxed in the drawable, as the renderer draws it.
        int dw = 1, dh = 1;
        window_->DrawableSize(dw, dh);
        const Letterbox box = Letterbox::Fit(dw, dh, tw, th);
        // Taken in drawable pixels first, then relative to the box. With a drawable 1000 wide, a
        // box at 250 of width 500 and a target 500 wide, fraction 0.5 is pixel 500 and lands at
        // 250. A point on the bars falls outside the target: fraction 0.1 gives -150.
        const float px = x * static_cast<float>(dw), py = (1 - y) * static_cast<float>(dh);
        return Vec2((px - static_cast<float>(box.x)) * static_cast<float>(tw) / static_cast<float>(box.width),
                    (py - static_cast<float>(box.y)) * static_cast<float>(th) / static_cast<float>(box.height));
    }
    return Vec2(x * static_cast<float>(tw), (1 - y) * static_cast<float>(th));
}

// Gives the small index that stands for an SDL finger. With fingers 0 and 1 down, lifting 0 frees
// it, and the next finger gets 0 while the other stays 1. Without create an unknown finger gives
// -1.
int DesktopInput::TouchIndex(std::int64_t finger, bool create) {
    for (const Finger& f : fingers_)
        if (f.sdlId == finger) return f.index;
    if (!create) return -1;
    int index = 0;  // the lowest index no finger holds, as phones number touches
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.index == index; })) ++index;
    fingers_.push_back({finger, index, Vec2(0, 0)});
    return index;
}

// Returns true when the event is dealt with, even if it queues nothing, and false when it is none
// of this class's business.
bool DesktopInput::Handle(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_MOUSEMOTION: {
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return true;  // fingers arrive as touches
            InputEvent e = Event(Kind::MouseMove);
            e.position = lastMouse_ = ToPixels(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
            pending_.push_back(e);
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) return true;
            int b = ButtonIndex(ev.button.button);
            if (b < 0) return true;
            bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            InputEvent e = Event(down ? Kind::MouseDown : Kind::MouseUp);
            e.button = b;
            e.position = lastMouse_ = ToPixels(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
            // A press lands where it was made, even when no motion came before it.
            InputEvent move = Event(Kind::MouseMove);
            move.position = e.position;
            pending_.push_back(move);
            pending_.push_back(e);
            // Remembered so that ReleaseAll can send the missing button-up.
            held_[b] = down;
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (ev.wheel.which == SDL_TOUCH_MOUSEID) return true;
            InputEvent e = Event(Kind::Scroll);
            float dy = ev.wheel.preciseY;
            // Flipped devices report the wheel with its sign turned round; this gives both kinds
            // the same direction.
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
            e.scroll = dy;
            pending_.push_back(e);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int index = TouchIndex(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
            // After ReleaseAll has dropped the fingers, one still on the glass keeps sending
            // motion and its lift; both are ignored here until it touches down again.
            if (index < 0) return true;
            Vec2 p = FingerToPixels(ev.tfinger.x, ev.tfinger.y);
            InputEvent e = Event(ev.type == SDL_FINGERDOWN ? Kind::TouchDown
                                 : ev.type == SDL_FINGERUP ? Kind::TouchUp
                                                           : Kind::TouchMove);
            e.id = index;
            e.position = p;
            pending_.push_back(e);
            // The finger goes only after its event has its index, which is then free for the next
            // touch. Otherwise the position is kept, for ReleaseAll to lift it where it last was.
            if (ev.type == SDL_FINGERUP)
                std::erase_if(fingers_, [&](const Finger& f) { return f.sdlId == ev.tfinger.fingerId; });
            else
                for (Finger& f : fingers_)
                    if (f.index == index) f.position = p;
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = ev.type == SDL_KEYDOWN;
            SDL_Scancode code = ev.key.keysym.scancode;
            // Only the first press counts, as a held key repeats. Repeats and the release match no
            // case below and end in false.
            if (down && ev.key.repeat == 0 && (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_AC_BACK)) {
                InputEvent e = Event(Kind::Key);
                e.key = "Cancel";
                pending_.push_back(e);
                return true;
            }
            // The slots are left, right, up, down, the order in which PlayKeys reads them.
            const int move = code == SDL_SCANCODE_A   ? 0
                             : code == SDL_SCANCODE_D ? 1
                             : code == SDL_SCANCODE_W ? 2
                             : code == SDL_SCANCODE_S ? 3
                                                      : -1;
            if (move >= 0) {
                moveKeys_[move] = down;
                return true;
            }
            if (code == SDL_SCANCODE_SPACE) {
                jumpKey_ = down;
                return true;
            }
            if (code == SDL_SCANCODE_E || code == SDL_SCANCODE_Q) {
                (code == SDL_SCANCODE_E ? climbKey_ : descendKey_) = down;
                return true;
            }
            if (code == SDL_SCANCODE_F) {
                // This key acts twice: its state holds a finger on a control in PlayKeys, and each
                // fresh press also queues one key event.
                throwKey_ = down;
                if (down && ev.key.repeat == 0) {
                    InputEvent e = Event(Kind::Key);
                    e.key = "Fire";
                    pending_.push_back(e);
                }
                return true;
            }
            int arrow = code == SDL_SCANCODE_LEFT    ? 0
                        : code == SDL_SCANCODE_RIGHT ? 1
                        : code == SDL_SCANCODE_UP    ? 2
                        : code == SDL_SCANCODE_DOWN  ? 3
                                                     : -1;
            if (arrow < 0) return false;
            // Key repeats change nothing, so a tilt is queued only when an arrow goes down or up.
            if (arrows_[arrow] != down) {
                arrows_[arrow] = down;
                UpdateTilt();
            }
            return true;
        }
        case SDL_SENSORUPDATE: {
            if (!accelerometer_ || ev.sensor.which != SDL_SensorGetInstanceID(accelerometer_)) return false;
            // While an arrow key is held, the keys decide the tilt and sensor readings are
            // dropped.
            if (std::any_of(std::begin(arrows_), std::end(arrows_), [](bool a) { return a; })) return true;
            const Vec3 tilt = TiltFromAccelerometer(ev.sensor.data[0], ev.sensor.data[1], ev.sensor.data[2]);
            if (!std::isfinite(tilt.x) || !std::isfinite(tilt.y) || !std::isfinite(tilt.z)) return true;
            InputEvent e = Event(Kind::Tilt);
            e.acceleration = tilt;
            pending_.push_back(e);
            return true;
        }
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Releases made while another window has the focus may not arrive here, which
                // would leave buttons and keys stuck down.
                ReleaseAll();
                return true;
            }
            return false;
        default:
            return false;
    }
}

void DesktopInput::UpdateTilt() {
    InputEvent e = Event(Kind::Tilt);
    e.acceleration = TiltFor(arrows_[0], arrows_[1], arrows_[2], arrows_[3]);
    pending_.push_back(e);
}

// Mouse buttons and real fingers get their up events here. The keys only have their flags cleared:
// their fingers are still marked down, so the next PlayKeys lifts them. Held arrows end with a
// level tilt of (0, 0, -1).
void DesktopInput::ReleaseAll() {
    for (int b = 0; b < 3; ++b) {
        if (!held_[b]) continue;
        InputEvent e = Event(Kind::MouseUp);
        e.button = b;
        e.position = lastMouse_;
        pending_.push_back(e);
        held_[b] = false;
    }
    for (const Finger& f : fingers_) {
        InputEvent e = Event(Kind::TouchUp);
        e.id = f.index;
        e.position = f.position;
        pending_.push_back(e);
    }
    fingers_.clear();
    std::fill(std::begin(moveKeys_), std::end(moveKeys_), false);
    jumpKey_ = throwKey_ = climbKey_ = descendKey_ = false;
    if (std::any_of(std::begin(arrows_), std::end(arrows_), [](bool a) { return a; })) {
        std::fill(std::begin(arrows_), std::end(arrows_), false);
        UpdateTilt();
    }
}

void DesktopInput::Poll(engine::Engine& engine, std::vector<InputEvent>& events) {
    // Appended after what the caller already has, in order of arrival and ahead of the touches
    // made from keys.
    events.insert(events.end(), pending_.begin(), pending_.end());
    pending_.clear();
    PlayKeys(engine, events);
}

namespace {

InputEvent KeyTouch(Kind kind, int id, Vec2 at) {
    InputEvent e = Event(kind);
    e.id = id;
    e.position = at;
    return e;
}

// Where a key's finger lands on a UI element: its middle, when it is laid out.
std::optional<Vec2> PressPoint(engine::Engine& engine, engine::GameObject* object) {
    // An object that is missing or inactive takes no finger.
    if (!object || !object->activeInHierarchy()) return std::nullopt;
    return engine::UiScreenCentre(engine, *object);
}

// Holds or lets go a key's finger on `object` as `held` says.
void Hold(engine::Engine& engine, bool held, engine::GameObject* object, int id, bool& down, Vec2& at,
          std::vector<InputEvent>& events) {
    if (held && !down) {
        // Without a point `down` stays false, so the press is tried again on each call while the
        // key is held.
        if (std::optional<Vec2> point = PressPoint(engine, object)) {
            down = true;
            at = *point;
            events.push_back(KeyTouch(Kind::TouchDown, id, at));
        }
    } else if (!held && down) {
        down = false;
        // Lifts at the remembered point, so a release needs no object and works even when the
        // control is gone by then.
        events.push_back(KeyTouch(Kind::TouchUp, id, at));
    }
}

}  // namespace

void DesktopInput::PlayKeys(engine::Engine& engine, std::vector<InputEvent>& events) {
    // The stick: pressed in one frame, moved from the next on, so that a floating stick
    // first sets its base where the finger went down.
    constexpr float kReach = 400;  // pixels: past the edge of any stick, full deflection
    // Opposite keys cancel to zero, which counts as not moving and lifts the stick's finger.
    Vec2 dir((moveKeys_[1] ? 1.0f : 0.0f) - (moveKeys_[0] ? 1.0f : 0.0f),
             (moveKeys_[2] ? 1.0f : 0.0f) - (moveKeys_[3] ? 1.0f : 0.0f));
    const bool moving = dir != Vec2(0, 0);
    // Diagonals reach no further than straight moves: right and up give about (283, 283), of
    // length 400. A zero vector cannot be normalized, hence the test.
    if (moving) dir = glm::normalize(dir) * kReach;
    KeyFinger& stick = stickFinger_;
    // Stands before the press below, so in the frame of the press `down` is still false and the
    // move waits for the next call. After that a move is sent only when the direction changes.
    if (stick.down && moving && dir != stick.moved) {
        stick.moved = dir;
        events.push_back(KeyTouch(Kind::TouchMove, stick.id, stick.at + dir));
    }
    if (moving && !stick.down) {
        // With several sticks active, the first in scene order is used, whatever order ActiveOf
        // gives. With none, Hold gets null and nothing is pressed.
        engine::Joystick* first = nullptr;
        for (engine::Joystick* j : engine.scene().ActiveOf<engine::Joystick>())
            if (!first || engine::Scene::InSceneOrder(j->gameObject(), first->gameObject())) first = j;
        Hold(engine, true, first ? &first->gameObject() : nullptr, stick.id, stick.down, stick.at, events);
        // No offset sent yet, so the next call sees a different direction and sends the first
        // move.
        stick.moved = Vec2(0, 0);
    } else if (!moving && stick.down) {
        Hold(engine, false, nullptr, stick.id, stick.down, stick.at, events);
    }

    // The control is looked up by name, and only while its key is held; letting go uses the stored
    // point. Each key has its own finger state, so several can be held together with the stick.
    Hold(engine, jumpKey_, jumpKey_ ? engine.scene().Find("Jump") : nullptr, jumpFinger_.id, jumpFinger_.down,
         jumpFinger_.at, events);
    Hold(engine, throwKey_, throwKey_ ? engine.scene().Find("Throw") : nullptr, throwFinger_.id, throwFinger_.down,
         throwFinger_.at, events);
    Hold(engine, climbKey_, climbKey_ ? engine.scene().Find("Up") : nullptr, climbFinger_.id, climbFinger_.down,
         climbFinger_.at, events);
    Hold(engine, descendKey_, descendKey_ ? engine.scene().Find("Down") : nullptr, descendFinger_.id,
         descendFinger_.down, descendFinger_.at, events);
}

}  // namespace engine
