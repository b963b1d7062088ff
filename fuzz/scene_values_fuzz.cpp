// libFuzzer target that changes the values of shipped scenes (numbers, strings,
// references, flags, list entries) and plays each scene that still loads for a few
// hundred frames of random input. The bytes are a small program:
//
//   byte 0         which scene of the build list
//   byte 1         how many changes (0 to 7)
//   4 bytes each   a change: which value (2 bytes), what to do, a parameter
//   the rest       input, a byte a frame (taps, drags, keys, sticks), cycled
//
//   build-fuzz/fuzz/scene_values_fuzz fuzz/corpus/scene_values fuzz/regressions/scene_values

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz_game.hpp"
#include "platform/core/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/input/scripted_input.hpp"
#include "platform/input/stick_drivers.hpp"
#include "platform/scenefile/scene_file_source.hpp"
#include "platform/scenefile/type_registry.hpp"
#include "platform/ui/joystick.hpp"

namespace {

using namespace engine;

// Each frame advances 1/60 s, so one run plays at most 4 seconds of game time.
constexpr int kFrames = 240;

// Reads the input front to back without owning it. Past the end Next gives 0 rather than failing,
// so an empty input still decodes, as scene 0 with no changes.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    std::uint8_t Next() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::size_t left() const { return size_ - pos_; }
    // The unread remainder, left() bytes long. pos_ never passes size_, so that subtraction cannot
    // wrap.
    const std::uint8_t* rest() const { return data_ + pos_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Every value a change may touch, found depth-first: numbers, strings (not type
// names), booleans, and arrays (whose entries may be dropped or doubled).
void Collect(Json& j, const std::string& key, std::vector<Json*>& values) {
    // An object is only walked through, not recorded. The stored pointers lead into the document
    // itself, so they hold only until an array in it grows or shrinks.
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) Collect(it.value(), it.key(), values);
        return;
    }
    if (j.is_array()) {
        // The array goes in ahead of its entries, and the entries inherit its key, so the key test
        // below covers scalars inside a list too.
        values.push_back(&j);
        for (Json& item : j) Collect(item, key, values);
        return;
    }
    if (key == "type" || key == "component") return;
    values.push_back(&j);
}

// Table entries are picked by p from 0 to 22; a larger p derives from the old value instead. With
// old = 3, p = 24 gives 24 % 6 = 0 and so 6, while p = 25 gives -3.
double Interesting(std::uint8_t p, double old) {
    static const double table[] = {0, -0.0, 1, -1, 0.5, 2, 10, 100, 1e4, -1e4, 1e9, -1e9, 3.4e38, -3.4e38, 1e-30,
                                   1e-45, 2147483647.0, -2147483648.0, 4294967296.0, 0.1, 31, 32, -5};
    constexpr std::size_t n = sizeof table / sizeof table[0];
    if (p < n) return table[p];
    switch (p % 6) {
        case 0: return old * 2;
        case 1: return -old;
        case 2: return old + 1;
        case 3: return old - 1;
        case 4: return old * 10;
        default: return old / 10;
    }
}

// The one parameter p selects both the donor value and the detail of the change. values must not
// be empty, since its size is a divisor. After an array change the pointers in values may be
// stale, so the caller collects them again.
void Change(Json& value, std::uint8_t op, std::uint8_t p, const std::vector<Json*>& values) {
    const Json& other = *values[p % values.size()];
    if (value.is_array()) {
        if (value.empty()) return;
        // Any p lands on an existing entry: with 3 entries, p = 7 means index 1. An even op drops
        // that entry, an odd one appends a copy of it.
        const std::size_t i = p % value.size();
        if (op % 2 == 0) value.erase(i);
        else value.push_back(value[i]);
        return;
    }
    if (value.is_number()) {
        const double old = value.get<double>();
        // An op of 3 modulo 4 copies a numeric donor and otherwise falls through to the table. An
        // op of 2 modulo 4 may put a fraction where an integer stood; the other ops keep integers
        // whole. The clamp to 9e18 stays inside the 64-bit range, which keeps the cast defined
        // even for a table value such as 3.4e38.
        if (op % 4 == 3 && other.is_number()) value = other;
        else if (value.is_number_integer() && op % 4 != 2) value = static_cast<std::int64_t>(std::clamp(Interesting(p, old), -9e18, 9e18));
        else value = Interesting(p, old);
        return;
    }
    if (value.is_boolean()) {
        value = !value.get<bool>();
        return;
    }
    if (value.is_string()) {
        switch (op % 5) {
            case 0: value = ""; break;
            case 1: if (other.is_string()) value = other; break;
            // At most 7 changes are made per run, so repeated doubling cannot exceed 128 times the
            // starting length.
            case 2: value = value.get<std::string>() + value.get<std::string>(); break;
            // Lengths run from 0 to 2040 characters in steps of 8.
            case 3: value = std::string(static_cast<std::size_t>(p) * 8, 'x'); break;
            // Null replaces the string with another JSON type. It is still collected, so a later
            // change can turn it back into a string through the last line of this function.
            default: value = nullptr; break;
        }
        return;
    }
    if (value.is_null() && other.is_string()) value = other;
}

void Queue(ScriptedInput& input, std::int64_t frame, InputEvent::Kind kind, Vec2 at) {
    InputEvent e{};
    e.kind = kind;
    e.position = at;
    input.Queue(frame, e);
}

// Every frame takes three bytes, an action and two for a point, even when the action ignores the
// point. A full run therefore uses 720 bytes, and shorter input repeats. With no bytes at all
// every action is 0, which does nothing.
void Play(Engine& engine, ScriptedInput& input, const std::uint8_t* bytes, std::size_t count) {
    const Screen* screen = Screen::Of(engine);
    const float w = static_cast<float>(screen ? screen->width() : 1080);
    const float h = static_cast<float>(screen ? screen->height() : 1920);
    std::size_t at = 0;
    auto next = [&]() -> std::uint8_t { return count ? bytes[at++ % count] : 0; };
    // Events are stamped relative to the engine's current frame count, which need not be 0 here.
    const std::int64_t base = engine.time().frameCount();
    bool held = false;
    for (int i = 1; i <= kFrames && !engine.quitRequested(); ++i) {
        const std::int64_t f = base + i;
        const std::uint8_t b = next();
        // A byte of 0 maps to one edge of the screen and 255 to the opposite edge, both included.
        const Vec2 point(static_cast<float>(next()) / 255.0f * w, static_cast<float>(next()) / 255.0f * h);
        switch (b % 16) {
            // A tap puts its release on the following frame and leaves held alone, so it can fall
            // in the middle of a drag.
            case 10: Queue(input, f, InputEvent::Kind::MouseDown, point); Queue(input, f + 1, InputEvent::Kind::MouseUp, point); break;
            // The first of these presses and later ones move, until action 12 releases. A drag can
            // thus span many frames with other actions in between.
            case 11: Queue(input, f, held ? InputEvent::Kind::MouseMove : InputEvent::Kind::MouseDown, point); held = true; break;
            case 12: if (held) Queue(input, f, InputEvent::Kind::MouseUp, point); held = false; break;
            case 13: {
                InputEvent e{};
                e.kind = InputEvent::Kind::Key;
                e.key = "Cancel";
                input.Queue(f, e);
                break;
            }
            // The sticks are looked up afresh each time, because play may have added, removed or
            // deactivated objects since the last frame.
            case 14: {
                std::vector<Joystick*> sticks;
                engine.scene().ForEachObject([&](GameObject& o) {
                    if (o.activeInHierarchy())
                        for (Joystick* j : o.GetComponents<Joystick>()) sticks.push_back(j);
                });
                if (sticks.empty()) break;
                std::string problem;
                // The point is rescaled from screen size to -1 to 1 on both axes, so the middle of
                // the screen is a centred stick. Any message left in problem is ignored.
                StickDrivers::Global().Hold(engine, sticks[b % sticks.size()]->gameObject(),
                                            Vec2(point.x / w * 2 - 1, point.y / h * 2 - 1), problem);
                break;
            }
            default: break;
        }
        engine.Frame(1.0f / 60.0f);
    }
}

}  // namespace

// The game is built on the first call and reused by later ones, while the document, engine and
// input are new each time, so changes to one scene do not carry over to the next run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::Game* game = new fuzz::Game();
    Bytes bytes(data, size);
    const std::size_t scene = bytes.Next();
    Json doc = Json::parse(game->SceneText(scene));
    std::vector<Json*> values;
    Collect(doc, "", values);
    const int changes = bytes.Next() % 8;
    for (int i = 0; i < changes && !values.empty(); ++i) {
        // Two bytes give 0 to 65535, reduced to an index into the values as they stand after the
        // previous change.
        const std::size_t which = (static_cast<std::size_t>(bytes.Next()) << 8 | bytes.Next()) % values.size();
        const std::uint8_t op = bytes.Next();
        const std::uint8_t p = bytes.Next();
        Change(*values[which], op, p, values);
        // Dropping list entries moves what the pointers see.
        values.clear();
        Collect(doc, "", values);
    }

    std::unique_ptr<Engine> engine = game->NewEngine(1);
    ScriptedInput input;
    Input::Of(*engine)->SetSource(&input);
    SceneFileSource source(game->content(), engine->log());
    std::vector<LoadProblem> problems;
    // The changed document goes through text so that it takes the loader's own parsing path. The
    // replace handler substitutes invalid UTF-8 instead of throwing, and a number that became
    // infinite is written as null.
    const std::string text = doc.dump(-1, ' ', false, Json::error_handler_t::replace);
    std::unique_ptr<Scene> built = source.BuildFromText(*engine, text, "fuzz.scene.json", problems);
    // A refused scene is an ordinary outcome, not a failure.
    if (!built) return 0;
    engine->ReplaceScene(std::move(built));
    Play(*engine, input, bytes.rest(), bytes.left());
    // input is declared after engine and so destroyed before it; the engine must let go of the
    // pointer first.
    Input::Of(*engine)->SetSource(nullptr);
    engine->Shutdown();
    return 0;
}
