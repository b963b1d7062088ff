#include "app/desktop_front_end.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include <SDL.h>

#include "app/all_types.hpp"
#include "app/frame_pacer.hpp"
#include "app/headless_runner.hpp"
#include "app/input_script.hpp"
#include "app/run_support.hpp"
#include "app/script_player.hpp"
#include "app/ui_script_targets.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/desktop/desktop_audio.hpp"
#include "platform/desktop/desktop_input.hpp"
#include "platform/desktop/desktop_rumble.hpp"
#include "platform/desktop/desktop_screenshot.hpp"
#include "platform/desktop/desktop_window.hpp"
#include "platform/device/reachability.hpp"
#include "platform/device/screen_orientation.hpp"
#include "platform/input/input.hpp"
#include "platform/render/renderer.hpp"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHeadlessHint = "sprout --headless --scene NAME --frames N";

// $XDG_<kind>_HOME/sprout, or ~/<fallback>/sprout.
std::optional<fs::path> UserFolder(const char* variable, const char* fallback) {
    if (const char* v = std::getenv(variable); v && *v) return fs::path(v) / "sprout";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / fallback / "sprout";
    return std::nullopt;
}

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double WallSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// SDL is shut down after everything that used it.
struct SdlSession {
    ~SdlSession() { SDL_Quit(); }
};

// The screen follows the drawable, unless the run gave it a size of its own (--screen),
// which the window then shows scaled.
void FitScreen(engine::Engine& engine, engine::DesktopWindow& window, engine::Renderer* renderer, bool logicalScreen) {
    int w = 1, h = 1;
    window.DrawableSize(w, h);
    if (engine::Screen* screen = engine::Screen::Of(engine); screen && !logicalScreen)
        screen->SetSize(std::max(1, w), std::max(1, h));
    if (renderer) renderer->SetFramebufferSize(w, h);
}

// The window size for a screen of width × height: the same, or scaled down to fit the
// display.
void FitWindowToDisplay(engine::DesktopWindow& window, int width, int height) {
    int dw = 0, dh = 0;
    double scale = 1;
    if (window.UsableDisplaySize(dw, dh))
        scale = std::min({1.0, static_cast<double>(dw) / width, static_cast<double>(dh) / height});
    window.Resize(std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale)));
}

// Info lines are for the developer: the window prints them only when asked.
void QuietLog(engine::Log& log) {
    log.SetSink([](const engine::LogEntry& entry) {
        if (entry.level != engine::LogLevel::Info) engine::Log::WriteToConsole(entry);
    });
}

// One window run: SetUp opens everything in order (nothing opens before what the user gave
// is checked), Loop plays the frames, ShutDown ends the engine and says how the run went.
// Members are destroyed in reverse: the player and input first, then the engine, then
// the window its renderer drew into, then SDL.
class DesktopRun {
public:
    explicit DesktopRun(const Options& options)
        : options_(options), fixedRun_(options.screenshot || options.frames || options.dtGiven) {}

    // 0 when the window is up with the first scene loaded; otherwise the exit code.
    int SetUp();
    // Plays until the window closes, the game quits or the frames asked for are done.
    void Loop();
    // The exit code of the whole run.
    int ShutDown();

private:
    int OpenDisplay();
    int StartEngine();
    int OpenWindow();
    void StartInput();
    void HandleEvents();
    void TakeScreenshot();
    bool PortraitWanted() const;
    void MapInput();

    Options options_;
    const bool fixedRun_;
    std::filesystem::path content_;
    std::optional<ScriptTimeline> timeline_;
    std::optional<SdlSession> sdl_;
    std::unique_ptr<engine::DesktopWindow> window_;  // outlives the engine, whose renderer draws into it
    std::unique_ptr<engine::Engine> engine_;
    engine::DesktopAudio* audio_ = nullptr;
    engine::Renderer* renderer_ = nullptr;
    bool logicalScreen_ = false;
    std::optional<engine::DesktopInput> desktopInput_;
    std::optional<ScriptPlayer> player_;

    std::int64_t frames_ = -1;  // until the window closes
    std::int64_t done_ = 0;
    bool running_ = true;
    bool shot_ = false;
    int status_ = 0;
    std::optional<FramePacer> pacer_;
    std::vector<double> cpuTimes_, wallTimes_;  // only for --frame-stats
};

int DesktopRun::SetUp() {
    // What the user gave is checked before anything opens.
    int exitCode = 0;
    auto found = ContentOrError(options_, exitCode);
    if (!found) return exitCode;
    content_ = *found;
    if (options_.input && !LoadInputScript(*options_.input, options_.dt, timeline_.emplace())) return 2;
    // A picture is taken without touching the player's settings or analytics.
    if (!options_.screenshot) {
        if (!options_.settings)
            if (auto folder = UserFolder("XDG_CONFIG_HOME", ".config")) options_.settings = *folder / "settings.json";
        if (!options_.dataDir) options_.dataDir = UserFolder("XDG_DATA_HOME", ".local/share");
    }
    if (options_.settings) {
        std::error_code ec;
        fs::create_directories(options_.settings->parent_path(), ec);
    }
    if (int status = OpenDisplay()) return status;
    if (int status = StartEngine()) return status;
    if (int status = OpenWindow()) return status;
    StartInput();
    return 0;
}

int DesktopRun::OpenDisplay() {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    auto set = [](const char* variable) {
        const char* v = std::getenv(variable);
        return v && *v;
    };
    if (!set("SDL_VIDEODRIVER")) {
        // Only the displays the environment names; SDL would otherwise fall back to drivers
        // that show nothing.
        std::string drivers = set("DISPLAY") ? "x11" : "";
        if (set("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
        if (drivers.empty()) {
            PrintError(
                "no desktop window: there is no display to open it on (neither DISPLAY nor WAYLAND_DISPLAY is "
                "set); without a display run: " +
                std::string(kHeadlessHint));
            return 2;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        PrintError(std::string("no desktop window: the display cannot be opened (") + SDL_GetError() +
                   "); without a display run: " + kHeadlessHint);
        return 2;
    }
    sdl_.emplace();
    return 0;
}

int DesktopRun::StartEngine() {
    RegisterAllTypes();
    AddUiScriptTargets();
    options_.content = content_;
    engine_ = std::make_unique<engine::Engine>(options_.seed);
    engine::Engine& engine = *engine_;
    if (!options_.verbose) QuietLog(engine.log());
    // Without --screen the engine starts on a window-sized screen, which the window's
    // drawable then sets exactly.
    logicalScreen_ = options_.screenGiven;
    if (!logicalScreen_) {
        options_.screenWidth = engine::DesktopWindow::kShortSide;
        options_.screenHeight = engine::DesktopWindow::kLongSide;
    }
    AddHeadlessModules(engine, options_);
    if (engine::Reachability* r = engine::Reachability::Of(engine)) r->UseSystem();
    audio_ = &engine.AddModule(std::make_unique<engine::DesktopAudio>());
    engine.AddModule(std::make_unique<engine::DesktopRumble>());
    return LoadStartScene(engine, content_, options_.scene) ? 0 : 1;
}

bool DesktopRun::PortraitWanted() const {
    engine::ScreenOrientation* orientation = engine::ScreenOrientation::Of(*engine_);
    return !orientation || !engine::IsLandscape(orientation->orientation());
}

int DesktopRun::OpenWindow() {
    // The window takes the shape the scene asked for while it was being created.
    std::string error;
    window_ = engine::DesktopWindow::Open("Sprout", PortraitWanted(), !fixedRun_, error, options_.multisample);
    if (!window_) {
        PrintError(error + ". The window needs OpenGL 3.3; without it run: " + kHeadlessHint);
        return 1;
    }
    renderer_ = &engine_->AddModule(std::make_unique<engine::Renderer>());
    if (!renderer_->Init(error)) {
        PrintError(error + " (" + engine::Renderer::DescribeContext() + ")");
        return 1;
    }
    renderer_->enabled = !options_.noDraw;
    renderer_->shadows = !options_.noShadows;
    renderer_->drawUi = !options_.noUi;
    if (logicalScreen_) {
        if (engine::Screen* screen = engine::Screen::Of(*engine_))
            FitWindowToDisplay(*window_, screen->width(), screen->height());
    }
    FitScreen(*engine_, *window_, renderer_, logicalScreen_);
    window_->Show();
    if (std::string audioError; !audio_->Open(audioError))
        engine_->log().Warning(audioError + "; the game runs without sound");
    return 0;
}

void DesktopRun::MapInput() {
    if (engine::Screen* screen = engine::Screen::Of(*engine_); screen && logicalScreen_)
        desktopInput_->SetScreenSize(screen->width(), screen->height());
}

void DesktopRun::StartInput() {
    desktopInput_.emplace(*window_);
    MapInput();
    if (timeline_)
        player_.emplace(*engine_, std::move(*timeline_));
    else if (engine::Input* input = engine::Input::Of(*engine_))
        input->SetSource(&*desktopInput_);
    if (options_.frames)
        frames_ = *options_.frames;
    else if (options_.screenshot)
        frames_ = player_ ? player_->defaultFrames() : 1;
    // Interactive runs keep to the display's refresh even when the swap does not wait
    // for it; fixed runs go as fast as they can.
    pacer_.emplace(window_->RefreshRate());
}

void DesktopRun::HandleEvents() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) {
            running_ = false;
        } else if (ev.type == SDL_KEYDOWN && ev.key.keysym.scancode == SDL_SCANCODE_F11 && ev.key.repeat == 0) {
            window_->ToggleFullscreen();
        } else if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            FitScreen(*engine_, *window_, renderer_, logicalScreen_);
            MapInput();
        } else if (!player_) {
            desktopInput_->Handle(ev);
        }
    }
}

void DesktopRun::TakeScreenshot() {
    shot_ = true;
    std::string writeError;
    if (!engine::WritePng(*options_.screenshot, renderer_->ReadPixels(), writeError)) {
        PrintError("--screenshot " + options_.screenshot->string() + ": " + writeError);
        status_ = 1;
    }
}

void DesktopRun::Loop() {
    engine::Engine& engine = *engine_;
    const bool paced = !fixedRun_;
    double last = WallSeconds();
    while (running_ && (frames_ < 0 || done_ < frames_) && !engine.quitRequested()) {
        const double cpuStart = ProcessSeconds(), wallStart = WallSeconds();
        HandleEvents();
        if (!running_) break;

        float dt = options_.dt;
        if (!fixedRun_) {
            const double now = WallSeconds();
            dt = static_cast<float>(std::clamp(now - last, 0.0, 0.1));
            last = now;
        }
        if (player_)
            player_->Run(1, dt);
        else
            engine.Frame(dt);
        ++done_;

        // The last frame: the one asked for, or the one in which the game quit.
        if (options_.screenshot && !shot_ && (done_ == frames_ || engine.quitRequested())) TakeScreenshot();
        window_->Swap();
        // A change of orientation turns the window; its new size reaches the screen with
        // the resize event.
        window_->SetPortrait(PortraitWanted());
        if (options_.frameStats) {
            cpuTimes_.push_back(ProcessSeconds() - cpuStart);
            wallTimes_.push_back(WallSeconds() - wallStart);
        }
        if (paced)
            if (double wait = pacer_->WaitAfterFrame(wallStart, WallSeconds()); wait > 0)
                SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
}

int DesktopRun::ShutDown() {
    if (options_.screenshot && !shot_) {
        PrintError("--screenshot " + options_.screenshot->string() + ": the window closed after " +
                   std::to_string(done_) + " of " + std::to_string(frames_) + " frames; nothing was written");
        status_ = 1;
    }
    if (options_.frameStats) {
        std::printf("frames: %zu, %s; median per frame: CPU %.3f ms, wall %.3f ms (%s)\n", cpuTimes_.size(),
                    renderer_->enabled ? "drawn" : "not drawn", Median(cpuTimes_) * 1e3, Median(wallTimes_) * 1e3,
                    engine::Renderer::DescribeContext().c_str());
        std::printf("shadows %s, multisampling %dx\n", renderer_->shadows ? "on" : "off", window_->samples());
        if (!fixedRun_) std::printf("paced to at most %d frames a second\n", pacer_->rate());
        std::fflush(stdout);
    }
    engine_->Shutdown();
    if (player_ && player_->failures() > 0) status_ = 1;
    if (SettingsLost(*engine_)) status_ = 1;
    if (BuildListBroken(*engine_)) status_ = 1;
    return status_;
}

}  // namespace

int RunDesktop(const Options& options) {
    DesktopRun run(options);
    if (int status = run.SetUp()) return status;
    run.Loop();
    return run.ShutDown();
}

}  // namespace app
