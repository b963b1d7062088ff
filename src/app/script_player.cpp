/*
 * Plays a ScriptTimeline against a running engine. Before a frame runs, the commands due on it
 * become events in input_, which the engine's Input module reads as its source; stick, network,
 * log and dump commands act at once instead. Object paths are looked up when their command is
 * carried out, so they refer to the scene as it stands then. A command that cannot be carried out
 * is logged and counted, and the script goes on.
 */
#include "app/script_player.hpp"

#include <cstdio>

#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/device/reachability.hpp"
#include "platform/input/input.hpp"
#include "platform/input/screen_point.hpp"
#include "platform/input/stick_drivers.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scenefile/state_dump.hpp"
#include "platform/ui/ui_system.hpp"

namespace app {

using engine::InputEvent;
using Kind = ScriptCommand::Kind;
using EventKind = InputEvent::Kind;

namespace {

InputEvent Event(EventKind kind) {
    InputEvent e{};
    e.kind = kind;
    return e;
}

InputEvent Mouse(EventKind kind, int button, engine::Vec2 at = {0, 0}) {
    InputEvent e = Event(kind);
    e.button = button;
    e.position = at;
    return e;
}

InputEvent Touch(EventKind kind, int id, engine::Vec2 at = {0, 0}) {
    InputEvent e = Event(kind);
    e.id = id;
    e.position = at;
    return e;
}

}  // namespace

// Members are initialised in the order they are declared, so timeline_ must come before done_,
// which takes its size from it. base_ shifts script frames to engine frames: after 3 engine
// frames, script frame 1 is queued for frame 4.
ScriptPlayer::ScriptPlayer(engine::Engine& engine, ScriptTimeline timeline)
    : engine_(engine),
      timeline_(std::move(timeline)),
      done_(timeline_.commands.size(), false),
      base_(engine.time().frameCount()) {
    engine::Input* input = engine::Input::Of(engine_);
    if (!input) input = &engine_.AddModule(std::make_unique<engine::Input>());
    // Input holds a pointer to a member of this object, so the player must not be moved while it
    // is in use.
    input->SetSource(&input_);
    dumpSink_ = [](engine::Engine& e) { e.log().Info(engine::StateDump().Line(e)); };
}

ScriptPlayer::~ScriptPlayer() {
    // Input belongs to the engine and can outlive the player; its source pointer would then
    // dangle.
    if (engine::Input* input = engine::Input::Of(engine_)) input->SetSource(nullptr);
}

// Can be called again to continue: framesRun_ and next_ keep their place. A quit request ends the
// loop and also skips the closing dumps and log lines.
void ScriptPlayer::Run(std::int64_t count, float dt) {
    for (std::int64_t i = 0; i < count && !engine_.quitRequested(); ++i) {
        BeforeFrame(framesRun_ + 1);
        engine_.Frame(dt);
        ++framesRun_;
    }
    if (engine_.quitRequested()) return;
    // Where the run stops, the script's dumps and log lines at that point still read.
    for (std::size_t i = next_; i < timeline_.commands.size() && timeline_.commands[i].frame == framesRun_ + 1; ++i) {
        const ScriptCommand& cmd = timeline_.commands[i].command;
        if ((cmd.kind == Kind::Dump || cmd.kind == Kind::Log) && !done_[i]) {
            Carry(cmd, base_ + framesRun_ + 1);
            // next_ stays put, so input commands on this frame still wait for a later Run. The
            // mark keeps that Run from repeating the dump. With `wait 5` and `dump`, Run(5)
            // reaches the dump here, as it sits on frame 6.
            done_[i] = true;
        }
    }
}

void ScriptPlayer::BeforeFrame(std::int64_t frame) {
    // Ahead of the frame's own commands, as a drag's moves were queued when it began.
    QueueDragSteps(base_ + frame);
    for (; next_ < timeline_.commands.size() && timeline_.commands[next_].frame <= frame; ++next_)
        if (!done_[next_]) Carry(timeline_.commands[next_].command, base_ + frame);
}

// `f` is an engine frame number, with base_ already added.
void ScriptPlayer::Carry(const ScriptCommand& cmd, std::int64_t f) {
    switch (cmd.kind) {
        case Kind::Down: input_.Queue(f, Mouse(EventKind::MouseDown, 0, cmd.a)); break;
        case Kind::Move: input_.Queue(f, Mouse(EventKind::MouseMove, 0, cmd.a)); break;
        case Kind::Up: input_.Queue(f, Mouse(EventKind::MouseUp, 0)); break;
        case Kind::Tap:
            input_.Queue(f, Mouse(EventKind::MouseDown, 0, cmd.a));
            // The release goes into the following frame, which keeps press and release in separate
            // frames.
            input_.Queue(f + 1, Mouse(EventKind::MouseUp, 0));
            break;
        case Kind::Click:
        case Kind::TapPath: Click(cmd, f); break;
        case Kind::Drag: QueueDrag(f, cmd.a, cmd.b, cmd.frames); break;
        case Kind::DragPath: DragPath(cmd, f); break;
        case Kind::TouchDown: input_.Queue(f, Touch(EventKind::TouchDown, cmd.id, cmd.a)); break;
        case Kind::TouchMove: input_.Queue(f, Touch(EventKind::TouchMove, cmd.id, cmd.a)); break;
        case Kind::TouchUp: input_.Queue(f, Touch(EventKind::TouchUp, cmd.id)); break;
        case Kind::Right:
            input_.QueueAtPointer(f, Mouse(EventKind::MouseDown, 1));
            input_.Queue(f + 1, Mouse(EventKind::MouseUp, 1));
            break;
        case Kind::Scroll: {
            InputEvent e = Event(EventKind::Scroll);
            e.scroll = cmd.value;
            input_.Queue(f, e);
            break;
        }
        case Kind::Key: {
            InputEvent e = Event(EventKind::Key);
            e.key = cmd.text;
            input_.Queue(f, e);
            break;
        }
        case Kind::Tilt: {
            InputEvent e = Event(EventKind::Tilt);
            e.acceleration = cmd.tilt;
            input_.Queue(f, e);
            break;
        }
        case Kind::Stick:
        case Kind::StickRelease: Stick(cmd); break;
        case Kind::Network: {
            engine::Reachability* r = engine::Reachability::Of(engine_);
            if (!r) r = &engine_.AddModule(std::make_unique<engine::Reachability>());
            // Takes effect at once, ahead of the frame, and is not queued like input.
            r->Simulate(cmd.on);
            break;
        }
        case Kind::Log: engine_.log().Info(cmd.text); break;
        case Kind::Dump:
            if (dumpSink_) dumpSink_(engine_);
            break;
        // ScheduleScript has already turned these into frame numbers and does not put them on the
        // timeline.
        case Kind::Wait:
        case Kind::WaitSeconds:
        case Kind::At: break;
    }
}

void ScriptPlayer::Click(const ScriptCommand& cmd, std::int64_t f) {
    engine::GameObject* object = engine_.scene().FindByPath(cmd.text);
    if (!object) return Fail(cmd, "no object has this path in scene '" + engine_.scene().name() + "'");
    std::string problem;
    std::optional<engine::Vec2> point = engine::ScreenPointOf(engine_, *object, problem);
    if (!point) return Fail(cmd, problem);
    // An object with a rect is a UI element and skips the ray test, which concerns colliders.
    if (!object->rect && !TapReaches(*object, *point, problem)) return Fail(cmd, problem);
    input_.Queue(f, Mouse(EventKind::MouseDown, 0, *point));
    input_.Queue(f + 1, Mouse(EventKind::MouseUp, 0));
}

// A tap on a 3D object with colliders reaches the first collider on the ray through the
// point: the object's own, or one inside it, or the tap does something else. An object
// without colliders is just a place on the screen.
bool ScriptPlayer::TapReaches(engine::GameObject& object, engine::Vec2 point, std::string& problem) {
    engine::PhysicsWorld* world = engine::PhysicsWorld::Of(engine_);
    engine::Camera* camera = engine::Camera::main(engine_);
    // Without a physics world, a camera or a collider there is nothing to test, and the tap goes
    // ahead.
    if (!world || !camera || !object.GetComponentInChildren<engine::Collider>()) return true;
    world->SyncTransforms();
    engine::RaycastHit hit;
    const engine::Ray ray = camera->ScreenPointToRay(point);
    char where[64];
    std::snprintf(where, sizeof where, "(%.1f, %.1f)", static_cast<double>(point.x), static_cast<double>(point.y));
    // The ray is as long as the depth between the clip planes: 999.7 for planes at 0.3 and 1000.
    if (!world->Raycast(ray, hit, camera->farClipPlane - camera->nearClipPlane, engine::kDefaultRaycastLayers)) {
        problem = std::string("a tap at ") + where + " hits no collider, so it reaches nothing";
        return false;
    }
    if (!hit.gameObject->transform().IsChildOf(object.transform())) {
        problem = std::string("a tap at ") + where + " lands on '" + hit.gameObject->path() + "' first";
        return false;
    }
    return true;
}

// Queues just the press; the moves and the release follow from drags_ as their frames come up.
// `frames` must be at least 1, which the parser ensures.
void ScriptPlayer::QueueDrag(std::int64_t f, engine::Vec2 from, engine::Vec2 to, std::int64_t frames) {
    input_.Queue(f, Mouse(EventKind::MouseDown, 0, from));
    drags_.push_back({f, from, to, frames});
}

// Must run once for each frame in turn, since a skipped frame loses its move or the release. For a
// drag that starts at frame 1 and takes x from 100 to 200 over 10 frames, frame 6 has k = 5, t =
// 0.5 and x = 150; frame 11 lands on 200 and frame 12 releases.
void ScriptPlayer::QueueDragSteps(std::int64_t f) {
    for (const Drag& d : drags_) {
        const std::int64_t k = f - d.start;
        if (k >= 1 && k <= d.frames) {
            float t = static_cast<float>(k) / static_cast<float>(d.frames);
            input_.Queue(f, Mouse(EventKind::MouseMove, 0, d.from + (d.to - d.from) * t));
        } else if (k == d.frames + 1) {
            input_.Queue(f, Mouse(EventKind::MouseUp, 0));
        }
    }
    // Drops a drag once its release is queued, and not in the loop above, where erasing would
    // invalidate the iteration.
    std::erase_if(drags_, [f](const Drag& d) { return f - d.start > d.frames; });
}

// Presses where a click on the first object would land (so the press must reach it, as a
// click's does) and lets go over the second: at a UI element's centre whatever covers it
// (the dragged item, usually), or where a 3D object is the first collider on the ray.
void ScriptPlayer::DragPath(const ScriptCommand& cmd, std::int64_t f) {
    engine::Scene& scene = engine_.scene();
    engine::GameObject* from = scene.FindByPath(cmd.text);
    engine::GameObject* to = scene.FindByPath(cmd.target);
    auto missing = [&](const std::string& path) {
        Fail(cmd, "no object has the path '" + path + "' in scene '" + scene.name() + "'");
    };
    if (!from) return missing(cmd.text);
    if (!to) return missing(cmd.target);
    std::string problem;
    std::optional<engine::Vec2> start = engine::ScreenPointOf(engine_, *from, problem);
    if (!start) return Fail(cmd, "'" + cmd.text + "': " + problem);
    if (!from->rect && !TapReaches(*from, *start, problem)) return Fail(cmd, "'" + cmd.text + "': " + problem);
    std::optional<engine::Vec2> end;
    // Checked by itself so that an inactive target gets the same message whether it is a UI
    // element or a 3D object.
    if (!to->activeInHierarchy()) return Fail(cmd, "'" + cmd.target + "': the object is not active");
    if (to->rect) {
        end = engine::UiScreenCentre(engine_, *to);
        if (!end) return Fail(cmd, "'" + cmd.target + "': the UI element is not inside a canvas");
    } else {
        end = engine::ScreenPointOf(engine_, *to, problem);
        if (!end) return Fail(cmd, "'" + cmd.target + "': " + problem);
        if (!TapReaches(*to, *end, problem)) return Fail(cmd, "'" + cmd.target + "': " + problem);
    }
    // Both ends are fixed now: a target that moves during the drag is not followed.
    QueueDrag(f, *start, *end, cmd.frames);
}

void ScriptPlayer::Stick(const ScriptCommand& cmd) {
    engine::GameObject* object = engine_.scene().FindByPath(cmd.text);
    if (!object) return Fail(cmd, "no object has this path in scene '" + engine_.scene().name() + "'");
    // Left empty for `release`, which tells Hold to let go.
    std::optional<engine::Vec2> deflection;
    if (cmd.kind == Kind::Stick) deflection = cmd.a;
    std::string problem;
    if (!engine::StickDrivers::Global().Hold(engine_, *object, deflection, problem)) Fail(cmd, problem);
}

// Does not stop the script; failures_ keeps the count.
void ScriptPlayer::Fail(const ScriptCommand& cmd, const std::string& problem) {
    ++failures_;
    std::string what = cmd.Describe();
    // Leaves out the deflection or `release` that Describe would add, so both stick commands are
    // reported by their path.
    if (cmd.kind == Kind::Stick || cmd.kind == Kind::StickRelease) what = "stick " + cmd.text;
    engine_.log().Error(what + ": " + problem + " (" + timeline_.file + ":" + std::to_string(cmd.line) + ")");
}

}  // namespace app
