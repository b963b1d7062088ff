/*
 * Turns each frame's events into state the game can query. OnFrameBegin clears what lasts one
 * frame, gathers the events queued by hand followed by the source's, and passes the finite ones to
 * Apply in that order. Held buttons, the pointer position, the tilt and unfinished touches carry
 * over between frames. Touch 0 also goes through Apply as the primary button.
 */
#include "platform/input/input.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"

namespace engine {

namespace {

// The primary button's press or release at a point: what the first touch also does.
InputEvent MouseEvent(InputEvent::Kind kind, Vec2 position) {
    InputEvent e;
    e.kind = kind;
    e.position = position;
    return e;
}

}  // namespace

Input* Input::Of(Engine& engine) { return engine.module<Input>(); }

bool Input::IsFinite(const InputEvent& e) {
    auto finite = [](float v) { return std::isfinite(v); };
    return finite(e.position.x) && finite(e.position.y) && finite(e.scroll) && finite(e.acceleration.x) &&
           finite(e.acceleration.y) && finite(e.acceleration.z);
}

bool Input::GetButtonDown(std::string_view name) const {
    return std::find(namedDown_.begin(), namedDown_.end(), name) != namedDown_.end();
}

void Input::OnFrameBegin(Engine& engine) {
    // held_ is left alone: a button stays held across frames until its MouseUp.
    for (int b = 0; b < 3; ++b) down_[b] = up_[b] = false;
    scroll_ = 0;
    namedDown_.clear();
    // Ended touches leave; the rest are stationary until they move.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    // Began turns Stationary here as well, so a touch shows as Began in its first frame only.
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0, 0);
    }
    events_.clear();
    // Swapping with the cleared list empties queued_, so an event queued while this frame's are
    // handled waits for the next frame.
    events_.swap(queued_);
    if (source_) source_->Poll(engine, events_);
    for (const InputEvent& e : events_) {
        // A NaN let through would stay in the pointer position or tilt until a later event
        // replaced it, and would spoil the scroll sum.
        if (!IsFinite(e)) {
            engine.log().Error("input: an event with a position, scroll or tilt that is not a finite number was ignored");
            continue;
        }
        Apply(e);
    }
}

void Input::Apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    auto findTouch = [&](int id) {
        return std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == id; });
    };
    switch (e.kind) {
        case K::MouseDown:
            if (!Valid(e.button)) break;
            mousePosition_ = e.position;
            // A repeated press without a release is no new press. A press and release within one
            // frame leave both down_ and up_ set with held_ false, so a quick click is still seen.
            if (!held_[e.button]) down_[e.button] = true;
            held_[e.button] = true;
            break;
        case K::MouseUp:
            if (!Valid(e.button)) break;
            if (held_[e.button]) up_[e.button] = true;
            held_[e.button] = false;
            break;
        case K::MouseMove: mousePosition_ = e.position; break;
        case K::Scroll: scroll_ += e.scroll; break;
        case K::TouchDown: {
            auto it = findTouch(e.id);
            // An id still in the list is not added again, which keeps ids unique for findTouch.
            if (it != touches_.end()) break;
            touches_.push_back({e.id, e.position, Vec2(0, 0), TouchPhase::Began});
            if (e.id == 0) Apply(MouseEvent(K::MouseDown, e.position));
            break;
        }
        case K::TouchMove: {
            auto it = findTouch(e.id);
            if (it == touches_.end()) break;
            // Movement adds up over the frame: x going from 10 to 14 and then to 20 gives 4 + 6 =
            // 10.
            it->deltaPosition += e.position - it->position;
            it->position = e.position;
            // A touch that moves in its first frame stays Began, so the game does not miss its
            // start.
            if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
            if (e.id == 0) mousePosition_ = e.position;
            break;
        }
        case K::TouchUp: {
            auto it = findTouch(e.id);
            if (it == touches_.end()) break;
            // The touch stays listed until the next OnFrameBegin, so the game can see it as Ended.
            it->phase = TouchPhase::Ended;
            if (e.id == 0) Apply(MouseEvent(K::MouseUp, it->position));
            break;
        }
        case K::Key: namedDown_.push_back(e.key); break;
        case K::Tilt: acceleration_ = e.acceleration; break;
    }
}

}  // namespace engine
