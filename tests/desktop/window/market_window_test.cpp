// The Market's key sequence played in a real window with the mouse: clicks go in as
// window events at the screen points of the buttons, the vegetables and the weights.
// CTest runs this with the window's input tests under xvfb-run.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/all_types.hpp"
#include "app/command_line.hpp"
#include "app/headless_runner.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/desktop/desktop_input.hpp"
#include "platform/desktop/desktop_window.hpp"
#include "platform/input/input.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"
#include "viz/key_manager.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;

// Plays the Market scene from its Start button to the closing panel using nothing but mouse
// events. ClickButton and ClickThing find a target's place on the screen and ClickAt queues a
// move, a press and a release there through Push; Steps passes them to desktop_ and runs the
// frames in which the game answers. Keys().currentIndex() tells how far the sequence has come, and
// each stage has to be finished before the next can be played. Fit keeps the screen and the
// renderer at the window's size, on which the click positions depend.
const fs::path kContent = SPROUT_CONTENT_DIR;

class InputMarketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        std::string error;
        window_ = engine::DesktopWindow::Open("market test", true, false, error);
        ASSERT_TRUE(window_) << error;
        window_->Show();
        RegisterAllTypes();
        Options options;
        options.content = kContent;
        // The screen starts upright, with the short side as its width, until the scene has loaded
        // and the window is turned.
        options.screenWidth = engine::DesktopWindow::kShortSide;
        options.screenHeight = engine::DesktopWindow::kLongSide;
        engine_ = std::make_unique<engine::Engine>();
        engine_->log().Capture();
        AddHeadlessModules(*engine_, options);
        // Added on top of the headless modules so that the scene is really drawn; Fit needs the
        // pointer to resize its framebuffer.
        renderer_ = &engine_->AddModule(std::make_unique<engine::Renderer>());
        ASSERT_TRUE(renderer_->Init(error)) << error;
        ASSERT_TRUE(LoadStartScene(*engine_, kContent, std::string("VizMarket")));
        // The scene asked for landscape: the window turns, and the screen with it.
        window_->SetPortrait(false);
        Fit();
        desktop_ = std::make_unique<engine::DesktopInput>(*window_);
        // Replaces the input source with the window's. The engine holds only the pointer, which is
        // why TearDown resets the engine before desktop_.
        engine::Input::Of(*engine_)->SetSource(desktop_.get());
        Steps(30);
    }
    void TearDown() override {
        engine_.reset();
        desktop_.reset();
        window_.reset();
        SDL_Quit();
    }

    // Screen and framebuffer change together; if one kept an old size, points worked out for the
    // buttons would no longer match the window.
    void Fit() {
        int w = 1, h = 1;
        window_->DrawableSize(w, h);
        engine::Screen::Of(*engine_)->SetSize(w, h);
        renderer_->SetFramebufferSize(w, h);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) {
                // The window system may deliver a new size some frames after the turn was asked
                // for, so sizes are followed here as well as in SetUp.
                if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Fit();
                desktop_->Handle(ev);
            }
            engine_->Frame(1.0f / 60);
            window_->Swap();
        }
    }
    engine::GameObject& Object(const std::string& path) {
        engine::GameObject* o = engine_->scene().FindByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    void Push(Uint32 type, engine::Vec2 at) {
        int ww, wh, dw, dh;
        window_->WindowSize(ww, wh);
        window_->DrawableSize(dw, dh);
        SDL_Event ev{};
        ev.type = type;
        // Turns a drawable pixel, y up, into window coordinates, y down. With a window of 800 by
        // 600 and a drawable of 1600 by 1200, the point (400, 300) becomes x = 400 * 800 / 1600 =
        // 200 and y = (1200 - 300) * 600 / 1200 = 450.
        const int x = static_cast<int>(at.x * ww / dw), y = static_cast<int>((dh - at.y) * wh / dh);
        // Motion and button events keep their position in different members of the SDL union, so
        // each kind fills its own.
        if (type == SDL_MOUSEMOTION) {
            ev.motion.windowID = window_->id();
            ev.motion.x = x;
            ev.motion.y = y;
        } else {
            ev.button.windowID = window_->id();
            ev.button.button = SDL_BUTTON_LEFT;
            ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            ev.button.clicks = 1;
            ev.button.x = x;
            ev.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    }
    // A click of the mouse at a drawable pixel, then `after` frames.
    void ClickAt(engine::Vec2 at, int after) {
        // The pointer arrives a frame before the press, and the press has a frame to itself before
        // the release, so the game sees three separate states.
        Push(SDL_MOUSEMOTION, at);
        Steps(1);
        Push(SDL_MOUSEBUTTONDOWN, at);
        Steps(1);
        Push(SDL_MOUSEBUTTONUP, at);
        Steps(after);
    }
    void ClickButton(const std::string& path, int after = 5) {
        // Worked out anew for each click, since a panel may have moved or the window changed size;
        // no value means the path has no place on the screen to click.
        auto centre = engine::UiScreenCentre(*engine_, Object(path));
        ASSERT_TRUE(centre.has_value()) << path;
        ClickAt(*centre, after);
    }
    // World objects are clicked where the main camera shows their position. The longer default
    // wait, 45 frames or three quarters of a second, gives the game time to react before the next
    // click.
    void ClickThing(const std::string& path, int after = 45) {
        engine::Camera* cam = engine::Camera::main(*engine_);
        ASSERT_NE(cam, nullptr);
        ClickAt(engine::Vec2(cam->WorldToScreenPoint(Object(path).transform().position())), after);
    }
    game::KeyManager& Keys() { return *Object("Manager").GetComponent<game::KeyManager>(); }
    std::string Clock() { return Object("Manager/Canvas/Closing Panel/Time").GetComponent<engine::Text>()->text; }

    std::unique_ptr<engine::DesktopWindow> window_;
    std::unique_ptr<engine::Engine> engine_;
    engine::Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::DesktopInput> desktop_;
};

TEST_F(InputMarketTest, TheKeySequencePlaysByMouseToTheClosingPanel) {
    ClickButton("Manager/Canvas/Viz Canvas/Start Panel/Start");
    // The index checks between stages are fatal: without the right key running, the later clicks
    // would only add misleading failures.
    ASSERT_EQ(Keys().currentIndex(), 0) << "Start did not start the first key";
    for (const char* veg : {"carrot 1", "carrot 2", "carrot 3", "tomato", "brinjal"})
        ClickThing(std::string("Vegetables/Level 1 ") + veg);
    ASSERT_EQ(Keys().currentIndex(), 1) << "the vegetables of key 1 were not all found";

    ClickThing("Scales Game/Level 1 weight 5", 60);
    ASSERT_EQ(Keys().currentIndex(), 2) << "5 against 2 and 3 did not balance";
    ClickThing("Scales Game/Level 2 weight 2", 30);
    // The second level takes two weights, and the longer wait follows the one that completes the
    // balance.
    ClickThing("Scales Game/Level 2 weight 4", 60);
    EXPECT_TRUE(Object("Manager/Canvas/Scales Win").activeInHierarchy());
    // Here the sequence moves on by a button: balancing the scales shows the win panel, and the
    // index reaches 3 after Next is clicked.
    ClickButton("Manager/Canvas/Scales Win/Next");
    ASSERT_EQ(Keys().currentIndex(), 3) << "the hidden key's button did not move on";

    for (const char* veg : {"potato 1", "potato 2", "pumpkin", "cabbage", "tomato"})
        ClickThing(std::string("Vegetables/Level 2 ") + veg);
    EXPECT_EQ(Keys().currentIndex(), 4);
    EXPECT_TRUE(Object("Manager/Canvas/Closing Panel").activeInHierarchy());
    // Kept to show that the clock has stopped: the same text has to be there 90 frames, or a
    // second and a half, later.
    const std::string stopped = Clock();
    EXPECT_NE(stopped.find("Time: "), std::string::npos) << stopped;
    Steps(90);
    EXPECT_EQ(Clock(), stopped);
    EXPECT_TRUE(engine_->log().Lines(engine::LogLevel::Error).empty());
}

}  // namespace
}  // namespace app
