#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/input_script.hpp"
#include "platform/input/scripted_input.hpp"

namespace engine {
class Engine;
class GameObject;
}

namespace app {

// Plays a scheduled input script against an engine, frame by frame. Script frame 1 is
// the first frame run after the player was made.
//
// The script's point in time is the number of frames run so far; the commands at that
// point are carried out in script order just before the next frame F runs:
//   log (written to the log), network (reachability from now on), stick (held or let
//   go), dump (the state now: after frame F-1), click (the object's screen point is
//   read now);
//   down, move, up, tap, click, drag, touch, right, scroll, key and tilt become input
//   events that the Input module takes at step 1 of F.
// Commands spreading over frames: tap and click release in F+1, right releases in F+1,
// drag moves in F+1..F+N and releases in F+N+1.
class ScriptPlayer {
public:
    using DumpSink = std::function<void(engine::Engine&)>;

    // Adds an Input module to the engine when it has none, and feeds it.
    ScriptPlayer(engine::Engine& engine, ScriptTimeline timeline);
    ~ScriptPlayer();
    ScriptPlayer(const ScriptPlayer&) = delete;
    ScriptPlayer& operator=(const ScriptPlayer&) = delete;

    // Where `dump` goes; by default, one line on the engine log.
    void SetDumpSink(DumpSink sink) { dumpSink_ = std::move(sink); }

    // Runs `count` frames of dt seconds; stops early when the game asks to quit. The
    // script's dump and log commands at the point where the run stops are carried out.
    void Run(std::int64_t count, float dt);

    std::int64_t framesRun() const { return framesRun_; }
    // Frames a full play takes: to the script's end, then one more.
    std::int64_t defaultFrames() const { return timeline_.lastFrame + 1; }
    std::int64_t lastFrame() const { return timeline_.lastFrame; }
    // Commands that could not be carried out (each logged as an error).
    int failures() const { return failures_; }

private:
    void BeforeFrame(std::int64_t frame);
    void Carry(const ScriptCommand& cmd, std::int64_t frame);
    void Click(const ScriptCommand& cmd, std::int64_t frame);
    void DragPath(const ScriptCommand& cmd, std::int64_t frame);
    void QueueDrag(std::int64_t frame, engine::Vec2 from, engine::Vec2 to, std::int64_t frames);
    void Stick(const ScriptCommand& cmd);
    void Fail(const ScriptCommand& cmd, const std::string& problem);
    bool TapReaches(engine::GameObject& object, engine::Vec2 point, std::string& problem);

    // A drag under way: its moves are queued a frame at a time, so a long one holds no
    // more than this.
    struct Drag {
        std::int64_t start;  // the frame of its press
        engine::Vec2 from, to;
        std::int64_t frames;
    };
    void QueueDragSteps(std::int64_t frame);

    engine::Engine& engine_;
    ScriptTimeline timeline_;
    std::vector<Drag> drags_;
    engine::ScriptedInput input_;
    DumpSink dumpSink_;
    std::vector<bool> done_;      // carried out ahead of its frame (where a run stopped)
    std::size_t next_ = 0;        // first command not carried out yet
    std::int64_t base_ = 0;       // engine frame count before script frame 1
    std::int64_t framesRun_ = 0;
    int failures_ = 0;
};

}  // namespace app
