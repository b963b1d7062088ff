// `sprout` in a browser page: the game on the page's canvas, one frame for each of the
// browser's animation frames. The content folder and the fonts come preloaded in the
// page's data file; settings and analytics live on IndexedDB under /sprout (mounted and
// read in by the page before main) and are written back after each change. Sound starts
// with the first tap or key, as browsers require.
#include "app/desktop_front_end.hpp"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/all_types.hpp"
#include "app/headless_runner.hpp"
#include "app/ui_script_targets.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/screen.hpp"
#include "platform/desktop/desktop_audio.hpp"
#include "platform/desktop/desktop_input.hpp"
#include "platform/desktop/desktop_rumble.hpp"
#include "platform/desktop/desktop_window.hpp"
#include "platform/device/reachability.hpp"
#include "platform/input/input.hpp"
#include "platform/input/screen_point.hpp"
#include "platform/render/renderer.hpp"
#include "platform/settings/settings_module.hpp"
#include "platform/web/web_storage.hpp"

namespace app {

namespace {

constexpr const char* kStorage = "/sprout";

// Frame times kept for the page's median (sprout_frame_median_ms).
constexpr std::size_t kFrameTimes = 600;

struct WebGame {
    std::unique_ptr<engine::DesktopWindow> window;
    std::unique_ptr<engine::Engine> engine;
    engine::Renderer* renderer = nullptr;
    std::unique_ptr<engine::DesktopInput> input;
    std::unique_ptr<engine::WebStorage> storage;
    double last = 0;
    std::string scene;
    std::int64_t frames = 0;
    std::vector<double> frameMs;     // a ring of the latest frames' cost
    std::vector<double> intervalMs;  // and of the time from one frame's start to the next's
    std::size_t next = 0;
};

WebGame* game = nullptr;  // lives as long as the page

void FitScreen(WebGame& g) {
    int w = 1, h = 1;
    g.window->DrawableSize(w, h);
    if (engine::Screen* screen = engine::Screen::Of(*g.engine)) screen->SetSize(std::max(1, w), std::max(1, h));
    g.renderer->SetFramebufferSize(w, h);
}

EM_JS(void, sprout_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

EM_JS(void, sprout_ended, (), {
    if (Module.onEnded) Module.onEnded();
});

void Step(void*) {
    WebGame& g = *game;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_WINDOWEVENT &&
            (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED))
            FitScreen(g);
        else if (ev.type == SDL_KEYDOWN && ev.key.keysym.scancode == SDL_SCANCODE_F11 && ev.key.repeat == 0)
            g.window->ToggleFullscreen();
        else
            g.input->Handle(ev);
    }
    const double start = emscripten_get_now();
    const double interval = start - g.last;
    const float dt = static_cast<float>(std::clamp(interval / 1000.0, 0.0, 0.1));
    g.last = start;
    g.engine->Frame(dt);
    const double cost = emscripten_get_now() - start;
    if (g.frameMs.size() < kFrameTimes) {
        g.frameMs.push_back(cost);
        g.intervalMs.push_back(interval);
    } else {
        g.frameMs[g.next] = cost;
        g.intervalMs[g.next] = interval;
    }
    g.next = (g.next + 1) % kFrameTimes;
    ++g.frames;

    // The scene's name in the console, for the player's developer tools and the tests.
    if (const std::string& name = g.engine->scene().name(); name != g.scene) {
        g.scene = name;
        std::printf("scene: %s\n", name.c_str());
        std::fflush(stdout);
    }
    g.storage->SyncIfChanged();
    if (g.frames == 1) sprout_first_frame();
    if (g.engine->quitRequested()) {
        g.engine->Shutdown();
        g.storage->SyncIfChanged();
        emscripten_cancel_main_loop();
        sprout_ended();
    }
}

}  // namespace

namespace {

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

}  // namespace

// The median cost of the latest frames in milliseconds (the game's step and its drawing
// calls, without the browser's compositing), the median time between frames, and how
// many frames ran.
extern "C" EMSCRIPTEN_KEEPALIVE double sprout_frame_median_ms() { return game ? Median(game->frameMs) : 0; }
extern "C" EMSCRIPTEN_KEEPALIVE double sprout_frame_interval_median_ms() {
    return game ? Median(game->intervalMs) : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE double sprout_frames() { return game ? static_cast<double>(game->frames) : 0; }
extern "C" EMSCRIPTEN_KEEPALIVE void sprout_reset_frame_times() {
    if (game) {
        game->frameMs.clear();
        game->intervalMs.clear();
        game->next = 0;
    }
}

// Where a click on the object at `path` lands, in the page's CSS pixels from the
// canvas's top-left, as input scripts' `click PATH` finds it: for tests and tools that
// drive the page with real pointer events. False when the object is not there or cannot
// be clicked.
extern "C" EMSCRIPTEN_KEEPALIVE int sprout_click_point(const char* path, double* xy) {
    if (!game) return 0;
    engine::GameObject* object = game->engine->scene().FindByPath(path);
    if (!object) return 0;
    std::string problem;
    std::optional<engine::Vec2> point = engine::ScreenPointOf(*game->engine, *object, problem);
    if (!point) return 0;
    int drawableWidth = 1, drawableHeight = 1, windowWidth = 1, windowHeight = 1;
    game->window->DrawableSize(drawableWidth, drawableHeight);
    game->window->WindowSize(windowWidth, windowHeight);
    const double scale = static_cast<double>(windowWidth) / std::max(1, drawableWidth);
    xy[0] = point->x * scale;
    xy[1] = (drawableHeight - point->y) * scale;
    return 1;
}

int RunDesktop(const Options& given) {
    Options options = given;
    options.content = "/content";
    if (!options.settings) options.settings = std::string(kStorage) + "/settings.json";
    if (!options.dataDir) options.dataDir = std::string(kStorage) + "/data";
    std::error_code ec;
    std::filesystem::create_directories(*options.dataDir, ec);

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "error: the page's canvas cannot be used (%s)\n", SDL_GetError());
        return 1;
    }
    auto g = std::make_unique<WebGame>();
    RegisterAllTypes();
    AddUiScriptTargets();
    g->engine = std::make_unique<engine::Engine>(options.seed);
    AddHeadlessModules(*g->engine, options);
    if (engine::Reachability* r = engine::Reachability::Of(*g->engine)) r->UseSystem();
    auto& audio = g->engine->AddModule(std::make_unique<engine::DesktopAudio>());
    g->engine->AddModule(std::make_unique<engine::DesktopRumble>());
    if (!LoadStartScene(*g->engine, *options.content, options.scene)) return 1;

    std::string error;
    g->window = engine::DesktopWindow::Open("Sprout", true, true, error);
    if (!g->window) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    g->renderer = &g->engine->AddModule(std::make_unique<engine::Renderer>());
    if (!g->renderer->Init(error)) {
        std::fprintf(stderr, "error: %s (%s)\n", error.c_str(), engine::Renderer::DescribeContext().c_str());
        return 1;
    }
    FitScreen(*g);
    // The browser starts the sound with the first tap or key (SDL resumes it then).
    if (std::string audioError; !audio.Open(audioError))
        g->engine->log().Warning(audioError + "; the game runs without sound");
    g->input = std::make_unique<engine::DesktopInput>(*g->window);
    if (engine::Input* input = engine::Input::Of(*g->engine)) input->SetSource(g->input.get());
    g->storage = std::make_unique<engine::WebStorage>(
        std::vector<std::filesystem::path>{*options.settings, *options.dataDir / "analytics.jsonl"});
    g->last = emscripten_get_now();
    std::printf("%s\n", engine::Renderer::DescribeContext().c_str());
    game = g.release();
    // The page's animation frames drive the loop; main returns and the page lives on.
    emscripten_set_main_loop_arg(Step, nullptr, 0, 0);
    return 0;
}

}  // namespace app
