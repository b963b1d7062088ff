// Zooming the view with the scroll wheel between its starting field of view and maxZoom.

#include "explorer_fixture.hpp"

namespace game::testing {
namespace {

// Feeds scroll events through the input queue and checks the zoom amount and the field of view
// that follows from it. Zoom takes the camera's field of view at the start as its default, so
// Build sets it before the first frame. The amount stays within 0 and 1 and blends from that
// default to maxZoom.
class ZoomTest : public ExplorerTest {
protected:
    void Build(float fov = 60) {
        Start([&](Scene& s) {
            body = MakeBody(s);
            body.camera->fieldOfView = fov;
        });
        Frames(1);
    }
    void Scroll(float amount) {
        engine::InputEvent e{};
        e.kind = engine::InputEvent::Kind::Scroll;
        e.scroll = amount;
        input->Queue(e);
        Frames(1);
    }
    Body body;
};

TEST_F(ZoomTest, TheCameraIsFoundAtCreationAndItsFieldOfViewAtTheStart) {
    Build(50);
    EXPECT_EQ(body.zoom->camera.get(), body.camera);
    EXPECT_FLOAT_EQ(body.zoom->defaultFOV, 50.0f);
    EXPECT_FLOAT_EQ(body.zoom->zoomAmount, 0.0f);
    EXPECT_FLOAT_EQ(body.camera->fieldOfView, 50.0f);
}

TEST_F(ZoomTest, EachScrollStepMovesTheZoomBySensitivityTimes005) {
    // Steps add up, each starting from the clamped result of the last: 2 * 0.05 = 0.1, then 4 more
    // give 0.3; 100 stops at 1, and -7 goes from there to 0.65. At 0.3 the view is 60 - 45 * 0.3 =
    // 46.5.
    struct Step {
        float wheel;
        float zoomAmount;
    } steps[] = {{2, 0.1f}, {4, 0.3f}, {0, 0.3f}, {-1, 0.25f}, {100, 1}, {3, 1}, {-7, 0.65f}, {-100, 0}, {-2, 0}};
    Build(60);
    for (const Step& s : steps) {
        Scroll(s.wheel);
        EXPECT_NEAR(body.zoom->zoomAmount, s.zoomAmount, 1e-5f) << s.wheel;
        EXPECT_NEAR(body.camera->fieldOfView, 60.0f + (15.0f - 60.0f) * s.zoomAmount, 1e-3f) << s.wheel;
    }
}

TEST_F(ZoomTest, SensitivityAndMaxZoomShapeTheZoom) {
    Build(70);
    body.zoom->sensitivity = 2;
    body.zoom->maxZoom = 30;
    // One step at sensitivity 2 gives 0.1, and 70 + (30 - 70) * 0.1 = 66.
    Scroll(1);
    EXPECT_NEAR(body.zoom->zoomAmount, 0.1f, 1e-6f);
    EXPECT_NEAR(body.camera->fieldOfView, 66.0f, 1e-4f);
    Scroll(50);
    EXPECT_FLOAT_EQ(body.camera->fieldOfView, 30.0f);  // stops at maxZoom
    Scroll(-50);
    EXPECT_FLOAT_EQ(body.camera->fieldOfView, 70.0f);  // and back at the default
}

TEST_F(ZoomTest, AZoomWithoutACameraIsReportedAndHarmless) {
    Zoom* zoom = nullptr;
    Start([&](Scene& s) { zoom = &s.CreateObject("Lens").AddComponent<Zoom>(); });
    Frames(1);
    EXPECT_THAT(Errors(), ::testing::Contains(::testing::HasSubstr("Zoom on 'Lens'")));
    Scroll(4);
    EXPECT_NEAR(zoom->zoomAmount, 0.2f, 1e-6f);
}

TEST_F(ZoomTest, ACameraAddedAfterTheZoomIsStillFound) {
    Start([&](Scene&) {});
    GameObject& eye = engine.scene().CreateObject("Eye");
    Zoom& zoom = eye.AddComponent<Zoom>();  // created at once, before the camera exists
    engine::Camera& camera = eye.AddComponent<engine::Camera>();
    camera.fieldOfView = 40;
    // The second chance to find the camera, which was absent at the Zoom's creation.
    Frames(1);
    EXPECT_EQ(zoom.camera.get(), &camera);
    EXPECT_FLOAT_EQ(zoom.defaultFOV, 40.0f);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace game::testing
