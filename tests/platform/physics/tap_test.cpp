// Taps on colliders through the main camera.

#include "platform/physics/tap_router.hpp"

#include "physics_test.hpp"
#include "platform/core/camera.hpp"
#include "platform/input/input.hpp"

namespace engine::physics_test {
namespace {

class TapTest : public PhysicsTest {
protected:
    TapTest() {
        // Input is taken at the start of the frame; it must come before the tap router.
        input = &engine.AddModule(std::make_unique<Input>());
        engine.AddModule(std::make_unique<TapRouter>());
    }

    // A camera at the origin looking along +z at boxes named Front (z = 5) and Back (z = 10).
    void TwoBoxes(int frontLayer = 0) {
        Build([&](Scene& s) {
            GameObject& cam = s.CreateObject("Camera");
            cam.SetTag("MainCamera");
            cam.AddComponent<Camera>();
            GameObject& front = StaticBox(s, "Front", Vec3(0, 0, 5));
            front.SetLayer(frontLayer);
            Listen(front);
            Listen(StaticBox(s, "Back", Vec3(0, 0, 10), Vec3(4.0f)));
        });
    }

    static InputEvent Mouse(InputEvent::Kind kind, Vec2 position = Vec2(0.0f)) {
        InputEvent e;
        e.kind = kind;
        e.position = position;
        return e;
    }
    void Tap(Vec2 screen) {
        input->Queue(Mouse(InputEvent::Kind::MouseDown, screen));
        Frames(1);
        input->Queue(Mouse(InputEvent::Kind::MouseUp));
        Frames(1);
    }

    Input* input = nullptr;
};

constexpr Vec2 kCentre(540, 960);

TEST_F(TapTest, TapReachesTheFrontObjectOnly) {
    TwoBoxes();
    Tap(kCentre);
    EXPECT_EQ(events, std::vector<std::string>{"1 Tap Front"});
}

TEST_F(TapTest, TapOffTheFrontObjectReachesTheOneBehind) {
    TwoBoxes();
    Camera* cam = Camera::main(engine);
    // Beside the front box but inside the larger back one.
    Tap(Vec2(cam->WorldToScreenPoint(Vec3(1.2f, 0, 10))));
    EXPECT_EQ(events, std::vector<std::string>{"1 Tap Back"});
}

TEST_F(TapTest, ObjectsOnTheIgnoreRaycastLayerLetTapsThrough) {
    TwoBoxes(kIgnoreRaycastLayer);
    Tap(kCentre);
    EXPECT_EQ(events, std::vector<std::string>{"1 Tap Back"});
}

TEST_F(TapTest, OnlyThePressTaps) {
    TwoBoxes();
    input->Queue(Mouse(InputEvent::Kind::MouseDown, kCentre));
    Frames(5);  // held
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(TapTest, TapsWorkWhileTheClockIsStoppedAndFollowMovedObjects) {
    TwoBoxes();
    engine.time().SetTimeScale(0);
    scene().Find("Front")->transform().SetPosition(Vec3(20, 0, 5));
    Tap(kCentre);
    EXPECT_EQ(events, std::vector<std::string>{"1 Tap Back"});
}

TEST_F(TapTest, NoMainCameraNoTap) {
    TwoBoxes();
    scene().Find("Camera")->SetTag("Untagged");
    Tap(kCentre);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(TapTest, DisabledComponentsAreNotTapped) {
    TwoBoxes();
    scene().Find("Front")->GetComponent<EventLog>()->enabled = false;
    Tap(kCentre);
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace engine::physics_test
