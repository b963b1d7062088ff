/*
 * Replays planned input by frame number. Poll appends every batch that is due and tracks the
 * pointer as it goes, because Input applies the events only after Poll returns, so its own
 * mousePosition() is still the old one.
 */
#include "platform/input/scripted_input.hpp"

#include "platform/core/engine.hpp"

namespace engine {

namespace {

// Where the pointer is after `e`, following the rules of Input::Apply.
void FollowPointer(const InputEvent& e, Vec2& pointer) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::MouseDown:
        case K::MouseMove: pointer = e.position; break;
        case K::TouchDown:
        case K::TouchMove:
            if (e.id == 0) pointer = e.position;
            break;
        default: break;
    }
}

}  // namespace

void ScriptedInput::Queue(std::int64_t frame, InputEvent event) { planned_[frame].push_back({std::move(event), false}); }

void ScriptedInput::QueueAtPointer(std::int64_t frame, InputEvent press) {
    planned_[frame].push_back({std::move(press), true});
}

void ScriptedInput::Poll(Engine& engine, std::vector<InputEvent>& events) {
    const std::int64_t frame = engine.time().frameCount();
    Input* input = Input::Of(engine);
    Vec2 pointer = input ? input->mousePosition() : Vec2(0, 0);
    // Events already in the list are applied before the planned ones, so their moves count too.
    for (const InputEvent& e : events) FollowPointer(e, pointer);
    // The map is sorted by frame: with 3 and 5 planned, a first Poll at frame 5 delivers 3's
    // events, then 5's.
    while (!planned_.empty() && planned_.begin()->first <= frame) {
        for (Planned& p : planned_.begin()->second) {
            if (p.atPointer) p.event.position = pointer;
            FollowPointer(p.event, pointer);
            events.push_back(std::move(p.event));
        }
        planned_.erase(planned_.begin());
    }
}

}  // namespace engine
