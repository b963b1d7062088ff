#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace app {

// One line of an input script.
struct ScriptCommand {
    enum class Kind {
        Wait,          // frames
        WaitSeconds,   // seconds
        At,            // frames (absolute frame)
        Down,          // a
        Move,          // a
        Up,
        Tap,           // a
        Click,         // text (path)
        TapPath,       // text (path): the same as Click
        Drag,          // a to b over frames
        DragPath,      // text (path) to target (path) over frames
        TouchDown,     // id, a
        TouchMove,     // id, a
        TouchUp,       // id
        Right,
        Scroll,        // value
        Key,           // text (name)
        Tilt,          // tilt
        Stick,         // text (path), a (deflection)
        StickRelease,  // text (path)
        Network,       // on
        Dump,
        Log,           // text
    };

    Kind kind = Kind::Dump;
    int line = 0;
    std::int64_t frames = 0;
    double seconds = 0;
    int id = 0;
    engine::Vec2 a{0, 0};
    engine::Vec2 b{0, 0};
    float value = 0;
    engine::Vec3 tilt{0, 0, 0};
    bool on = false;
    std::string text;
    std::string target;  // the second path of a drag between objects

    std::string Describe() const;  // the command as written, normalised: "tap 10 20"
};

struct InputScript {
    std::string file;  // for messages
    std::vector<ScriptCommand> commands;
};

// Reads a script: one command a line, '#' at the start of a line or after a space starts
// a comment. Paths may be quoted ("Canvas/Coin #1") to hold a '#'. Every bad line adds
// "FILE:LINE: message" to errors; false when there is any.
bool ParseInputScript(std::string_view text, const std::string& file, InputScript& out,
                      std::vector<std::string>& errors);

// A command placed on the frame it belongs to. Frames count from 1, the run's first
// frame. A command of frame F is carried out just before F runs: input commands go into
// F; dump shows the state after frame F-1.
struct TimedCommand {
    std::int64_t frame = 1;
    ScriptCommand command;
};

struct ScriptTimeline {
    std::string file;
    std::vector<TimedCommand> commands;  // in script order, frames never decreasing
    // The last frame the script needs: the frames its waits run, and the frames its
    // commands reach (an input command its frame, tap, click and right the next one,
    // drag the frame of its release).
    std::int64_t lastFrame = 0;
};

// Places the commands on frames for a run of fixed frame time dt. The script keeps
// count of the frames run so far: `wait N` runs N more, `at N` runs up to frame N (an
// `at` that points back is an error); the commands between two waits belong to the next
// frame.
bool ScheduleScript(const InputScript& script, double dt, ScriptTimeline& out, std::vector<std::string>& errors);

// Frames that `seconds` of game time take at frame time dt (a whole number of frames,
// rounded up, tolerant of float rounding in dt).
std::int64_t FramesFor(double seconds, double dt);

}  // namespace app
