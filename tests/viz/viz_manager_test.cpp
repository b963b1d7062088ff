// Bringing a visualisation scene up, and the model's gestures in augmented reality.

#include "viz_fixture.hpp"

#include <functional>

#include "platform/device/device.hpp"
#include "shell/back_key.hpp"

namespace game {
namespace {

using namespace engine;
using testing::ExpectNear;
using testing::VizParts;
using testing::VizTest;

// Builds small visualisation scenes in code, steps them for a few frames and checks what the
// manager, canvas and model have become. Each test gives Start a lambda that creates the objects
// and sets their fields, keeps pointers to them outside the lambda, then reads their state once
// Start or Frames has returned. Gestures, pausing and the back key in augmented reality go through
// ArTest, whose StartAr leaves the model hidden until Spawn is called. Gesture tests put a frame
// between pressing and moving, so that a movement has a starting point.
TEST_F(VizTest, GamesAreOrderedByNumberWithTheExchangeSort) {
    struct Case {
        std::vector<std::pair<std::string, int>> inScene;
        std::vector<std::string> expected;
    };
    // The tie tells this sort from a stable one. From P3 Q3 R1, swapping P with R gives R Q P, and
    // the equal pair is then left alone; a stable sort would give R P Q and fail the case.
    const Case cases[] = {
        {{{"B", 2}, {"A", 1}, {"C", 3}}, {"A", "B", "C"}},
        {{{"C", 3}, {"B", 2}, {"A", 1}}, {"A", "B", "C"}},
        // Equal numbers: the swaps put the later of the two first.
        {{{"P", 3}, {"Q", 3}, {"R", 1}}, {"R", "Q", "P"}},
        {{{"Solo", 7}}, {"Solo"}},
    };
    for (const Case& c : cases) {
        VizParts v;
        Start("Viz3", [&](Scene& s) {
            v = MakeViz(s);
            for (auto& [name, number] : c.inScene) MakeGame(s, v, name, number, {{1, 1}});
        });
        // Read before any call to Frames: the list must be collected and sorted by the time Start
        // returns.
        std::vector<std::string> order;
        for (const auto& g : v.vizManager->games) order.push_back(g.get()->gameName);
        EXPECT_EQ(order, c.expected);

        Frames(1);  // the game row follows the same order
        std::vector<std::string> row;
        // Walks every child of the row, so a surplus or missing icon fails the comparison as well
        // as a wrong order.
        for (int i = 0; i < v.gamesContainer->transform().childCount(); ++i)
            row.push_back(IconLabel(*v.gamesContainer, i));
        EXPECT_EQ(row, c.expected);
    }
}

TEST_F(VizTest, InactiveGamesAreNotCollected) {
    VizParts v;
    Start("Viz3", [&](Scene& s) {
        v = MakeViz(s);
        MakeGame(s, v, "Shown", 1, {{1, 1}});
        MakeGame(s, v, "Hidden", 2, {{1, 1}}).object->SetActive(false);
    });
    // ASSERT ends the test on a wrong size, so the next line never indexes an empty list.
    ASSERT_EQ(v.vizManager->games.size(), 1u);
    EXPECT_EQ(v.vizManager->games[0].get()->gameName, "Shown");
}

TEST_F(VizTest, ViewerScaleInPhoneAndAugmentedRealityMode) {
    struct Case {
        bool ar;
        Vec3 before;
        float scale;
        Vec3 after;
    };
    // Phone mode multiplies the scale the viewer already has, axis by axis: (1, 2, 3) with scale 2
    // becomes (2, 4, 6). Augmented reality replaces it: (3, 1, 0.5) with scale 2 becomes (2, 2,
    // 2), whatever the proportions were.
    const Case cases[] = {
        {false, Vec3(1, 1, 1), 2, Vec3(2, 2, 2)},
        {false, Vec3(1, 2, 3), 2, Vec3(2, 4, 6)},
        {false, Vec3(1.5f, 1.5f, 1.5f), 0.5f, Vec3(0.75f, 0.75f, 0.75f)},
        {true, Vec3(3, 1, 0.5f), 2, Vec3(2, 2, 2)},
        {true, Vec3(1, 1, 1), 0.25f, Vec3(0.25f, 0.25f, 0.25f)},
    };
    for (const Case& c : cases) {
        GameObject* viewer = nullptr;
        Start("Viz3", [&](Scene& s) {
            VizParts v = MakeViz(s, c.ar);
            v.viz->scale = c.scale;
            viewer = &s.CreateObject("Viewer");
            viewer->transform().SetLocalScale(c.before);
            v.vizManager->controller = viewer->ref();
        });
        Frames(1);
        ExpectNear(viewer->transform().localScale(), c.after);
    }
}

TEST_F(VizTest, PhoneModeTunesAndEnablesTheBodyAndOpensTheMainCanvas) {
    VizParts v;
    testing::BodyParts b;
    Start("Viz3", [&](Scene& s) {
        v = MakeViz(s);
        b = MakeBody(s, v);
        // The numbers come back below as walking speed, jump strength and look smoothing. They
        // differ from one another, so a value written to the wrong component shows.
        Controls(s, 4, 6, 3);
    });
    // The loading object is checked on both sides of the first frame: shown when Start returns,
    // hidden once that frame has run.
    EXPECT_TRUE(v.loading->activeSelf());
    Frames(1);

    EXPECT_EQ(b.walker->speed, 4);
    EXPECT_EQ(b.jump->jumpStrength, 6);
    EXPECT_EQ(b.look->smoothing, 3);
    EXPECT_TRUE(b.walker->canMove);
    EXPECT_TRUE(b.jump->canMove);
    EXPECT_TRUE(b.look->canMove);
    // The stick bridges under the manager switched the body to dynamic.
    EXPECT_FALSE(b.rigidbody->isKinematic);

    EXPECT_TRUE(v.model->activeSelf());
    EXPECT_TRUE(v.vizManager->spawned);
    EXPECT_FALSE(v.winObject->activeSelf());
    EXPECT_EQ(Device::Of(engine)->sleepTimeout(), SleepTimeout::NeverSleep);

    EXPECT_FALSE(v.loading->activeSelf());
    EXPECT_FALSE(v.placing->activeSelf());
    EXPECT_TRUE(v.vizCanvas->activeSelf());
    EXPECT_TRUE(v.show->activeSelf());
    EXPECT_EQ(v.objective->text, "Explore the model");
    EXPECT_TRUE(v.narration->isPlaying());
    // The streamed message is evaluated only when the check fails, so Errors()[0] is not read from
    // an empty list.
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(VizTest, SetMoveEnablesTheControlsWhateverItIsTold) {
    VizParts v;
    testing::BodyParts b;
    Start("Viz3", [&](Scene& s) {
        v = MakeViz(s);
        b = MakeBody(s, v);
        Controls(s);
    });
    Frames(1);
    // The first frame has already enabled everything, so the flags are cleared and the body made
    // kinematic by hand. Without this the checks below would pass even if SetMove did nothing.
    b.walker->canMove = b.look->canMove = b.jump->canMove = false;
    b.rigidbody->isKinematic = true;
    v.vizManager->SetMove(false);
    EXPECT_TRUE(b.walker->canMove && b.look->canMove && b.jump->canMove);
    EXPECT_FALSE(b.rigidbody->isKinematic);
}

TEST_F(VizTest, PhoneModeWithoutBodyOrControlsStillShowsTheModel) {
    VizParts v;
    Start("Viz3", [&](Scene& s) {
        v = MakeViz(s);
        // An empty win object must be tolerated as well: the test still expects no error line.
        v.viz->winObject = {};
    });
    Frames(2);
    EXPECT_TRUE(v.model->activeSelf());
    EXPECT_TRUE(v.vizCanvas->activeSelf());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(VizTest, PhoneModeWithoutControlsKeepsTheBodysOwnTuning) {
    testing::BodyParts b;
    Start("Viz3", [&](Scene& s) {
        VizParts v = MakeViz(s);
        b = MakeBody(s, v, Vec3(0.0f), false);
        // A value of the body's own, so the check can tell it from one written by the manager.
        b.walker->speed = 9;
    });
    Frames(1);
    EXPECT_EQ(b.walker->speed, 9);
    EXPECT_TRUE(b.walker->canMove);
    EXPECT_TRUE(b.rigidbody->isKinematic);  // no stick bridges to switch it
}

TEST_F(VizTest, ASceneWithoutAVizSaysSo) {
    Start("Viz3", [&](Scene& s) {
        VizParts v = MakeViz(s);
        v.model->SetActive(false);  // lookups skip inactive objects
    });
    Frames(2);
    // ASSERT, not EXPECT: it leaves the test here when there is no error, before the next line
    // takes the first one.
    ASSERT_FALSE(Errors().empty());
    EXPECT_THAT(Errors()[0], ::testing::HasSubstr("has no Viz"));
}

TEST_F(VizTest, MobileObjectsShowAndComputerObjectsHideAtCreation) {
    GameObject *mobile = nullptr, *computer = nullptr;
    Start("Viz3", [&](Scene& s) {
        VizParts v = MakeViz(s);
        mobile = &s.CreateObject("Mobile");
        // Starts hidden so that the check needs a real change. Both checks follow Start directly,
        // with no frame in between.
        mobile->SetActive(false);
        computer = &s.CreateObject("Computer");
        v.vizManager->mobileObjects = {mobile->ref()};
        v.vizManager->computerObjects = {computer->ref()};
    });
    EXPECT_TRUE(mobile->activeSelf());
    EXPECT_FALSE(computer->activeSelf());
}

// Keeps the parts of the scene built last as members. StartAr overwrites them, which lets a test
// call it once per case; a test that wants more objects sets extra before the call.
class ArTest : public VizTest {
protected:
    // An augmented-reality scene: the model waits hidden until Spawn.
    void StartAr(float rotate = 1, float scroll = 1, float scaleSens = 0.01f, float minScale = 0.5f,
                 float maxScale = 2, Vec3 modelScale = Vec3(2.0f)) {
        Start("Viz3", [&](Scene& s) {
            v = MakeViz(s, true);
            v.model->transform().SetLocalScale(modelScale);
            v.vizManager->rotateSensitivity = rotate;
            v.vizManager->scrollSensitivity = scroll;
            v.vizManager->scaleSensitivity = scaleSens;
            v.vizManager->minScale = minScale;
            v.vizManager->maxScale = maxScale;
            // Placed and turned away from the origin, so that a model put on this node can be told
            // from one that stayed where it was built.
            node = &s.CreateObject("Placement");
            node->transform().SetPosition(Vec3(1, 0, 4));
            node->transform().SetRotation(Euler(0, 90, 0));
            pausedLabel = &Child(s, *v.vizCanvas, "Paused");
            v.vizManager->displayText = pausedLabel->AddComponent<Text>().refAs<Text>();
            // Runs last, when v is already filled, so the extra builder may attach things to the
            // manager or the canvas.
            if (extra) extra(s);
        });
        Frames(1);
    }
    // Releases the fingers with ids 0 to fingers - 1 and runs a frame for it. Loops call this
    // after each case so that the next one does not begin with old touches still held.
    void LiftAll(int fingers) {
        for (int id = 0; id < fingers; ++id) Touch(InputEvent::Kind::TouchUp, id, Vec2(0.0f));
        Frames(1);
    }
    // In degrees, and possibly wrapped: a turn of -10 may be reported as 350. Tests that expect a
    // turn therefore pass it through DeltaAngle.
    float Yaw() const { return EulerAngles(v.model->transform().localRotation()).y; }

    VizParts v;
    GameObject* node = nullptr;
    GameObject* pausedLabel = nullptr;
    std::function<void(Scene&)> extra;  // more of the scene, built before it starts
};

TEST_F(ArTest, TheModelWaitsForThePlacementAndSpawnPutsItOnTheNode) {
    StartAr();
    EXPECT_FALSE(v.model->activeSelf());
    EXPECT_FALSE(v.vizManager->spawned);
    EXPECT_TRUE(v.loading->activeSelf());  // the placement has not reported yet
    EXPECT_TRUE(v.winObject->activeSelf());

    // Spawn works at once: the model is shown and takes the node's position and yaw without
    // another frame.
    v.vizManager->Spawn(node);
    EXPECT_TRUE(v.model->activeSelf());
    EXPECT_TRUE(v.vizManager->spawned);
    ExpectNear(v.model->transform().position(), Vec3(1, 0, 4));
    EXPECT_NEAR(v.model->transform().eulerAngles().y, 90, 1e-3f);

    v.vizManager->Spawn(nullptr);  // without a node the model stays where it is
    ExpectNear(v.model->transform().position(), Vec3(1, 0, 4));
}

TEST_F(ArTest, ThreeFingersTurnTheModelAgainstTheirMovement) {
    struct Case {
        float dx[3];
        float sensitivity;
        float yaw;
    };
    // The turn is the mean movement of the three fingers times the sensitivity, with the sign
    // reversed. One finger moving 30 gives a mean of 10, and with sensitivity 2 a yaw of -20;
    // movements of 5, -5 and 0 cancel out.
    const Case cases[] = {
        {{10, 10, 10}, 1, -10},
        {{-10, -10, -10}, 1, 10},
        {{30, 0, 0}, 2, -20},
        {{5, -5, 0}, 1, 0},
    };
    for (const Case& c : cases) {
        StartAr(c.sensitivity);
        // Shows the model without moving it to a node, so its yaw starts from its own rotation.
        v.vizManager->Spawn(nullptr);
        for (int id = 0; id < 3; ++id) Touch(InputEvent::Kind::TouchDown, id, Vec2(100.0f * (id + 1), 500));
        Frames(1);
        for (int id = 0; id < 3; ++id) Touch(InputEvent::Kind::TouchMove, id, Vec2(100.0f * (id + 1) + c.dx[id], 500));
        Frames(1);
        EXPECT_NEAR(DeltaAngle(0, Yaw()), c.yaw, 1e-3f) << c.dx[0] << " " << c.dx[1] << " " << c.dx[2];
        LiftAll(3);
    }
}

TEST_F(ArTest, GesturesWaitForTheModelToBeShown) {
    StartAr();
    for (int id = 0; id < 3; ++id) Touch(InputEvent::Kind::TouchDown, id, Vec2(100.0f * (id + 1), 500));
    Frames(1);
    for (int id = 0; id < 3; ++id) Touch(InputEvent::Kind::TouchMove, id, Vec2(100.0f * (id + 1) + 10, 500));
    // Both gestures are tried together but could not hide each other: with sensitivities of 1 the
    // fingers would turn the model by -10 and the wheel by 3.
    Scroll(3);
    Frames(1);
    EXPECT_NEAR(Yaw(), 0, 1e-4f);
}

TEST_F(ArTest, TheWheelTurnsTheModel) {
    // A scroll of 2 at a sensitivity of 15 turns the model by 30 degrees, in the same direction as
    // the scroll and not against it as with the fingers.
    StartAr(1, 15);
    v.vizManager->Spawn(nullptr);
    Scroll(2);
    Frames(1);
    EXPECT_NEAR(DeltaAngle(0, Yaw()), 30, 1e-3f);
}

TEST_F(ArTest, PinchScalesTheModelWithinItsBounds) {
    // Initial scale 2, sensitivity 0.01: a 100-pixel spread adds 100 x 0.01 x 2 = 2.
    struct Case {
        float spreadBefore, spreadAfter;
        float expected;
    };
    // The bounds are factors of the initial scale, not scales themselves. Going from 400 to 100
    // would give 2 - 300 x 0.01 x 2 = -4 and is held at 1; going from 100 to 900 would give 18 and
    // is held at 4.
    const Case cases[] = {
        {200, 300, 4},   // exactly the upper bound (2 x 2)
        {200, 250, 3},
        {200, 150, 1},   // exactly the lower bound (2 x 0.5)
        {400, 100, 1},   // would go below: stays at the bound
        {100, 900, 4},   // would go above: stays at the bound
    };
    for (const Case& c : cases) {
        StartAr();
        v.vizManager->Spawn(nullptr);
        // The fingers sit at equal distances from x = 500, so a change of spread moves both of
        // them, which the pinch requires.
        Touch(InputEvent::Kind::TouchDown, 0, Vec2(500 - c.spreadBefore / 2, 800));
        Touch(InputEvent::Kind::TouchDown, 1, Vec2(500 + c.spreadBefore / 2, 800));
        Frames(1);
        Touch(InputEvent::Kind::TouchMove, 0, Vec2(500 - c.spreadAfter / 2, 800));
        Touch(InputEvent::Kind::TouchMove, 1, Vec2(500 + c.spreadAfter / 2, 800));
        Frames(1);
        ExpectNear(v.model->transform().localScale(), Vec3(c.expected), 1e-4f);
        LiftAll(2);
    }
}

TEST_F(ArTest, PinchNeedsBothFingersMoving) {
    StartAr();
    v.vizManager->Spawn(nullptr);
    Touch(InputEvent::Kind::TouchDown, 0, Vec2(400, 800));
    Touch(InputEvent::Kind::TouchDown, 1, Vec2(600, 800));
    Frames(1);
    Touch(InputEvent::Kind::TouchMove, 1, Vec2(700, 800));  // only one finger moves
    Frames(1);
    // The spread did grow from 200 to 300, which would double the scale to 4 if one moving finger
    // were enough.
    ExpectNear(v.model->transform().localScale(), Vec3(2.0f));
}

TEST_F(ArTest, RightClickTogglesThePauseUnlessAFingerIsDown) {
    StartAr();
    RightClick();
    EXPECT_EQ(engine.time().timeScale(), 0);
    RightClick();
    EXPECT_EQ(engine.time().timeScale(), 1);

    // The finger has id 3 and no lower id is down, so asking only about the first finger would not
    // be enough to pass.
    Touch(InputEvent::Kind::TouchDown, 3, Vec2(100, 100));
    Frames(1);
    RightClick();
    EXPECT_EQ(engine.time().timeScale(), 1);
}

TEST_F(ArTest, ThePauseShowsAndEndsWithTheScene) {
    enum class Leave { BackKey, Rescan, NewScene };
    const struct {
        const char* how;
        Leave leave;
        const char* next;
    } cases[] = {
        {"the back key", Leave::BackKey, "HomeScreen"},
        {"a rescan", Leave::Rescan, "Viz3"},
        {"another scene", Leave::NewScene, "VizGarden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        StartAr();
        EXPECT_FALSE(pausedLabel->activeSelf());
        RightClick();
        ASSERT_EQ(engine.time().timeScale(), 0);
        EXPECT_TRUE(pausedLabel->activeSelf()) << "the player sees the pause";
        RightClick();
        EXPECT_FALSE(pausedLabel->activeSelf());
        // Pauses once more so that the scene is left while the clock stands at 0; otherwise the
        // check for 1 below would prove nothing.
        RightClick();
        ASSERT_EQ(engine.time().timeScale(), 0);
        switch (c.leave) {
            case Leave::BackKey: PressKey("Cancel"); break;
            case Leave::Rescan: v.canvas->Rescan(); break;
            case Leave::NewScene: engine.Load("VizGarden"); break;
        }
        Frames(1);
        // A rescan loads the same scene name again, so in that case it is the clock, not the name,
        // that shows the change.
        EXPECT_EQ(engine.scene().name(), c.next);
        EXPECT_EQ(engine.time().timeScale(), 1) << "the next scene runs";
    }

    // A scene left unpaused leaves the clock as others set it.
    StartAr();
    engine.time().SetTimeScale(0.5f);
    engine.Load("HomeScreen");
    Frames(1);
    EXPECT_EQ(engine.time().timeScale(), 0.5f);
    engine.time().SetTimeScale(1);
}

TEST_F(ArTest, TheBackKeyDoesOneThingInnermostFirst) {
    // The second case has both the panel and the canvas showing and expects only the panel's
    // button to be pressed. The last one has a BackKey with neither of its buttons showing, and
    // the press then goes home as if there were none.
    const struct {
        const char* what;
        bool backKey;   // a BackKey on the manager with a panel's Close, then the canvas's Back
        bool panelOpen;
        bool canvasShown;
        std::vector<std::string> pressed;
        const char* scene;
    } cases[] = {
        {"no back key: home", false, true, true, {}, "HomeScreen"},
        {"an open panel closes, nothing else", true, true, true, {"close"}, "Viz3"},
        {"the canvas's own way back", true, false, true, {"back"}, "Viz3"},
        {"nothing shown: home", true, false, false, {}, "HomeScreen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> pressed;
        extra = [&](Scene& s) {
            auto button = [&](GameObject& parent, const char* name) -> Button& {
                GameObject& o = Child(s, parent, name);
                o.AddComponent<Image>();
                Button& b = o.AddComponent<Button>();
                b.AddListener([&pressed, name] { pressed.push_back(name); });
                return b;
            };
            GameObject& ui = s.CreateObject("Placed UI");
            GameObject& panel = Child(s, ui, "Panel", c.panelOpen);
            Button& close = button(panel, "close");
            GameObject& canvas = Child(s, ui, "Canvas", c.canvasShown);
            Button& back = button(canvas, "back");
            // The order of the controls is the order of preference: close stands before back, so
            // an open panel wins over the canvas.
            if (c.backKey)
                v.manager->AddComponent<BackKey>().controls = {close.refAs<Button>(), back.refAs<Button>()};
        };
        StartAr();
        // The builder refers to locals of this pass of the loop, so it is dropped as soon as the
        // scene has been built.
        extra = nullptr;
        PressKey("Cancel");
        Frames(1);
        EXPECT_EQ(pressed, c.pressed);
        EXPECT_EQ(engine.scene().name(), c.scene);
    }
}

TEST_F(VizTest, PhoneModeIgnoresThePauseClickAndTheBackKey) {
    Start("Viz3", [&](Scene& s) { MakeViz(s); });
    Frames(1);
    RightClick();
    EXPECT_EQ(engine.time().timeScale(), 1);
    PressKey("Cancel");
    Frames(2);
    EXPECT_EQ(engine.scene().name(), "Viz3");
}

TEST_F(ArTest, TheBackKeyGoesHome) {
    StartAr();
    PressKey("Cancel");
    Frames(1);
    EXPECT_EQ(engine.scene().name(), "HomeScreen");
}

}  // namespace
}  // namespace game
