// The monkey: plays every scene of the build list with random taps, drags, touches,
// sticks, keys, scrolls, tilts and scene changes, headless, and reports every crash,
// error line and growth of memory.
//
//   sprout_monkey [--frames N] [--seed S] [--content DIR] [--scene NAME]... [--max-growth-mib M]
//
// Each scene is started in a fresh engine (offline, settings in memory, nothing
// written) and played for N frames (default 20000). The exit status is 0 when nothing
// was found, 1 with findings, 2 for a usage error; a crash ends the process with its
// signal (tools/monkey.sh names it).

#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "app/content_dir.hpp"
#include "app/all_types.hpp"
#include "app/headless_runner.hpp"
#include "app/ui_script_targets.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/input/screen_point.hpp"
#include "platform/input/scripted_input.hpp"
#include "platform/input/stick_drivers.hpp"
#include "platform/scenefile/scene_file_source.hpp"
#include "platform/settings/settings_module.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/slider.hpp"

namespace {

namespace fs = std::filesystem;
using engine::InputEvent;
using EventKind = InputEvent::Kind;

// Plays each chosen scene with random input in engines of its own and adds up the errors and
// memory growth found. The options end up in a Config, and PlayScene runs one session after
// another until the frame budget is spent. In each session a Monkey queues input before every
// engine frame, while a log sink counts error lines into the scene's Report. The main function
// prints each Report and turns the findings into the exit status. Scene and session both enter the
// random seeds, so sessions do not simply repeat each other.
struct Config {
    std::int64_t frames = 20000;
    std::uint32_t seed = 1;
    std::optional<fs::path> content;
    std::vector<std::string> scenes;
    double maxGrowthMiB = 32;
};

// Takes the second number of the file, the resident pages, times the page size: 25600 pages of
// 4096 bytes are 100 MiB. If the file cannot be read the result is 0, which PlayScene treats as
// not measured.
double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Accepts a number only if it uses up the whole text, so "12x", an empty string and a value too
// large for T all fail. from_chars also takes no leading plus or space, and no minus for an
// unsigned T.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && !text.empty();
}

// Every option takes a value, and that is checked before the name, so an unknown option at the
// very end is reported as lacking a value. Repeating --scene adds to the list; for the others the
// last one wins. The error is printed here, so the caller only has to exit.
bool ParseArgs(int argc, char** argv, Config& config) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) {
            std::fprintf(stderr, "error: %s needs a value\n", flag.c_str());
            return false;
        }
        const std::string value = argv[++i];
        bool ok = true;
        // Zero frames are refused because PlayScene would then not run a single session.
        if (flag == "--frames") ok = ParseNumber(value, config.frames) && config.frames > 0;
        else if (flag == "--seed") ok = ParseNumber(value, config.seed);
        else if (flag == "--content") config.content = fs::path(value);
        else if (flag == "--scene") config.scenes.push_back(value);
        else if (flag == "--max-growth-mib") ok = ParseNumber(value, config.maxGrowthMiB) && config.maxGrowthMiB >= 0;
        else {
            std::fprintf(stderr, "error: unknown option %s\n", flag.c_str());
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "error: %s: bad value '%s'\n", flag.c_str(), value.c_str());
            return false;
        }
    }
    return true;
}

std::vector<std::string> VizSuffixes(const engine::BuildList& list);

// Random play of one scene.
class Monkey {
public:
    // The engine must already have its input module, which is used here without a check. The build
    // list is held by reference and the engine is given the address of input_, so the list must
    // outlive the monkey and the monkey must not be moved.
    Monkey(engine::Engine& engine, const engine::BuildList& list, std::uint32_t seed)
        : engine_(engine), list_(list), rng_(seed) {
        engine::Input* input = engine::Input::Of(engine_);
        input->SetSource(&input_);
        vizSuffixes_ = VizSuffixes(list_);
    }
    // Takes input_ away from the engine before it is destroyed, as the engine outlives the monkey
    // in PlayScene. The module is looked up again and checked because Shutdown has run by then.
    ~Monkey() {
        if (engine::Input* input = engine::Input::Of(engine_)) input->SetSource(nullptr);
    }

    // Queues this frame's random input.
    void Act(std::int64_t frame) {
        // Each step of the roll is a tenth of a percent: below 60 is a 6% chance of a tap, 60 to
        // 139 an 8% chance of a tap on a control. From 210 up, 79% of the rolls, nothing happens.
        const int roll = Uniform(0, 999);
        // A running drag takes the whole frame: no other action starts until its release has been
        // queued.
        if (dragLeft_ > 0) {
            --dragLeft_;
            dragAt_ += dragStep_;
            Queue(frame, Mouse(dragLeft_ == 0 ? EventKind::MouseUp : EventKind::MouseMove, dragAt_));
            return;
        }
        if (roll < 60) {  // a tap anywhere
            const engine::Vec2 at = RandomPoint();
            Queue(frame, Mouse(EventKind::MouseDown, at));
            // The release goes into the next frame, so that the press and the release are seen in
            // separate frames.
            Queue(frame + 1, Mouse(EventKind::MouseUp, at));
        } else if (roll < 140) {  // a tap on something that takes taps: a button or a slider
            TapSomething(frame);
        } else if (roll < 160) {  // a drag
            dragAt_ = RandomPoint();
            dragLeft_ = Uniform(2, 40);
            // The way is split evenly over the frames left. From x = 100 to 500 in 4 steps, the
            // moves go to 200, 300 and 400, and the release comes at 500.
            dragStep_ = (RandomPoint() - dragAt_) / static_cast<float>(dragLeft_);
            Queue(frame, Mouse(EventKind::MouseDown, dragAt_));
        } else if (roll < 190) {  // a stick, held or let go
            HoldStick();
        } else if (roll < 200) {  // a second finger
            InputEvent e{};
            // One in three is a release. Presses and releases are not paired, so a release without
            // a finger down and a second press of the same finger both occur.
            e.kind = Uniform(0, 2) == 0 ? EventKind::TouchUp : EventKind::TouchDown;
            e.id = 1;
            e.position = RandomPoint();
            Queue(frame, e);
        } else if (roll < 203) {
            InputEvent e{};
            e.kind = EventKind::Key;
            e.key = "Cancel";
            Queue(frame, e);
        } else if (roll < 206) {
            InputEvent e{};
            e.kind = EventKind::Scroll;
            e.scroll = static_cast<float>(Uniform(-3, 3));
            Queue(frame, e);
        } else if (roll < 209) {
            InputEvent e{};
            e.kind = EventKind::Tilt;
            e.acceleration = {Real(-1, 1), Real(-1, 1), Real(-1, 1)};
            Queue(frame, e);
        } else if (roll < 210 && Uniform(0, 3) == 0) {  // a scene change, as a player can make one
            // Needs roll 209 and then one chance in four, so about once in 4000 frames that have
            // no drag running.
            ChangeScene();
        }
    }

    int sceneChanges() const { return sceneChanges_; }

private:
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

    engine::Vec2 RandomPoint() {
        const engine::Screen* screen = engine::Screen::Of(engine_);
        const float w = screen ? static_cast<float>(screen->width()) : 1080.0f;
        const float h = screen ? static_cast<float>(screen->height()) : 1920.0f;
        // The braces make x be drawn before y, which keeps the sequence of random numbers fixed
        // for a seed.
        return {Real(0, w), Real(0, h)};
    }

    static InputEvent Mouse(EventKind kind, engine::Vec2 at) {
        InputEvent e{};
        e.kind = kind;
        e.position = at;
        return e;
    }

    void Queue(std::int64_t frame, InputEvent e) { input_.Queue(frame, std::move(e)); }

    // Finds the enabled components of type T on objects active in the current scene. The pointers
    // are for immediate use: callers collect them afresh for every action, since a scene change
    // can remove the objects.
    template <class T>
    std::vector<T*> Active() {
        std::vector<T*> found;
        engine_.scene().ForEachObject([&](engine::GameObject& o) {
            if (!o.activeInHierarchy()) return;
            for (T* c : o.GetComponents<T>())
                if (c->enabled) found.push_back(c);
        });
        return found;
    }

    void TapSomething(std::int64_t frame) {
        std::vector<engine::GameObject*> targets;
        for (auto* b : Active<engine::Button>()) targets.push_back(&b->gameObject());
        for (auto* s : Active<engine::Slider>()) targets.push_back(&s->gameObject());
        // Must come before the pick: with no targets the range would be 0 to -1, which the
        // distribution does not allow.
        if (targets.empty()) return;
        engine::GameObject& target = *targets[static_cast<std::size_t>(Uniform(0, static_cast<int>(targets.size()) - 1))];
        std::string problem;
        auto at = engine::ScreenPointOf(engine_, target, problem);
        if (!at) return;  // covered or off the screen: a player could not tap it either
        Queue(frame, Mouse(EventKind::MouseDown, *at));
        Queue(frame + 1, Mouse(EventKind::MouseUp, *at));
    }

    void HoldStick() {
        std::vector<engine::Joystick*> sticks = Active<engine::Joystick>();
        if (sticks.empty()) return;
        engine::Joystick* stick = sticks[static_cast<std::size_t>(Uniform(0, static_cast<int>(sticks.size()) - 1))];
        std::optional<engine::Vec2> deflection;
        // Three times in four the stick is held at a random deflection; otherwise the value stays
        // empty and the stick is let go.
        if (Uniform(0, 3) > 0) deflection = engine::Vec2(Real(-1, 1), Real(-1, 1));
        std::string problem;
        engine::StickDrivers::Global().Hold(engine_, stick->gameObject(), deflection, problem);
    }

    // Any scene of the build list, with "viz" holding a scene suffix, as the carousel
    // leaves it before the loader runs.
    void ChangeScene() {
        if (list_.scenes.empty()) return;
        // The setting is written before Load, so the scene being loaded finds the new suffix. With
        // no suffixes in the list it is left as it is.
        if (auto* settings = engine::Settings::Of(engine_); settings && !vizSuffixes_.empty())
            settings->SetString("viz", vizSuffixes_[static_cast<std::size_t>(
                                           Uniform(0, static_cast<int>(vizSuffixes_.size()) - 1))]);
        engine_.Load(list_.scenes[static_cast<std::size_t>(Uniform(0, static_cast<int>(list_.scenes.size()) - 1))]);
        // Counts requests, including those that happen to draw the scene already playing.
        ++sceneChanges_;
    }

    engine::Engine& engine_;
    const engine::BuildList& list_;
    std::mt19937 rng_;
    engine::ScriptedInput input_;
    std::vector<std::string> vizSuffixes_;
    // Above 0 while a drag is under way: the number of its events still to be queued, the last of
    // them the release.
    int dragLeft_ = 0;
    engine::Vec2 dragAt_{0, 0}, dragStep_{0, 0};
    int sceneChanges_ = 0;
};

// Belongs to one scene and is carried through all its sessions, so frames is also what PlayScene
// measures its budget against.
struct Report {
    std::int64_t frames = 0;
    int errors = 0;
    std::map<std::string, int> distinctErrors;
    double startMiB = 0, endMiB = 0;
    int sceneChanges = 0;
    int quits = 0;
};

// Vizualisation suffixes of the build list: "viz" holds one before a player reaches the loader.
std::vector<std::string> VizSuffixes(const engine::BuildList& list) {
    std::vector<std::string> suffixes;
    // "VizGarden" gives "Garden"; a scene called just "Viz" has no suffix and is left out.
    for (const std::string& name : list.scenes)
        if (name.rfind("Viz", 0) == 0 && name.size() > 3) suffixes.push_back(name.substr(3));
    return suffixes;
}

// Plays `scene` for the configured frames. A game the monkey quits is started again.
bool PlayScene(const Config& config, const fs::path& content, const std::string& scene, std::uint32_t seed,
               Report& report) {
    // The game sees a fixed step however fast the frames really run: 20000 frames are about 333
    // seconds of its time.
    const float dt = 1.0f / 60.0f;
    // A tenth of the run, at most 2000 frames: 500 frames warm up for 50, the default 20000 for
    // 2000. Below 10 frames it is 0, which the count never equals after a frame, so no starting
    // memory is taken.
    const std::int64_t warmup = std::min<std::int64_t>(config.frames / 10, 2000);
    for (int session = 0; report.frames < config.frames; ++session) {
        app::Options options;
        options.content = content;
        // The session number enters the seed, so a game started again after a quit does not get
        // the same random numbers as before.
        engine::Engine engine(seed + static_cast<std::uint32_t>(session) * 7919u);
        // Installed before the modules and the scene are loaded, so errors during start-up are
        // counted too.
        engine.log().SetSink([&](const engine::LogEntry& entry) {
            if (entry.level != engine::LogLevel::Error) return;
            ++report.errors;
            // Keeps at most 20 different texts, so a message that varies each time cannot fill the
            // map. Known texts go on being counted, and report.errors includes the ones left out.
            if (report.distinctErrors.size() < 20 || report.distinctErrors.count(entry.text))
                ++report.distinctErrors[entry.text];
        });
        app::AddHeadlessModules(engine, options);
        engine::BuildList list;
        {
            // A separate log, so messages from reading the build list do not reach the sink and
            // count as errors of the scene.
            engine::Log quiet;
            quiet.Capture();
            list = engine::SceneFileSource(content, quiet).buildList();
        }
        std::mt19937 pick(seed + static_cast<std::uint32_t>(session));
        const std::vector<std::string> suffixes = VizSuffixes(list);
        if (auto* settings = engine::Settings::Of(engine); settings && !suffixes.empty())
            settings->SetString("viz", suffixes[pick() % suffixes.size()]);
        // A failed start in a later session also ends the run here, and the caller then prints no
        // figures for the scene.
        if (!app::LoadStartScene(engine, content, scene)) return false;
        Monkey monkey(engine, list, seed + static_cast<std::uint32_t>(session));
        // Input is queued under absolute frame numbers, so the loop counts on from wherever
        // loading left the engine.
        const std::int64_t base = engine.time().frameCount();
        for (std::int64_t i = 1; report.frames < config.frames && !engine.quitRequested(); ++i) {
            monkey.Act(base + i);
            engine.Frame(dt);
            ++report.frames;
            // Taken once per scene, not per session, because report.frames goes on across
            // restarts.
            if (report.frames == warmup) report.startMiB = ResidentMiB();
        }
        if (engine.quitRequested()) ++report.quits;
        report.sceneChanges += monkey.sceneChanges();
        engine.Shutdown();
    }
    report.endMiB = ResidentMiB();
    // Without a warm-up reading the growth comes out as 0 instead of the whole size of the
    // process.
    if (report.startMiB == 0) report.startMiB = report.endMiB;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Config config;
    if (!ParseArgs(argc, argv, config)) return 2;
    std::string error;
    int exitCode = 0;
    auto content = app::ResolveContent(config.content, error, exitCode);
    if (!content) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 2;
    }
    app::RegisterAllTypes();
    app::AddUiScriptTargets();
    // Without --scene the whole build list is played, in its own order.
    if (config.scenes.empty()) {
        engine::Log quiet;
        quiet.Capture();
        engine::SceneFileSource source(*content, quiet);
        config.scenes = source.buildList().scenes;
    }
    bool found = false;
    std::uint32_t seed = config.seed;
    for (const std::string& scene : config.scenes) {
        Report r;
        // Each scene gets the next seed, even when the one before did not start. With --seed 5 the
        // third scene plays with 7, so playing it alone with the same seed takes --seed 7.
        if (!PlayScene(config, *content, scene, seed++, r)) {
            std::printf("%s: the scene does not start\n", scene.c_str());
            found = true;
            continue;
        }
        // Can be negative when memory was given back; that is never a finding, as the limit is at
        // least 0.
        const double growth = r.endMiB - r.startMiB;
        std::printf("%s: %lld frames, %d scene changes, %d quits, %d error lines, memory %.1f MiB after warm-up, "
                    "%.1f MiB at the end\n",
                    scene.c_str(), static_cast<long long>(r.frames), r.sceneChanges, r.quits, r.errors, r.startMiB,
                    r.endMiB);
        for (const auto& [text, count] : r.distinctErrors) std::printf("  error (%dx): %s\n", count, text.c_str());
        if (growth > config.maxGrowthMiB)
            std::printf("  memory grew by %.1f MiB, more than %.1f MiB\n", growth, config.maxGrowthMiB);
        found = found || r.errors > 0 || growth > config.maxGrowthMiB;
        // Written out after each scene, so that a crash in a later one does not lose the results
        // so far.
        std::fflush(stdout);
    }
    std::printf(found ? "monkey: findings above\n" : "monkey: nothing found\n");
    return found ? 1 : 0;
}
