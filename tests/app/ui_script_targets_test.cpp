// Input scripts on UI: clicks land at the centre of the laid-out element; sticks hold.

#include <gmock/gmock.h>

#include "app/ui_script_targets.hpp"
#include "app_test_support.hpp"
#include "input_probe.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/fixed_joystick.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/pointer_handler.hpp"

namespace app::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// Writes the frame number and the object's name to the engine log, where the lines fall in among
// the input probe's. That lets a test pin both the frame of a click and its order against the raw
// pointer state.
class ClickLogger : public engine::Component, public engine::PointerHandler {
public:
    void OnPointerClick(const engine::PointerEvent&) override {
        engine().log().Info(std::to_string(engine().time().frameCount()) + ": clicked " + gameObject().name());
    }
};

// Logs the stick's reading each frame.
class StickReader : public engine::Component {
public:
    // Not owned, and read without a null check, so it must be set before the first frame runs.
    engine::Joystick* stick = nullptr;
    void OnFrame() override {
        engine().log().Info(std::to_string(engine().time().frameCount()) + ": stick " + Pair(stick->Direction()));
    }
};

// Builds one small canvas for all the tests: a clickable element, a stick, an element outside the
// canvas, one lying under another, and one with no graphic on top of its parent.
class UiScriptTargetsTest : public HeadlessEngineTest {
protected:
    void SetUp() override {
        AddUiScriptTargets();
        Load([this](engine::Scene& s) {
            s.CreateObject("Probe").AddComponent<InputProbe>();
            engine::GameObject& canvas = s.CreateObject("Canvas");
            canvas.rect = engine::RectLayout{};
            canvas.AddComponent<engine::Canvas>();
            engine::GameObject& play = s.CreateObject("Play", &canvas.transform());
            engine::RectLayout layout;
            // The tests expect this element's centre at (640, 1010), which is this offset of (100,
            // 50) added to (540, 960).
            layout.anchoredPosition = {100, 50};
            layout.sizeDelta = {200, 80};
            play.rect = layout;
            play.AddComponent<engine::Image>();
            play.AddComponent<ClickLogger>();
            engine::GameObject& stickObject = s.CreateObject("Stick", &canvas.transform());
            stickObject.rect = engine::RectLayout{};
            stickObject.AddComponent<engine::Image>();
            stick = &stickObject.AddComponent<engine::FixedJoystick>();
            // Has a rect but no canvas above it, for the case of an element without a place on the
            // screen.
            s.CreateObject("Loose").rect = engine::RectLayout{};
            // Shares Play's layout, so the centres coincide, and has no graphic. It would come
            // after Play among the siblings without the index set below, and the test of a covered
            // element relies on it being under.
            engine::GameObject& bare = s.CreateObject("Bare", &canvas.transform());
            bare.rect = layout;
            bare.transform().SetSiblingIndex(0);  // under Play: Play covers it
            engine::GameObject& label = s.CreateObject("Label", &play.transform());
            label.rect = engine::RectLayout{};  // no graphic: taps on it reach Play
        });
    }
    // Owned by the scene; set while the scene is loaded.
    engine::Joystick* stick = nullptr;
};

TEST_F(UiScriptTargetsTest, ClickTapsTheElementsCentre) {
    std::vector<std::string> log = Play("click Canvas/Play\n");
    // UI routing (frame step 4) comes before the probe's OnFrame.
    EXPECT_THAT(log, ElementsAre("1: down0 held0 pos(640,1010)", "2: clicked Play", "2: up0 pos(640,1010)",
                                 "3: pos(640,1010)"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(UiScriptTargetsTest, ElementsOutsideACanvasCannotBeClicked) {
    Play("click Loose\n");
    // An error carries the command, the path and the script's file and line, so its author can
    // find the command.
    EXPECT_THAT(Errors(), ElementsAre("click Loose: the UI element is not inside a canvas, so it has no place on the "
                                      "screen (test.txt:1)"));
}

TEST_F(UiScriptTargetsTest, ClicksThatTheElementWouldNotGetAreErrors) {
    Play("click Canvas/Bare\n");
    EXPECT_THAT(Errors(), ElementsAre("click Canvas/Bare: the element is covered at its centre (640.0, 1010.0) by "
                                      "'Canvas/Play' (test.txt:1)"));
    // With Play out of the way nothing covers Bare, and the second run meets the other fault: Bare
    // has no graphic to take a pointer. The captured log is cleared so that Errors() holds the
    // second run's line alone.
    engine.scene().FindByPath("Canvas/Play")->SetActive(false);
    engine.log().ClearCaptured();
    Play("click Canvas/Bare\n");
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], ::testing::HasSubstr("click Canvas/Bare: nothing at the element's centre (640.0, 1010.0) "
                                                  "takes the pointer"));
}

// A button without a graphic of its own, on a panel that has one: a player's tap goes to
// the panel, and the button is dead.
TEST_F(UiScriptTargetsTest, AClickThatReachesOnlyWhatTheElementLiesOnIsAnError) {
    // With a path, both words go through the same check, and the message starts with the word that
    // was used.
    for (const char* command : {"click", "tap"}) {
        // The engine is shared by both passes, so the first one's error has to go before the
        // second is compared.
        engine.log().ClearCaptured();
        std::vector<std::string> log = Play(std::string(command) + " Canvas/Play/Label\n");
        EXPECT_THAT(Errors(), ElementsAre(std::string(command) +
                                          " Canvas/Play/Label: a tap at its centre (640.0, 1010.0) reaches "
                                          "'Canvas/Play', which it lies on: the element itself takes no pointer (it "
                                          "needs a raycast-target graphic) (test.txt:1)"));
        // The failed command delivers nothing at all. If the tap went through to Play, its
        // ClickLogger would have written "clicked Play".
        EXPECT_THAT(log, ::testing::Not(Contains(::testing::HasSubstr("clicked"))));
    }
}

TEST_F(UiScriptTargetsTest, TapWithAPathIsAClick) {
    std::vector<std::string> log = Play("tap Canvas/Play\n");
    // The click arrives in frame 2, the same frame as with the click command.
    EXPECT_THAT(log, Contains("2: clicked Play"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(UiScriptTargetsTest, StickHoldsUntilReleased) {
    // The reader is added after the scene is loaded, and gets its stick before Play runs any
    // frame.
    engine.scene().CreateObject("Reader").AddComponent<StickReader>().stick = stick;
    // The stick is set in frame 1 and the wait spans frames 1 and 2, so the release falls in frame
    // 3. The reading of frame 2 shows that the value holds without the command being repeated.
    std::vector<std::string> log = Play("stick Canvas/Stick 0.5 -0.25\nwait 2\nstick Canvas/Stick release\n");
    EXPECT_THAT(log, Contains("1: stick (0.5,-0.25)"));
    EXPECT_THAT(log, Contains("2: stick (0.5,-0.25)"));
    EXPECT_THAT(log, Contains("3: stick (0,0)"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(UiScriptTargetsTest, AnInactiveStickIsAnError) {
    // The path still leads to the stick, so the error is about its being inactive and not about a
    // name that was not found.
    stick->gameObject().SetActive(false);
    Play("stick Canvas/Stick 1 0\n");
    EXPECT_THAT(Errors(), ElementsAre("stick Canvas/Stick: the stick is not active (test.txt:1)"));
}

}  // namespace
}  // namespace app::test
