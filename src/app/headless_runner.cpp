/*
 * Plays a scene without a window for a set number of frames and turns what went wrong into an exit
 * code. RunHeadless checks the content folder, input script and dump file first, then builds the
 * engine, loads the start scene and lets a ScriptPlayer drive the frames, while a DumpWriter
 * records states. Problems with the script or dump file end the run with 2; a scene that does not
 * load, or a failure noticed during the run, gives 1. The window run uses the same module setup,
 * script loading and scene loading.
 */
#include "app/headless_runner.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "app/all_types.hpp"
#include "app/input_script.hpp"
#include "app/run_support.hpp"
#include "app/script_player.hpp"
#include "app/text_file.hpp"
#include "app/ui_script_targets.hpp"
#include "platform/core/engine.hpp"
#include "platform/device/application.hpp"
#include "platform/scenefile/scene_file_source.hpp"
#include "platform/scenefile/state_dump.hpp"
#include "platform/stack/module_stack.hpp"

namespace app {

namespace fs = std::filesystem;

namespace {

// Writes dumps, one line each: to the --dump file, or without one to the log.
class DumpWriter {
public:
    DumpWriter() = default;

    bool Open(const fs::path& path, std::string& error) {
        path_ = path;
        file_.open(path, std::ios::binary | std::ios::trunc);
        if (!file_) {
            error = "--dump " + path.string() + ": cannot be written (" + std::strerror(errno) + ")";
            return false;
        }
        return true;
    }
    bool toFile() const { return file_.is_open(); }

    void Write(engine::Engine& engine) {
        engine::StateDump dump;
        dump.templateNames = engine.scene().TemplateNames();
        if (!toFile()) {
            engine.log().Info(dump.Line(engine));
            return;
        }
        // Flushing after each line makes a write error show up at the dump that caused it. The run
        // goes on; failed_ limits the log to one error and later sets the exit code.
        file_ << dump.Line(engine) << '\n';
        file_.flush();
        if (!file_ && !failed_) {
            failed_ = true;
            engine.log().Error("--dump " + path_.string() + ": writing failed");
        }
    }

    bool failed() const { return failed_; }

private:
    fs::path path_;
    std::ofstream file_;
    bool failed_ = false;
};

// Opening the dump empties its file: refuses a file that the run itself reads. Empty when
// the dump is free to write.
std::string DumpOverwrites(const fs::path& dump, const Options& options, const fs::path& content) {
    std::error_code ec;
    // Only an existing file can lose its contents, so a new dump is accepted even inside the
    // content folder.
    if (!fs::exists(dump, ec)) return {};
    // equivalent compares the files themselves, so another spelling or a link is caught too; if it
    // cannot compare them, the answer is false.
    auto same = [&](const std::optional<fs::path>& other) { return other && fs::equivalent(dump, *other, ec); };
    if (same(options.input)) return "it is the --input script";
    if (same(options.settings)) return "it is the --settings file";
    // With content /c, the dump /c/scenes/a.json becomes scenes/a.json and is refused, while
    // /d/out.txt becomes ../d/out.txt and passes.
    const fs::path inside = fs::weakly_canonical(dump, ec).lexically_relative(fs::weakly_canonical(content, ec));
    if (!ec && !inside.empty() && *inside.begin() != "..") return "it is a file of the content folder";
    return {};
}

}  // namespace

// options.content must already hold the folder that was found; both callers fill it in first.
void AddHeadlessModules(engine::Engine& engine, const Options& options) {
    engine::ModuleStackOptions stack;
    stack.screenWidth = options.screenWidth;
    stack.screenHeight = options.screenHeight;
    stack.settingsFile = options.settings;
    stack.content = options.content;
    stack.online = options.online;
    stack.dataDir = options.dataDir;
    stack.analyticsUrl = options.analyticsUrl;
    stack.ar = options.ar;
    engine::AddStandardModules(engine, stack);
    if (auto* app = engine::Application::Of(engine)) app->SetVersion(SPROUT_VERSION);
}

bool LoadInputScript(const fs::path& file, float dt, ScriptTimeline& timeline) {
    std::string text, error;
    if (!ReadTextFile(file, text, error)) {
        PrintError("--input " + file.string() + ": " + error);
        return false;
    }
    InputScript script;
    std::vector<std::string> errors;
    // Scheduling is skipped when parsing fails, so a half-read script never reaches the timeline.
    if (!ParseInputScript(text, file.string(), script, errors) || !ScheduleScript(script, dt, timeline, errors)) {
        for (const std::string& e : errors) PrintError(e);
        return false;
    }
    return true;
}

bool LoadStartScene(engine::Engine& engine, const fs::path& content, const std::optional<std::string>& scene) {
    auto source = std::make_unique<engine::SceneFileSource>(content, engine.log());
    const engine::BuildList& list = source->buildList();
    // Without a requested scene, first wins, then the front of scenes: an empty first with scenes
    // A and B gives A. The name is copied here because list belongs to the source, which is handed
    // over next.
    std::string name = scene.value_or(list.first.empty() && !list.scenes.empty() ? list.scenes.front() : list.first);
    engine.SetSceneSource(std::move(source));
    if (name.empty()) {
        engine.log().Error("the build list (" + (content / "scenes" / "build.json").string() + ") names no scene to start in");
        return false;
    }
    return engine.LoadNow(name);
}

int RunHeadless(const Options& options) {
    // Everything the user gave is checked before the engine starts.
    int exitCode = 0;
    auto found = ContentOrError(options, exitCode);
    if (!found) return exitCode;
    const fs::path content = *found;

    ScriptTimeline timeline;
    if (options.input && !LoadInputScript(*options.input, options.dt, timeline)) return 2;

    // The dump is opened last of the checks, so a bad content folder or script leaves an earlier
    // dump intact.
    DumpWriter dumps;
    if (options.dump) {
        if (std::string clash = DumpOverwrites(*options.dump, options, content); !clash.empty()) {
            PrintError("--dump " + options.dump->string() + ": " + clash + ", which the dumps would overwrite");
            return 2;
        }
        std::string error;
        if (!dumps.Open(*options.dump, error)) {
            PrintError(error);
            return 2;
        }
    }

    RegisterAllTypes();
    AddUiScriptTargets();
    Options resolved = options;
    resolved.content = content;
    engine::Engine engine(options.seed);
    AddHeadlessModules(engine, resolved);
    if (!LoadStartScene(engine, content, options.scene)) return 1;

    ScriptPlayer player(engine, std::move(timeline));
    // The sink holds dumps by reference; dumps is declared before the engine and player and so
    // outlives both.
    player.SetDumpSink([&](engine::Engine& e) { dumps.Write(e); });
    std::int64_t frames = options.frames.value_or(player.defaultFrames());
    if (options.frames && *options.frames < player.lastFrame())
        engine.log().Warning("the input script runs to frame " + std::to_string(player.lastFrame()) + "; --frames " +
                             std::to_string(*options.frames) + " stops it early");
    player.Run(frames, options.dt);
    // Must come before Shutdown, to record the scene as the last frame left it.
    if (dumps.toFile()) dumps.Write(engine);
    engine.Shutdown();

    // Read after the closing dump, so that a failure there counts as well.
    bool failed = player.failures() > 0 || dumps.failed();
    if (SettingsLost(engine)) failed = true;
    if (BuildListBroken(engine)) failed = true;
    return failed ? 1 : 0;
}

}  // namespace app
