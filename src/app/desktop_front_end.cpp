#include "app/desktop_front_end.hpp"

#include "platform/settings/settings_module.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <vector>

#include <SDL.h>

#include "app/all_types.hpp"
#include "app/content_dir.hpp"
#include "app/frame_pacer.hpp"
#include "app/headless_runner.hpp"
#include "app/input_script.hpp"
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

void PrintError(const std::string& message) { std::fprintf(stderr, "error: %s\n", message.c_str()); }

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

}  // namespace

int RunDesktop(const Options& given) {
    Options options = given;
    const bool fixedRun = options.screenshot || options.frames || options.dtGiven;

    // What the user gave is checked before anything opens.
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
    std::optional<ScriptTimeline> timeline;
    if (options.input && !LoadInputScript(*options.input, options.dt, timeline.emplace())) return 2;
    // A picture is taken without touching the player's settings or analytics.
    if (!options.screenshot) {
        if (!options.settings)
            if (auto folder = UserFolder("XDG_CONFIG_HOME", ".config")) options.settings = *folder / "settings.json";
        if (!options.dataDir) options.dataDir = UserFolder("XDG_DATA_HOME", ".local/share");
    }
    if (options.settings) {
        std::error_code ec;
        fs::create_directories(options.settings->parent_path(), ec);
    }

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
    SdlSession sdl;
    std::unique_ptr<engine::DesktopWindow> window;  // outlives the engine, whose renderer draws into it

    RegisterAllTypes();
    AddUiScriptTargets();
    options.content = content;
    engine::Engine engine(options.seed);
    if (!options.verbose) QuietLog(engine.log());
    // Without --screen the engine starts on a window-sized screen, which the window's
    // drawable then sets exactly.
    const bool logicalScreen = options.screenGiven;
    if (!logicalScreen) {
        options.screenWidth = engine::DesktopWindow::kShortSide;
        options.screenHeight = engine::DesktopWindow::kLongSide;
    }
    AddHeadlessModules(engine, options);
    if (engine::Reachability* r = engine::Reachability::Of(engine)) r->UseSystem();
    auto& audio = engine.AddModule(std::make_unique<engine::DesktopAudio>());
    engine.AddModule(std::make_unique<engine::DesktopRumble>());

    if (!LoadStartScene(engine, content, options.scene)) return 1;

    // The window takes the shape the scene asked for while it was being created.
    engine::ScreenOrientation* orientation = engine::ScreenOrientation::Of(engine);
    auto portraitWanted = [&] { return !orientation || !engine::IsLandscape(orientation->orientation()); };
    std::string error;
    window = engine::DesktopWindow::Open("Sprout", portraitWanted(), !fixedRun, error, options.multisample);
    if (!window) {
        PrintError(error + ". The window needs OpenGL 3.3; without it run: " + kHeadlessHint);
        return 1;
    }
    auto& renderer = engine.AddModule(std::make_unique<engine::Renderer>());
    if (!renderer.Init(error)) {
        PrintError(error + " (" + engine::Renderer::DescribeContext() + ")");
        return 1;
    }
    renderer.enabled = !options.noDraw;
    renderer.shadows = !options.noShadows;
    renderer.drawUi = !options.noUi;
    if (logicalScreen) {
        if (engine::Screen* screen = engine::Screen::Of(engine))
            FitWindowToDisplay(*window, screen->width(), screen->height());
    }
    FitScreen(engine, *window, &renderer, logicalScreen);
    window->Show();

    if (std::string audioError; !audio.Open(audioError))
        engine.log().Warning(audioError + "; the game runs without sound");

    engine::DesktopInput desktopInput(*window);
    auto mapInput = [&] {
        if (engine::Screen* screen = engine::Screen::Of(engine); screen && logicalScreen)
            desktopInput.SetScreenSize(screen->width(), screen->height());
    };
    mapInput();
    std::optional<ScriptPlayer> player;
    if (timeline)
        player.emplace(engine, std::move(*timeline));
    else if (engine::Input* input = engine::Input::Of(engine))
        input->SetSource(&desktopInput);

    std::int64_t frames = -1;  // until the window closes
    if (options.frames)
        frames = *options.frames;
    else if (options.screenshot)
        frames = player ? player->defaultFrames() : 1;

    // Interactive runs keep to the display's refresh even when the swap does not wait
    // for it; fixed runs go as fast as they can.
    FramePacer pacer(window->RefreshRate());
    const bool paced = !fixedRun;
    std::vector<double> cpuTimes, wallTimes;  // only for --frame-stats
    double last = WallSeconds();
    bool running = true;
    std::int64_t done = 0;
    int status = 0;
    bool shot = false;
    while (running && (frames < 0 || done < frames) && !engine.quitRequested()) {
        const double cpuStart = ProcessSeconds(), wallStart = WallSeconds();
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) {
                running = false;
            } else if (ev.type == SDL_KEYDOWN && ev.key.keysym.scancode == SDL_SCANCODE_F11 && ev.key.repeat == 0) {
                window->ToggleFullscreen();
            } else if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                FitScreen(engine, *window, &renderer, logicalScreen);
                mapInput();
            } else if (!player) {
                desktopInput.Handle(ev);
            }
        }
        if (!running) break;

        float dt = options.dt;
        if (!fixedRun) {
            const double now = WallSeconds();
            dt = static_cast<float>(std::clamp(now - last, 0.0, 0.1));
            last = now;
        }
        if (player)
            player->Run(1, dt);
        else
            engine.Frame(dt);
        ++done;

        // The last frame: the one asked for, or the one in which the game quit.
        if (options.screenshot && !shot && (done == frames || engine.quitRequested())) {
            shot = true;
            std::string writeError;
            if (!engine::WritePng(*options.screenshot, renderer.ReadPixels(), writeError)) {
                PrintError("--screenshot " + options.screenshot->string() + ": " + writeError);
                status = 1;
            }
        }
        window->Swap();
        // A change of orientation turns the window; its new size reaches the screen with
        // the resize event.
        window->SetPortrait(portraitWanted());
        if (options.frameStats) {
            cpuTimes.push_back(ProcessSeconds() - cpuStart);
            wallTimes.push_back(WallSeconds() - wallStart);
        }
        if (paced)
            if (double wait = pacer.WaitAfterFrame(wallStart, WallSeconds()); wait > 0)
                SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
    if (options.screenshot && !shot) {
        PrintError("--screenshot " + options.screenshot->string() + ": the window closed after " + std::to_string(done) +
                   " of " + std::to_string(frames) + " frames; nothing was written");
        status = 1;
    }
    if (options.frameStats) {
        std::printf("frames: %zu, %s; median per frame: CPU %.3f ms, wall %.3f ms (%s)\n", cpuTimes.size(),
                    renderer.enabled ? "drawn" : "not drawn", Median(cpuTimes) * 1e3, Median(wallTimes) * 1e3,
                    engine::Renderer::DescribeContext().c_str());
        std::printf("shadows %s, multisampling %dx\n", renderer.shadows ? "on" : "off", window->samples());
        if (paced) std::printf("paced to at most %d frames a second\n", pacer.rate());
        std::fflush(stdout);
    }
    engine.Shutdown();
    if (player && player->failures() > 0) status = 1;
    // The store has logged why; quitting must not look like the settings were kept.
    if (const engine::SettingsStore* store = engine::Settings::Of(engine); store && store->dirty()) {
        PrintError("settings: the last changes could not be saved to " + store->file().string());
        status = 1;
    }
    return status;
}

}  // namespace app
