// The shipped garden scene, loaded from its file and played headless: the canvas flow,
// the coin game's three levels by taps and by walking with the stick, and the win canvas.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "explorer/first_person_movement.hpp"
#include "minigames/coin_manager.hpp"
#include "platform/analytics/analytics.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/device/device_services.hpp"
#include "platform/device/reachability.hpp"
#include "platform/input/input.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/media/content_folder.hpp"
#include "platform/net/web_requests.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/tap_router.hpp"
#include "platform/scenefile/scene_file_source.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/settings/settings_module.hpp"
#include "platform/stack/module_stack.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"
#include "services/connectivity_monitor.hpp"
#include "support/shipped_scene_test.hpp"
#include "viz/canvas_manager.hpp"
#include "viz/viz_manager.hpp"

namespace game {
namespace {

using namespace engine;

// The braces clear the fields a caller does not set, such as the position of a MouseUp, so they
// hold no leftover values.
InputEvent MakeEvent(InputEvent::Kind kind) {
    InputEvent e{};
    e.kind = kind;
    return e;
}

// Plays the scene as it is in its file, with objects addressed by their path. Press works a button
// directly, Tap goes through the input queue and the camera, and Walk holds the stick; each runs
// its own frames, so a test can check the result on the next line. A renamed or moved object in
// the scene breaks the paths used here.
class VizGardenTest : public sprout_test::ShippedSceneTest {
protected:
    static constexpr float kFrame = 0.02f;

    VizGardenTest() : ShippedSceneTest({"VizGarden", kFrame}) {
        input = Input::Of(engine);
        analytics = Analytics::Of(engine);
    }

    static std::string Joined(const std::vector<std::string>& lines) {
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        return all;
    }
    // Compares whole lines, so a message with anything added before or after it does not match.
    bool Logged(const std::string& line) {
        for (const auto& l : engine.log().Lines())
            if (l == line) return true;
        return false;
    }
    // Asks about the object and its parents together: a child of a closed canvas counts as not
    // shown even when its own flag is on.
    bool Shown(const std::string& path) { return Object(path).activeInHierarchy(); }
    // Calls the button itself without a pointer, so it would also work on something the player
    // cannot see. The check that the object is active in the hierarchy makes up for that.
    void Press(const std::string& path) {
        auto* b = Object(path).GetComponent<Button>();
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(Object(path).activeInHierarchy()) << path << " is not on screen";
        b->Press();
        Frames(1);
    }
    std::string TextOf(const std::string& path) { return Object(path).GetComponent<Text>()->text; }
    // The press and the release take a frame each, so a tap lasts two. The object is hit through
    // its projection, so it has to be in view of the main camera from where the player stands at
    // that moment.
    void Tap(const std::string& path) {
        Camera* cam = Camera::main(engine);
        ASSERT_NE(cam, nullptr);
        InputEvent down = MakeEvent(InputEvent::Kind::MouseDown);
        down.position = Vec2(cam->WorldToScreenPoint(Object(path).transform().position()));
        input->Queue(down);
        Frames(1);
        input->Queue(MakeEvent(InputEvent::Kind::MouseUp));
        Frames(1);
    }
    // Holds the move stick at `deflection` for `seconds`.
    void Walk(Vec2 deflection, float seconds) {
        // The time is rounded to whole frames: 0.8 seconds at 0.02 each is 40. The stick is
        // released afterwards and one more frame run, so the next walk starts from a stick at
        // rest.
        Joystick* stick = Object(kCanvas + "/Move Stick").GetComponent<Joystick>();
        stick->Hold(deflection);
        Frames(static_cast<int>(seconds / kFrame + 0.5f));
        stick->Release();
        Frames(1);
    }
    // Goes the player's way, from the main canvas to the games and then to the level row. Levels
    // count from 1 and the buttons of the row from 0. It has to start with the Show panel open,
    // because Press insists that the button is active.
    void OpenLevel(int number) {
        Press(kViz + "/Show/Games");
        Press(kViz + "/Game Select/Games/Icon");
        Transform& row = Object(kViz + "/Level Select/Levels").transform();
        ASSERT_EQ(row.childCount(), 3);
        row.GetChild(number - 1)->gameObject().GetComponent<Button>()->Press();
        Frames(1);
    }

    const std::string kCanvas = "Manager/Canvas";
    const std::string kViz = "Manager/Canvas/Viz Canvas";
    Input* input = nullptr;
    Analytics* analytics = nullptr;
};

TEST_F(VizGardenTest, TheSceneComesUpOnTheMainCanvasWithTheBodySwitchedOn) {
    // Loading must not log an error, which would be the first sign of a part of the scene file
    // that could not be read.
    EXPECT_THAT(engine.log().Lines(LogLevel::Error), ::testing::IsEmpty());
    EXPECT_FALSE(Shown(kCanvas + "/Loading"));
    EXPECT_TRUE(Shown(kViz + "/Show"));
    EXPECT_FALSE(Shown(kViz + "/Replay")) << "hidden while the narration plays";
    EXPECT_TRUE(Object("Garden/Narration").GetComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(TextOf(kCanvas + "/Objective"), "Walk around the garden and listen");
    EXPECT_TRUE(Logged("Connection Start True"));

    auto* walker = Object("Player").GetComponent<FirstPersonMovement>();
    EXPECT_TRUE(walker->canMove);
    // The lengths of the walks in the level three test fit this speed; with another one the walker
    // would end its legs elsewhere and miss the coins.
    EXPECT_EQ(walker->speed, 3);
    EXPECT_FALSE(Object("Player").GetComponent<RigidBody>()->isKinematic);

    // One entry for each game, with its name in the text of the entry's first child.
    Transform& row = Object(kViz + "/Game Select/Games").transform();
    ASSERT_EQ(row.childCount(), 2);
    EXPECT_EQ(row.GetChild(0)->GetChild(0)->gameObject().GetComponent<Text>()->text, "Coins");
    EXPECT_EQ(row.GetChild(1)->GetChild(0)->gameObject().GetComponent<Text>()->text, "Treasure");

    // The narration ends and the replay button comes back with the idle sound.
    Frames(static_cast<int>(19 / kFrame));
    EXPECT_TRUE(Shown(kViz + "/Replay"));
    EXPECT_TRUE(Object("Garden/Idle").GetComponent<AudioSource>()->isPlaying());
}

TEST_F(VizGardenTest, LevelOneByTappingThenBackToTheLevelRow) {
    OpenLevel(1);
    EXPECT_TRUE(Logged("Started playing the level VizGarden_Coins_1"));
    // Exactly one event: starting a level is reported once, and opening the panels on the way adds
    // none.
    ASSERT_EQ(analytics->events().size(), 1u);
    EXPECT_EQ(analytics->events()[0].params, (AnalyticsParams{{"level_name", "VizGarden_Coins_1"}}));
    EXPECT_FALSE(Shown(kViz));
    EXPECT_TRUE(Shown(kCanvas + "/Coins Canvas"));
    EXPECT_EQ(TextOf(kCanvas + "/Coins Canvas/Progress"), "Coins: 0 / 3");
    EXPECT_EQ(TextOf(kCanvas + "/Coins Canvas/Level"), "Level: 1");
    EXPECT_TRUE(Shown(kCanvas + "/Objective"));
    EXPECT_EQ(TextOf(kCanvas + "/Objective"), "Tap the three coins around the garden");
    // Only the coins of the chosen level are out.
    EXPECT_FALSE(Shown("Coins/Level 2 coin 1"));
    EXPECT_TRUE(Shown("Coins/Level 1 coin 1"));

    for (int k = 1; k <= 3; ++k) {
        Tap("Coins/Level 1 coin " + std::to_string(k));
        // The coin is gone by the time Tap returns; there is no flight to wait for as there is in
        // the treasure hunt.
        EXPECT_FALSE(Shown("Coins/Level 1 coin " + std::to_string(k))) << k;
    }
    EXPECT_TRUE(Shown(kCanvas + "/Coins Win"));
    EXPECT_FALSE(Shown(kCanvas + "/Coins Canvas"));
    EXPECT_EQ(TextOf(kCanvas + "/Coins Win/Proceed"), "Proceed to level: 2");
    // The canvas of this text is closed by now. TextOf reads the component whether or not it is
    // shown, so the last count can still be checked.
    EXPECT_EQ(TextOf(kCanvas + "/Coins Canvas/Progress"), "Coins: 3 / 3");
    // Counts starts, so a win that was announced twice would show up here.
    EXPECT_EQ(Object(kCanvas + "/Coins Win").GetComponent<AudioSource>()->playCount(), 1);

    Press(kCanvas + "/Coins Win/Next");
    EXPECT_FALSE(Shown(kCanvas + "/Coins Win"));
    // Next leads to the level row and does not start level 2 by itself.
    EXPECT_TRUE(Shown(kViz + "/Level Select"));
}

TEST_F(VizGardenTest, LevelTwoAndTheWinCanvasBackButton) {
    OpenLevel(2);
    for (int k = 1; k <= 4; ++k) Tap("Coins/Level 2 coin " + std::to_string(k));
    ASSERT_TRUE(Shown(kCanvas + "/Coins Win"));
    EXPECT_EQ(TextOf(kCanvas + "/Coins Canvas/Progress"), "Coins: 4 / 4");
    Press(kCanvas + "/Coins Win/Back");
    EXPECT_FALSE(Shown(kCanvas + "/Coins Win"));
    // Back leads to the main canvas, where Next would have opened the level row.
    EXPECT_TRUE(Shown(kViz + "/Show"));
    // The coins are put away again, as the scene placed them.
    EXPECT_FALSE(Shown("Coins/Level 1 coin 1"));
    EXPECT_FALSE(Shown("Coins/Level 2 coin 1"));
}

TEST_F(VizGardenTest, LevelThreeMixesTapsAndWalkingIntoCoins) {
    OpenLevel(3);
    EXPECT_EQ(TextOf(kCanvas + "/Coins Canvas/Progress"), "Coins: 0 / 5");
    // Tapped before any walking, while the player still stands where both coins are in view.
    Tap("Coins/Level 3 coin 1");
    Tap("Coins/Level 3 coin 2");
    EXPECT_EQ(TextOf(kCanvas + "/Coins Canvas/Progress"), "Coins: 2 / 5");

    // Tapping a walk-in coin does nothing.
    Tap("Coins/Level 3 walk-in coin 1");
    EXPECT_TRUE(Shown("Coins/Level 3 walk-in coin 1"));

    // The legs are joined: each starts where the one before it ended, so a changed length or order
    // shifts all that follow.
    Walk(Vec2(0, 1), 0.8f);  // up the path to the first one
    EXPECT_FALSE(Shown("Coins/Level 3 walk-in coin 1"));
    Walk(Vec2(1, 0), 0.85f);
    Walk(Vec2(0, 1), 0.5f);
    EXPECT_FALSE(Shown("Coins/Level 3 walk-in coin 2"));
    // Two coins tapped and two walked into add up in the same count.
    EXPECT_EQ(TextOf(kCanvas + "/Coins Canvas/Progress"), "Coins: 4 / 5");
    Walk(Vec2(-1, 0), 1.75f);
    EXPECT_FALSE(Shown("Coins/Level 3 walk-in coin 3"));
    // The fifth coin wins the level by being walked into, without a tap.
    EXPECT_TRUE(Shown(kCanvas + "/Coins Win"));
    EXPECT_EQ(TextOf(kCanvas + "/Coins Canvas/Progress"), "Coins: 5 / 5");
    // Level 3 is the game's last: nothing to proceed to.
    EXPECT_FALSE(Object(kCanvas + "/Coins Win/Proceed").GetComponent<Text>()->enabled);
    EXPECT_FALSE(Shown(kCanvas + "/Coins Win/Next"));

    // Back to the garden: the walker returns to where it started.
    Press(kCanvas + "/Coins Win/Back");
    // Only the place on the ground is compared, x = 0 and z = -8; the height is left out.
    const Vec3 at = Object("Player").transform().position();
    EXPECT_NEAR(at.x, 0, 0.05f);
    EXPECT_NEAR(at.z, -8, 0.05f);
}

TEST_F(VizGardenTest, TheSettingsPanelOpensAndCloses) {
    Press(kCanvas + "/Settings");
    EXPECT_TRUE(Shown(kCanvas + "/Settings Panel"));
    // The cross hair is away for as long as the panel is open and comes back when it closes.
    EXPECT_FALSE(Shown(kCanvas + "/Cross Hair"));
    Press(kCanvas + "/Settings Panel/Close");
    EXPECT_FALSE(Shown(kCanvas + "/Settings Panel"));
    EXPECT_TRUE(Shown(kCanvas + "/Cross Hair"));
}

}  // namespace
}  // namespace game
