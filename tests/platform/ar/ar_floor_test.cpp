// The simulated floor of augmented-reality runs: found in front of the viewer, aimed at
// through the screen centre, placed on by a tap; and the session that sets a scene up
// for the run's mode.

#include <gtest/gtest.h>

#include "platform/ar/ar_mode.hpp"
#include "platform/ar/ar_placement.hpp"
#include "platform/ar/ar_session.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/screen.hpp"
#include "platform/core/test_engine.hpp"
#include "platform/input/input.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace engine {
namespace {

constexpr float kPi = 3.14159265f;

class ARFloorTest : public testkit::EngineTest {
protected:
    ARFloorTest() : input(engine.AddModule(std::make_unique<Input>())) {
        engine.AddModule(std::make_unique<Screen>(1080, 1920));
        engine::RegisterQueuedTypes();
    }

    // The viewer 2 units up at z = -3, looking along +z and `pitch` degrees down; the
    // floor at y = 0 with a marker; the model's node.
    void Build(float pitch, float maxDistance = 100) {
        Load([&](Scene& s) {
            viewer = &s.CreateObject("Viewer");
            viewer->SetTag("MainCamera");
            viewer->transform().SetPosition(Vec3(0, 2, -3));
            viewer->transform().SetEulerAngles(Vec3(pitch, 0, 0));
            viewer->AddComponent<Camera>();
            auto& session = s.CreateObject("Session");
            node = &s.CreateObject("Node");
            marker = &s.CreateObject("Marker");
            placement = &session.AddComponent<ARPlacement>();
            placement->detectionDelay = 0.1f;
            placement->findFloor = true;
            placement->maxDistance = maxDistance;
            placement->placementNode = node->ref();
            placement->indicator = marker->ref();
        });
    }
    void Tap(Vec2 at) {
        for (auto kind : {InputEvent::Kind::MouseDown, InputEvent::Kind::MouseUp}) {
            InputEvent e;
            e.kind = kind;
            e.position = at;
            input.Queue(e);
            Frames(1);
        }
    }
    // Where the centre ray of a viewer at (0, 2, -3) pitched down meets y = 0.
    static float CentreZ(float pitch) { return -3 + 2 / std::tan(pitch * kPi / 180); }

    Input& input;
    GameObject* viewer = nullptr;
    GameObject* node = nullptr;
    GameObject* marker = nullptr;
    ARPlacement* placement = nullptr;
};

TEST_F(ARFloorTest, TheFloorIsFoundOnlyWhenTheViewerLooksAtIt) {
    Build(-20);  // looking up
    Frames(1);
    EXPECT_FALSE(marker->activeSelf()) << "no marker before a surface";
    Frames(30);
    EXPECT_FALSE(placement->detected());
    Tap(Vec2(540, 960));
    EXPECT_FALSE(placement->placed()) << "nothing to place on";

    viewer->transform().SetEulerAngles(Vec3(30, 0, 0));
    Frames(1);
    EXPECT_TRUE(placement->detected());
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_NEAR(placement->surfacePosition.z, CentreZ(30), 1e-3);
    EXPECT_NEAR(placement->surfacePosition.y, 0, 1e-4);
    EXPECT_NEAR(marker->transform().position().z, CentreZ(30), 1e-3);

    // The marker follows the aim until the model is placed.
    viewer->transform().SetEulerAngles(Vec3(45, 0, 0));
    Frames(1);
    EXPECT_NEAR(marker->transform().position().z, CentreZ(45), 1e-3);
}

TEST_F(ARFloorTest, ATapPlacesTheModelWhereItMeetsTheFloorFacingAwayFromTheViewer) {
    Build(30);
    Frames(8);
    ASSERT_TRUE(placement->detected());
    Tap(Vec2(540, 1900));  // near the top of the screen: above the horizon at 30 degrees down
    EXPECT_FALSE(placement->placed()) << "a tap that misses the floor places nothing";

    const Vec2 at(800, 700);
    Vec3 expected;
    ASSERT_TRUE(placement->FloorPoint(at, expected));
    Tap(at);
    ASSERT_TRUE(placement->placed());
    EXPECT_NEAR(glm::length(node->transform().position() - expected), 0, 1e-3);
    EXPECT_GT(expected.x, 0.1f) << "right of the centre";
    Vec3 away = expected - viewer->transform().position();
    away.y = 0;
    EXPECT_NEAR(glm::length(node->transform().forward() - glm::normalize(away)), 0, 1e-4);
    EXPECT_FALSE(marker->activeSelf()) << "the marker goes once placed";

    placement->Rescan();
    EXPECT_FALSE(marker->activeSelf());
    Frames(8);
    EXPECT_TRUE(placement->detected()) << "found again after a rescan";
}

TEST_F(ARFloorTest, AFloorBeyondTheReachIsNotFound) {
    Build(10, 5);  // the centre ray meets the floor 11.5 units away
    Frames(30);
    EXPECT_FALSE(placement->detected());
    viewer->transform().SetEulerAngles(Vec3(60, 0, 0));  // 2.3 units away
    Frames(1);
    EXPECT_TRUE(placement->detected());
}

TEST(ARSessionTest, ShowsTheObjectsOfTheRunsModeBeforeLaterObjectsAreCreated) {
    engine::RegisterQueuedTypes();
    const struct {
        const char* run;
        int mode;  // -1: no mode module; 0: a phone run; 1: an augmented-reality run
    } cases[] = {{"no mode module", -1}, {"a phone run", 0}, {"an augmented-reality run", 1}};
    for (const auto& c : cases) {
        Engine e(testkit::kSeed);
        e.log().Capture();
        testkit::Journal journal(e);
        if (c.mode >= 0) e.AddModule(std::make_unique<ARMode>(c.mode == 1));
        auto s = std::make_unique<Scene>(e, "Test");
        auto& first = s->CreateObject("Session");
        auto& walker = s->CreateObject("Walker");
        auto& viewer = s->CreateObject("Viewer");
        auto& later = s->CreateObject("Later");
        viewer.SetActive(false);  // each mode's objects may start either way
        for (GameObject* o : {&walker, &viewer, &later}) o->AddComponent<testkit::Recorder>(journal);
        auto& session = first.AddComponent<ARSession>();
        session.phoneObjects = {walker.ref()};
        session.augmentedObjects = {viewer.ref()};
        e.ReplaceScene(std::move(s));
        const bool augmented = c.mode == 1;
        EXPECT_EQ(session.augmented(), augmented) << c.run;
        EXPECT_EQ(walker.activeSelf(), !augmented) << c.run;
        EXPECT_EQ(viewer.activeSelf(), augmented) << c.run;
        const std::string shown = augmented ? "Viewer" : "Walker";
        EXPECT_EQ(testkit::Containing(journal.lines(), "OnCreate"),
                  (std::vector<std::string>{"0 OnCreate " + shown, "0 OnCreate Later"}))
            << c.run;
        e.Shutdown();
    }
}

}  // namespace
}  // namespace engine
