#include "app/headless_runner.hpp"

#include "platform/device/application.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>


#include "app/all_types.hpp"
#include "app/content_dir.hpp"
#include "app/input_script.hpp"
#include "app/script_player.hpp"
#include "app/text_file.hpp"
#include "app/ui_script_targets.hpp"
#include "platform/analytics/analytics.hpp"
#include "platform/ar/ar_mode.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/device/device_services.hpp"
#include "platform/device/reachability.hpp"
#include "platform/input/input.hpp"
#include "platform/media/content_folder.hpp"
#include "platform/net/web_requests.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/tap_router.hpp"
#include "platform/scenefile/scene_file_source.hpp"
#include "platform/scenefile/state_dump.hpp"
#include "platform/settings/settings_module.hpp"
#include "platform/ui/ui_system.hpp"

namespace app {

namespace fs = std::filesystem;

namespace {

void PrintError(const std::string& message) { std::fprintf(stderr, "error: %s\n", message.c_str()); }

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

}  // namespace

void AddHeadlessModules(engine::Engine& engine, const Options& options) {
    // In frame order where it matters: input first; UI routing before taps on colliders.
    engine.AddModule(std::make_unique<engine::Input>());
    engine.AddModule(std::make_unique<engine::Screen>(options.screenWidth, options.screenHeight));
    engine.AddModule(std::make_unique<engine::Reachability>()).Simulate(true);
    engine::SettingsStore store = options.settings ? engine::SettingsStore::Open(*options.settings, engine.log())
                                                   : engine::SettingsStore(engine.log());
    engine.AddModule(std::make_unique<engine::SettingsModule>(std::move(store)));
    if (options.content) engine.AddModule(std::make_unique<engine::ContentFolder>(*options.content));
    engine.AddModule(std::make_unique<engine::WebRequests>()).AllowRemote(options.online);
    auto& analytics =
        engine.AddModule(std::make_unique<engine::Analytics>(engine, options.dataDir.value_or(std::filesystem::path())));
    if (!options.analyticsUrl.empty()) analytics.SetUploadUrl(options.analyticsUrl);
    engine.AddModule(std::make_unique<engine::PhysicsWorld>(engine));
    engine.AddModule(std::make_unique<engine::UiSystem>(engine));
    engine.AddModule(std::make_unique<engine::TapRouter>());
    engine::AddDeviceServices(engine);
    engine.AddModule(std::make_unique<engine::ARMode>(options.ar));
    if (auto* app = engine::Application::Of(engine)) {
        app->SetVersion(SPROUT_VERSION);
        // Offline means nothing reaches outside the machine, the system's browser included.
        app->opener().SetRecordOnly(!options.online);
    }
}

bool LoadInputScript(const fs::path& file, float dt, ScriptTimeline& timeline) {
    std::string text, error;
    if (!ReadTextFile(file, text, error)) {
        PrintError("--input " + file.string() + ": " + error);
        return false;
    }
    InputScript script;
    std::vector<std::string> errors;
    if (!ParseInputScript(text, file.string(), script, errors) || !ScheduleScript(script, dt, timeline, errors)) {
        for (const std::string& e : errors) PrintError(e);
        return false;
    }
    return true;
}

bool LoadStartScene(engine::Engine& engine, const fs::path& content, const std::optional<std::string>& scene) {
    auto source = std::make_unique<engine::SceneFileSource>(content, engine.log());
    const engine::BuildList& list = source->buildList();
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
    fs::path content;
    {
        std::string error;
        int exitCode = 0;
        auto found = ResolveContent(options.content, error, exitCode);
        if (!found) {
            PrintError(error);
            return exitCode;
        }
        content = *found;
    }

    ScriptTimeline timeline;
    if (options.input && !LoadInputScript(*options.input, options.dt, timeline)) return 2;

    DumpWriter dumps;
    if (options.dump) {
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
    player.SetDumpSink([&](engine::Engine& e) { dumps.Write(e); });
    std::int64_t frames = options.frames.value_or(player.defaultFrames());
    if (options.frames && *options.frames < player.lastFrame())
        engine.log().Warning("the input script runs to frame " + std::to_string(player.lastFrame()) + "; --frames " +
                             std::to_string(*options.frames) + " stops it early");
    player.Run(frames, options.dt);
    if (dumps.toFile()) dumps.Write(engine);
    engine.Shutdown();

    bool failed = player.failures() > 0 || dumps.failed();
    // The store has logged why; the run must not look like it kept the player's settings.
    if (const engine::SettingsStore* store = engine::Settings::Of(engine); store && store->dirty()) {
        PrintError("settings: the last changes could not be saved to " + store->file().string());
        failed = true;
    }
    return failed ? 1 : 0;
}

}  // namespace app
