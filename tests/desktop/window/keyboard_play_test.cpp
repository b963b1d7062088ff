// The keyboard plays the adventure's on-screen controls in the window: W, A, S and D push
// the movement stick, Space holds Jump, F presses Throw, and in flight E and Q hold Up
// and Down.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>

#include "adventure/fixed_button.hpp"
#include "adventure/joystick_man.hpp"
#include "adventure/player_movement.hpp"
#include "adventure/power_up_flags.hpp"
#include "adventure/stone_throw.hpp"
#include "app/all_types.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/desktop/desktop_input.hpp"
#include "platform/desktop/desktop_window.hpp"
#include "platform/input/input.hpp"
#include "platform/media/content_folder.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scenefile/scene_file_source.hpp"
#include "platform/settings/settings_module.hpp"
#include "platform/stack/module_stack.hpp"
#include "platform/ui/ui_system.hpp"

namespace app {
namespace {

// Loads the shipped Adventure scene with the standard modules and drives it with SDL key events,
// then checks both the on-screen controls and what the player does. PushKey only queues an event;
// Steps hands the queue to desktop_, which the engine's input reads as its source, and then runs
// frames in which the controls and the player respond. A key stays down until its key-up is pushed
// and stepped, so tests can hold several at once.
class InputKeyboardPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        std::string error;
        window_ = engine::DesktopWindow::Open("keyboard test", true, false, error);
        ASSERT_TRUE(window_) << error;
        window_->Show();
        RegisterAllTypes();
        engine_ = std::make_unique<engine::Engine>();
        engine_->log().Capture();
        engine::ModuleStackOptions stack;
        stack.content = SPROUT_CONTENT_DIR;
        engine::AddStandardModules(*engine_, stack);
        input_ = engine::Input::Of(*engine_);
        auto& screen = *engine::Screen::Of(*engine_);
        int w = 0, h = 0;
        window_->DrawableSize(w, h);
        // The screen gets the window's size before the scene loads, so the controls are laid out
        // for it from their first frame.
        screen.SetSize(w, h);
        engine_->SetSceneSource(std::make_unique<engine::SceneFileSource>(SPROUT_CONTENT_DIR, engine_->log()));
        ASSERT_TRUE(engine_->LoadNow("Adventure"));
        desktop_ = std::make_unique<engine::DesktopInput>(*window_);
        // The input module is given a plain pointer; desktop_ stays the owner and has to live as
        // long as the engine uses it.
        input_->SetSource(desktop_.get());
        Steps(30);  // the player lands
        // Borrowed from the loaded scene. The tests dereference it freely, which the check below
        // allows, since a fatal failure here skips the test body.
        player_ = engine_->scene().FindByPath("Player");
        ASSERT_NE(player_, nullptr);
    }
    // The engine goes first because its input still points at desktop_, which in turn was built on
    // the window.
    void TearDown() override {
        engine_.reset();
        desktop_.reset();
        window_.reset();
        SDL_Quit();
    }

    // The queue is emptied before each frame, so everything pushed since the last call arrives
    // ahead of the first one. At 60 frames a second, Steps(30) is half a second of play.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) desktop_->Handle(ev);
            engine_->Frame(1.0f / 60);
        }
    }
    // The event carries this window's id and both the scancode and the key it stands for in the
    // current layout, as a real key press would.
    void PushKey(Uint32 type, SDL_Scancode code) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.windowID = window_->id();
        ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.scancode = code;
        ev.key.keysym.sym = SDL_GetKeyFromScancode(code);
        ASSERT_EQ(SDL_PushEvent(&ev), 1);
    }
    // Throws when the object or component is missing, which gtest reports as a failure of the
    // running test; callers can therefore use the reference without a check.
    template <class T>
    T& On(const std::string& path) {
        engine::GameObject* o = engine_->scene().FindByPath(path);
        if (!o || !o->GetComponent<T>()) throw std::runtime_error("nothing at " + path);
        return *o->GetComponent<T>();
    }

    std::unique_ptr<engine::DesktopWindow> window_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::DesktopInput> desktop_;
    engine::Input* input_ = nullptr;
    engine::GameObject* player_ = nullptr;
};

TEST_F(InputKeyboardPlayTest, WasdRunsThePlayerWithTheStick) {
    auto& movement = *player_->GetComponent<game::PlayerMovement>();
    const engine::Vec3 start = player_->transform().position();
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_W);
    Steps(40);
    EXPECT_TRUE(On<game::JoystickMan>("HUD/Move area").IsPressing);
    EXPECT_TRUE(movement.running);
    // 40 frames are two thirds of a second, so the player has to average more than 3.75 units a
    // second along z.
    EXPECT_GT(player_->transform().position().z - start.z, 2.5f) << "away from the camera";
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_D);
    Steps(40);
    // W is still held, so the stick is pushed up and right at once. The direction keeps length 1:
    // each part is 1 / sqrt(2), about 0.7071, not 1.
    EXPECT_NEAR(movement.inputDir.x, 0.7071f, 1e-3f);
    EXPECT_NEAR(movement.inputDir.y, 0.7071f, 1e-3f);
    PushKey(SDL_KEYUP, SDL_SCANCODE_W);
    PushKey(SDL_KEYUP, SDL_SCANCODE_D);
    Steps(30);
    EXPECT_FALSE(On<game::JoystickMan>("HUD/Move area").IsPressing);
    EXPECT_FALSE(movement.running);
    EXPECT_NEAR(movement.currentSpeed, 0, 0.01f);
}

TEST_F(InputKeyboardPlayTest, SpaceHoldsJumpAndFThrows) {
    // Taken before the jump, as the level that the height in the air is compared with.
    const float standing = player_->transform().position().y;
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    Steps(2);
    EXPECT_TRUE(On<game::FixedButton>("HUD/Touch field/Jump").Pressed);
    PushKey(SDL_KEYUP, SDL_SCANCODE_SPACE);
    // Long enough for the button to let go, yet short enough that the player is still well above
    // the ground.
    Steps(10);
    EXPECT_FALSE(On<game::FixedButton>("HUD/Touch field/Jump").Pressed);
    EXPECT_GT(player_->transform().position().y, standing + 0.5f);
    // A second and a half for the jump to end before the throw is tried.
    Steps(90);

    auto& thrower = *player_->GetComponent<game::StoneThrow>();
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F);
    // Press and release are stepped separately. Pushed together, both would be handled before the
    // same frame, and the button might never be seen down.
    Steps(1);
    PushKey(SDL_KEYUP, SDL_SCANCODE_F);
    Steps(1);
    // Fatal, because the stone is dereferenced below.
    ASSERT_TRUE(thrower.NewBall) << "the throw button was pressed";
    Steps(2);
    EXPECT_EQ(thrower.NewBall.get()->transform().parent(), nullptr) << "released from the hand";
}

TEST_F(InputKeyboardPlayTest, EClimbsAndQDescendsInFlight) {
    // Setting the flag directly starts the flight without having to steer the player to a star.
    game::PowerUpFlags::Of(*engine_).activated = true;  // a star was taken
    Steps(3);
    ASSERT_EQ(player_->GetComponent<game::PlayerMovement>()->Movements, game::CurrentMov::Garuda);
    // Measured once flight has begun, so the rise that comes with taking off does not count as
    // climbing.
    const float lifted = player_->transform().position().y;
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_E);
    Steps(30);
    EXPECT_TRUE(On<game::FixedButton>("HUD/Up").Pressed);
    EXPECT_FALSE(On<game::FixedButton>("HUD/Down").Pressed);
    const float climbed = player_->transform().position().y;
    EXPECT_GT(climbed, lifted + 1);
    PushKey(SDL_KEYUP, SDL_SCANCODE_E);
    // Both events reach the same frame: Up is let go as Down is taken, with no frame between them
    // when neither is held.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_Q);
    Steps(60);
    EXPECT_FALSE(On<game::FixedButton>("HUD/Up").Pressed);
    EXPECT_TRUE(On<game::FixedButton>("HUD/Down").Pressed);
    EXPECT_LT(player_->transform().position().y, climbed);
    PushKey(SDL_KEYUP, SDL_SCANCODE_Q);
    Steps(2);
    EXPECT_FALSE(On<game::FixedButton>("HUD/Down").Pressed);
}

}  // namespace
}  // namespace app
