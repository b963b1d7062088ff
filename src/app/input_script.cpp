/*
 * Turns the text of an input script into commands, then places those commands on frames.
 * ParseInputScript cuts the text into lines, drops comments and gives what is left of a line to a
 * LineParser, which fills one ScriptCommand or returns a message. ScheduleScript then walks the
 * commands with a running count of frames: waits move the count and vanish, and the rest are
 * stamped with the frame after it. Both steps collect errors and carry on, so one run reports
 * several bad lines. The parser works on views into the caller's text, which must stay alive until
 * parsing ends.
 */
#include "app/input_script.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>

#include "platform/core/compat.hpp"

namespace app {

namespace {

using Kind = ScriptCommand::Kind;

// The limit for one wait, `at` or drag, not for their sum. The sum is kept in 64 bits, which has
// room for billions of waits of this size.
constexpr std::int64_t kMaxFrames = 1'000'000'000;
constexpr std::int64_t kDragFrames = 10;  // a drag between objects unless the script says

// '\r' counts as a space, so Trim removes the one that a CRLF file leaves at the end of a line.
// '\n' is absent because lines are already split on it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Returns a view into the same text, not a copy; LineParser relies on this when it measures
// positions by pointer.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// The line without its comment: '#' at the start or after a space, outside quotes.
std::string_view StripComment(std::string_view line) {
    // Flips at every double quote. After an unclosed one, a later '#' stays in the line, so `click
    // "A #1` reaches the parser whole and is reported as an unbalanced quote.
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        // `click Coin#1` keeps its '#', because the character before it is not a space; `click
        // Coin #1` is cut to `click Coin `.
        if (line[i] == '#' && !quoted && (i == 0 || IsSpace(line[i - 1]))) return line.substr(0, i);
    }
    return line;
}

// Splits on spaces alone and knows nothing of quotes: `"Left Pad"` becomes two words. Commands
// that take a path therefore go back to the raw text through AfterName.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSpace(s[i])) ++i;
        std::size_t start = i;
        while (i < s.size() && !IsSpace(s[i])) ++i;
        // Trailing spaces leave start equal to i, and no empty word is added.
        if (i > start) words.push_back(s.substr(start, i - start));
    }
    return words;
}

// The whole word must be used up, so `12px` is refused, as are infinities and NaN.
std::optional<double> Number(std::string_view w) {
    double v = 0;
    const char* end = w.data() + w.size();
    auto [p, ec] = engine::FromChars(w.data(), end, v);
    if (ec != std::errc() || p != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A number as written, finite or not ("nan", "inf"): it is meant as a number, not a path.
bool WrittenAsNumber(std::string_view w) {
    double v = 0;
    const char* end = w.data() + w.size();
    auto [p, ec] = engine::FromChars(w.data(), end, v);
    // A value too large for a double, such as `1e999`, still counts as a number here, so the user
    // hears about its size and not about a missing object.
    return p == end && (ec == std::errc() || ec == std::errc::result_out_of_range);
}

// Accepts decimal digits with an optional minus sign. `5.0`, `+5` and values beyond 64 bits give
// null.
std::optional<std::int64_t> WholeNumber(std::string_view w) {
    std::int64_t v = 0;
    const char* end = w.data() + w.size();
    auto [p, ec] = std::from_chars(w.data(), end, v);
    if (ec != std::errc() || p != end) return std::nullopt;
    return v;
}

std::string Quote(std::string_view w) { return "'" + std::string(w) + "'"; }

// The stream's default of six significant digits applies: 1234567 prints as 1.23457e+06. Fit for
// messages, not for reading a value back exactly.
std::string Num(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Reads one line's words into a command; a message on failure.
class LineParser {
public:
    // The body must be trimmed and not empty, since name() reads the first word unchecked. On
    // failure cmd may be partly filled, and the caller must drop it.
    LineParser(std::string_view body, ScriptCommand& cmd) : body_(body), words_(Words(body)), cmd_(cmd) {}

    std::string Parse();

private:
    std::string_view name() const { return words_[0]; }
    std::size_t args() const { return words_.size() - 1; }
    // Index 0 is the word after the command. There is no bounds check, so compare args() first.
    std::string_view arg(std::size_t i) const { return words_[i + 1]; }

    // Adds one outer pair of quotes. A form with two alternatives brings the inner ones itself:
    // `wait N' or 'wait Ts` prints as 'wait N' or 'wait Ts'.
    std::string Usage(std::string_view form) const { return std::string(name()) + ": expected '" + std::string(form) + "'"; }
    std::string WrongCount(std::string_view form) const {
        return Usage(form) + ", got " + std::to_string(args()) + (args() == 1 ? " argument" : " arguments");
    }

    // Numbers become floats: one that a float cannot hold (it would turn infinite, or 0
    // though it is not) is refused.
    bool Numbers(std::size_t first, int count, float* out, std::string& error) const {
        for (int i = 0; i < count; ++i) {
            std::string_view w = arg(first + static_cast<std::size_t>(i));
            auto v = Number(w);
            if (!v) {
                // `nan` and `1e999` are called not finite, `abc` not a number.
                error = std::string(name()) + ": " + Quote(w) + (WrittenAsNumber(w) ? " is not a finite number" : " is not a number");
                return false;
            }
            const double magnitude = std::fabs(*v);
            // min() is the smallest normal float, so 1e-40 is refused while an exact 0 passes.
            if (magnitude > std::numeric_limits<float>::max() ||
                (magnitude != 0 && magnitude < std::numeric_limits<float>::min())) {
                error = std::string(name()) + ": " + Quote(w) + " is out of range (a number from -3.4e38 to 3.4e38, " +
                        "and 0 or at least 1.2e-38 in size)";
                return false;
            }
            // Values go to consecutive floats. Callers pass the address of a vector's x, so x, y
            // and z must stay adjacent and in that order.
            out[i] = static_cast<float>(*v);
        }
        return true;
    }

    // Both ends of the range are allowed. Waits and `at` pass a minimum of 0, drags 1; on failure
    // `out` keeps its old value.
    bool Frames(std::string_view w, std::int64_t min, std::int64_t& out, std::string& error) const {
        auto v = WholeNumber(w);
        if (!v || *v < min || *v > kMaxFrames) {
            error = std::string(name()) + ": expected a whole number of frames from " + std::to_string(min) + " to " +
                    std::to_string(kMaxFrames) + ", got " + Quote(w);
            return false;
        }
        out = *v;
        return true;
    }

    // Everything after the command word: a path, possibly quoted.
    bool Path(std::string_view rest, std::string& out, std::string& error) const {
        rest = Trim(rest);
        // The size check stops a lone quote from serving as both opening and closing one. Spaces
        // inside the quotes are kept.
        if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
        if (rest.empty()) {
            error = std::string(name()) + ": missing the object's path";
            return false;
        }
        // Runs after the outer pair is gone, so `"A" "B"` is refused here: it has become `A" "B`.
        if (rest.find('"') != std::string_view::npos) {
            error = std::string(name()) + ": unbalanced quote in path";
            return false;
        }
        out = std::string(rest);
        return true;
    }

    // The first word is a view into body_, so the pointer difference is its offset. The result
    // keeps the original spacing, which words_ has lost.
    std::string_view AfterName() const { return body_.substr(static_cast<std::size_t>(name().data() + name().size() - body_.data())); }

    // Arguments that are not all numbers name an object.
    bool IsPathForm() const {
        // With no arguments this is false, and a bare `tap` gets the message about X and Y. `tap
        // 10 abc` is a path, "10 abc"; `tap nan 5` stays in the number form and is refused there.
        for (std::size_t i = 0; i < args(); ++i)
            if (!WrittenAsNumber(arg(i))) return true;
        return false;
    }

    std::string Wait();
    std::string Drag();
    std::string DragPaths();
    std::string Touch();
    std::string Stick();

    std::string_view body_;
    std::vector<std::string_view> words_;
    ScriptCommand& cmd_;
};

std::string LineParser::Wait() {
    if (args() != 1) return WrongCount("wait N' or 'wait Ts");
    std::string_view w = arg(0);
    // A bare `s` is too short for this branch and fails below as a frame count.
    if (w.size() > 1 && w.back() == 's') {
        auto v = Number(w.substr(0, w.size() - 1));
        if (!v) return "wait: " + Quote(w) + " is not a number of seconds";
        if (*v < 0) return "wait: " + std::string(w) + " is negative";
        cmd_.kind = Kind::WaitSeconds;
        cmd_.seconds = *v;
        return {};
    }
    // Catches `wait 2.5` to suggest `2.5s`. A negative whole number such as -1 passes this test
    // and is refused by Frames.
    if (!WholeNumber(w) && Number(w)) return "wait: " + Quote(w) + " is not a whole number of frames (write " + std::string(w) + "s for seconds)";
    std::string error;
    if (!Frames(w, 0, cmd_.frames, error)) return error;
    cmd_.kind = Kind::Wait;
    return {};
}

std::string LineParser::Drag() {
    // Between pixels when it starts with a number, otherwise between objects.
    if (args() >= 1 && Number(arg(0)) && AfterName().find('"') == std::string_view::npos) {
        // The test above needs a finite first number and no quote on the line. An object named 1
        // must therefore be written `drag "1" Coin`, since `drag 1 Coin` is taken for pixels and
        // has the wrong count.
        if (args() != 5) return WrongCount("drag X1 Y1 X2 Y2 N");
        cmd_.kind = Kind::Drag;
        std::string error;
        if (!Numbers(0, 2, &cmd_.a.x, error) || !Numbers(2, 2, &cmd_.b.x, error)) return error;
        return Frames(arg(4), 1, cmd_.frames, error) ? std::string() : error;
    }
    return DragPaths();
}

// drag PATH PATH [N]: each path in double quotes when it holds a space.
std::string LineParser::DragPaths() {
    std::vector<std::string> parts;
    std::string_view rest = AfterName();
    for (std::size_t i = 0; i < rest.size();) {
        if (IsSpace(rest[i])) {
            ++i;
            continue;
        }
        std::size_t end = 0;
        if (rest[i] == '"') {
            end = rest.find('"', i + 1);
            if (end == std::string_view::npos) return "drag: unbalanced quote in path";
            parts.emplace_back(rest.substr(i + 1, end - i - 1));
            i = end + 1;
            // Refuses `"A"B`, which would otherwise split into two paths without a space between
            // them.
            if (i < rest.size() && !IsSpace(rest[i])) return "drag: a quoted path must be followed by a space";
            continue;
        }
        end = i;
        while (end < rest.size() && !IsSpace(rest[end])) ++end;
        parts.emplace_back(rest.substr(i, end - i));
        // A quote may open a path but not appear in the middle of an unquoted one.
        if (parts.back().find('"') != std::string::npos) return "drag: unbalanced quote in path";
        i = end;
    }
    cmd_.frames = kDragFrames;
    std::string error;
    // The third part is a count only if it is whole: `drag A B 30` gives 30 frames, while `drag A
    // B 2.5` keeps three parts and fails the check below. With two parts, as in `drag A 5`, the 5
    // is the target's path.
    if (parts.size() == 3 && WholeNumber(parts[2])) {
        if (!Frames(parts[2], 1, cmd_.frames, error)) return error;
        parts.pop_back();
    }
    if (parts.size() != 2)
        return "drag: expected 'drag X1 Y1 X2 Y2 N' or 'drag PATH PATH [N]' (a path with spaces in double quotes), got " +
               std::to_string(parts.size()) + (parts.size() == 1 ? " argument" : " arguments");
    // An empty pair of quotes gives an empty part, which passes the count above.
    for (const std::string& p : parts)
        if (p.empty()) return "drag: missing the object's path";
    cmd_.kind = Kind::DragPath;
    cmd_.text = std::move(parts[0]);
    cmd_.target = std::move(parts[1]);
    return {};
}

std::string LineParser::Touch() {
    constexpr std::string_view form = "touch down|move ID X Y' or 'touch up ID";
    if (args() < 1) return WrongCount(form);
    std::string_view phase = arg(0);
    // The phase word is counted too: `up ID` makes 2, `down ID X Y` makes 4.
    std::size_t wanted = phase == "up" ? 2 : 4;
    if (phase == "down") cmd_.kind = Kind::TouchDown;
    else if (phase == "move") cmd_.kind = Kind::TouchMove;
    else if (phase == "up") cmd_.kind = Kind::TouchUp;
    else return "touch: " + Quote(phase) + " is not down, move or up";
    if (args() != wanted) return WrongCount(phase == "up" ? "touch up ID" : "touch " + std::string(phase) + " ID X Y");
    auto id = WholeNumber(arg(1));
    if (!id || *id < 0 || *id > 1000) return "touch: " + Quote(arg(1)) + " is not a touch id (0..1000)";
    cmd_.id = static_cast<int>(*id);
    std::string error;
    // Skips the phase and the id, so arguments 2 and 3 become x and y.
    if (wanted == 4 && !Numbers(2, 2, &cmd_.a.x, error)) return error;
    return {};
}

std::string LineParser::Stick() {
    constexpr std::string_view form = "stick PATH X Y' or 'stick PATH release";
    if (args() < 2) return WrongCount(form);
    std::string error;
    std::string_view rest = AfterName();
    // Tested before the numbers, because `release` takes the place of both of them.
    if (words_.back() == "release") {
        cmd_.kind = Kind::StickRelease;
        rest = rest.substr(0, static_cast<std::size_t>(words_.back().data() - rest.data()));
        return Path(rest, cmd_.text, error) ? std::string() : error;
    }
    if (args() < 3) return WrongCount(form);
    // The deflection is read from the end of the line, so the path may hold spaces without quotes.
    // In `stick UI/Left Pad 0.5 -1` there are 4 arguments, x is 2, and the path is what stands
    // before 0.5.
    std::size_t x = args() - 2;
    if (!Numbers(x, 2, &cmd_.a.x, error)) return error;
    // Each axis is limited by itself, so the corner `1 1` is accepted.
    if (std::fabs(cmd_.a.x) > 1 || std::fabs(cmd_.a.y) > 1)
        return "stick: deflection " + std::string(arg(x)) + " " + std::string(arg(x + 1)) + " is outside -1..1";
    cmd_.kind = Kind::Stick;
    rest = rest.substr(0, static_cast<std::size_t>(arg(x).data() - rest.data()));
    return Path(rest, cmd_.text, error) ? std::string() : error;
}

// Picks the command by its first word and returns an empty string on success. `tap` is tested for
// a path first; what then remains of it is read as X Y.
std::string LineParser::Parse() {
    std::string error;
    const std::string_view n = name();
    // For commands with a set number of arguments. The count is checked before callers read arg(),
    // which has no check of its own.
    auto fixed = [&](Kind kind, std::size_t count, std::string_view form) -> std::string {
        if (args() != count) return WrongCount(form);
        cmd_.kind = kind;
        return {};
    };
    if (n == "wait") return Wait();
    if (n == "at") {
        if (args() != 1) return WrongCount("at N");
        if (!Frames(arg(0), 0, cmd_.frames, error)) return error;
        cmd_.kind = Kind::At;
        return {};
    }
    if (n == "tap" && IsPathForm()) {
        // tap PATH: the same as click PATH.
        cmd_.kind = Kind::TapPath;
        return Path(AfterName(), cmd_.text, error) ? std::string() : error;
    }
    if (n == "down" || n == "move" || n == "tap") {
        Kind kind = n == "down" ? Kind::Down : n == "move" ? Kind::Move : Kind::Tap;
        if (auto e = fixed(kind, 2, std::string(n) + " X Y"); !e.empty()) return e;
        return Numbers(0, 2, &cmd_.a.x, error) ? std::string() : error;
    }
    if (n == "up") return fixed(Kind::Up, 0, "up");
    if (n == "right") return fixed(Kind::Right, 0, "right");
    if (n == "dump") return fixed(Kind::Dump, 0, "dump");
    if (n == "click") {
        cmd_.kind = Kind::Click;
        return Path(AfterName(), cmd_.text, error) ? std::string() : error;
    }
    if (n == "drag") return Drag();
    if (n == "touch") return Touch();
    if (n == "scroll") {
        if (auto e = fixed(Kind::Scroll, 1, "scroll DY"); !e.empty()) return e;
        return Numbers(0, 1, &cmd_.value, error) ? std::string() : error;
    }
    if (n == "key") {
        if (auto e = fixed(Kind::Key, 1, "key NAME"); !e.empty()) return e;
        // Taken as written: an unknown key name is not an error at this stage.
        cmd_.text = std::string(arg(0));
        return {};
    }
    if (n == "tilt") {
        if (auto e = fixed(Kind::Tilt, 3, "tilt X Y Z"); !e.empty()) return e;
        return Numbers(0, 3, &cmd_.tilt.x, error) ? std::string() : error;
    }
    if (n == "stick") return Stick();
    if (n == "network") {
        if (auto e = fixed(Kind::Network, 1, "network on|off"); !e.empty()) return e;
        if (arg(0) != "on" && arg(0) != "off") return "network: " + Quote(arg(0)) + " is not on or off";
        cmd_.on = arg(0) == "on";
        return {};
    }
    if (n == "log") {
        cmd_.kind = Kind::Log;
        std::string_view rest = AfterName();
        // Removes one space after the command word and keeps further ones, so text can be
        // indented. A '#' after a space has already cut the line by now, unless it stood in
        // quotes.
        if (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
        while (!rest.empty() && IsSpace(rest.back())) rest.remove_suffix(1);
        cmd_.text = std::string(rest);
        return {};
    }
    return "unknown command " + Quote(n);
}

}  // namespace

// Used in messages. Numbers go through Num and may be rounded, so the text need not match the
// script's digits.
std::string ScriptCommand::Describe() const {
    switch (kind) {
        case Kind::Wait: return "wait " + std::to_string(frames);
        case Kind::WaitSeconds: return "wait " + Num(seconds) + "s";
        case Kind::At: return "at " + std::to_string(frames);
        case Kind::Down: return "down " + Num(a.x) + " " + Num(a.y);
        case Kind::Move: return "move " + Num(a.x) + " " + Num(a.y);
        case Kind::Up: return "up";
        case Kind::Tap: return "tap " + Num(a.x) + " " + Num(a.y);
        case Kind::Click: return "click " + text;
        case Kind::TapPath: return "tap " + text;
        case Kind::Drag:
            return "drag " + Num(a.x) + " " + Num(a.y) + " " + Num(b.x) + " " + Num(b.y) + " " + std::to_string(frames);
        // Quotes both paths even without spaces, and prints the frame count even when the script
        // left it at the default.
        case Kind::DragPath: return "drag \"" + text + "\" \"" + target + "\" " + std::to_string(frames);
        case Kind::TouchDown: return "touch down " + std::to_string(id) + " " + Num(a.x) + " " + Num(a.y);
        case Kind::TouchMove: return "touch move " + std::to_string(id) + " " + Num(a.x) + " " + Num(a.y);
        case Kind::TouchUp: return "touch up " + std::to_string(id);
        case Kind::Right: return "right";
        case Kind::Scroll: return "scroll " + Num(value);
        case Kind::Key: return "key " + text;
        case Kind::Tilt: return "tilt " + Num(tilt.x) + " " + Num(tilt.y) + " " + Num(tilt.z);
        case Kind::Stick: return "stick " + text + " " + Num(a.x) + " " + Num(a.y);
        case Kind::StickRelease: return "stick " + text + " release";
        case Kind::Network: return std::string("network ") + (on ? "on" : "off");
        case Kind::Dump: return "dump";
        case Kind::Log: return "log " + text;
    }
    // The switch has no default, which lets a compiler warn when a new Kind lacks a case.
    return {};
}

bool ParseInputScript(std::string_view text, const std::string& file, InputScript& out,
                      std::vector<std::string>& errors) {
    out.file = file;
    out.commands.clear();
    // errors may already hold messages from earlier work; success means that this call added none.
    const std::size_t before = errors.size();
    int lineNumber = 0;
    // A byte-order mark that some editors write at the start is not part of the first line.
    std::size_t pos = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    // `<=` also visits the empty line after a final newline. There pos becomes size + 1 and the
    // loop ends; an empty text takes one such pass.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        ++lineNumber;
        pos = end + 1;
        if (raw.find('\0') != std::string_view::npos) {
            errors.push_back(file + ":" + std::to_string(lineNumber) + ": the line holds a NUL byte");
            continue;
        }
        std::string_view body = Trim(StripComment(raw));
        if (body.empty()) continue;
        ScriptCommand cmd;
        cmd.line = lineNumber;
        std::string error = LineParser(body, cmd).Parse();
        if (!error.empty()) {
            errors.push_back(file + ":" + std::to_string(lineNumber) + ": " + error);
            continue;
        }
        // Good lines are kept even when others fail, so `out` is complete only if the function
        // returns true.
        out.commands.push_back(std::move(cmd));
    }
    return errors.size() == before;
}

std::int64_t FramesFor(double seconds, double dt) {
    if (seconds <= 0 || dt <= 0) return 0;
    double q = seconds / dt;
    // Keeps a rounding error in dt from costing a frame. If one second at 60 frames gives q =
    // 60.000002, the tolerance is 0.00006 and the result is 60, not 61. A real remainder still
    // rounds up: 0.1 s at 0.03 s is 3.33, so 4 frames.
    double tolerance = std::max(1e-6, q * 1e-6);
    double frames = std::ceil(q - tolerance);
    if (frames < 0) return 0;
    // Checked before the cast, since converting a double beyond the integer's range is undefined.
    if (frames > static_cast<double>(kMaxFrames)) return kMaxFrames;
    return static_cast<std::int64_t>(frames);
}

bool ScheduleScript(const InputScript& script, double dt, ScriptTimeline& out, std::vector<std::string>& errors) {
    out.file = script.file;
    out.commands.clear();
    out.lastFrame = 0;
    const std::size_t before = errors.size();
    std::int64_t ran = 0;  // frames run before the next command
    // Keeps the furthest frame, because a long drag can end after commands that follow it.
    auto reach = [&](std::int64_t f) { out.lastFrame = std::max(out.lastFrame, f); };
    for (const ScriptCommand& cmd : script.commands) {
        switch (cmd.kind) {
            case Kind::Wait:
                ran += cmd.frames;
                reach(ran);
                continue;
            case Kind::WaitSeconds:
                // Reported here because FramesFor would quietly cap the wait. A dt of 0 skips the
                // test and the wait takes no frames.
                if (dt > 0 && cmd.seconds / dt > static_cast<double>(kMaxFrames)) {
                    errors.push_back(script.file + ":" + std::to_string(cmd.line) + ": wait " + Num(cmd.seconds) +
                                     "s: more than " + std::to_string(kMaxFrames) + " frames of " + Num(dt) + " s");
                    continue;
                }
                ran += FramesFor(cmd.seconds, dt);
                reach(ran);
                continue;
            case Kind::At:
                // `at N` with N equal to the frames already run is allowed and changes nothing.
                // After `wait 5`, `at 3` is an error.
                if (cmd.frames < ran) {
                    errors.push_back(script.file + ":" + std::to_string(cmd.line) + ": at " + std::to_string(cmd.frames) +
                                     ": the script is already past it, at frame " + std::to_string(ran));
                    continue;
                }
                ran = cmd.frames;
                reach(ran);
                continue;
            case Kind::Dump:
            // Adds no frame of its own: ScriptPlayer::Run carries out dumps and log lines that
            // fall just after its last frame.
            case Kind::Log: reach(ran); break;
            case Kind::Tap:
            case Kind::TapPath:
            case Kind::Click:
            // The press goes into ran + 1 and the release into ran + 2.
            case Kind::Right: reach(ran + 2); break;
            case Kind::Drag:
            // With 0 frames run, a drag over 10 presses on frame 1, moves on 2 to 11 and releases
            // on 12, which is 0 + 10 + 2. It does not advance `ran`, so the next command shares
            // its first frame unless a wait stands between them.
            case Kind::DragPath: reach(ran + cmd.frames + 2); break;
            default: reach(ran + 1); break;
        }
        out.commands.push_back({ran + 1, cmd});
    }
    return errors.size() == before;
}

}  // namespace app
