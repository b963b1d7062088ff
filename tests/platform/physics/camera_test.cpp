// Camera conversions between world, viewport and screen points, rays through the
// screen, and finding the main camera.

#include "platform/core/camera.hpp"

#include "physics_test.hpp"
#include "platform/core/screen.hpp"
#include "platform/physics/value_text.hpp"

namespace engine::physics_test {
namespace {

// Checks a camera's projection against points whose place follows from its lens, then checks that
// the conversions undo each other and agree with the rays. MakeCamera supplies a scene with a
// single posed camera, and ExpectNear compares results axis by axis, so a failure shows which
// coordinate is off. The tests read the camera straight after loading or changing it, with no
// frame in between, so its answers must come from the current transform, fields and screen. The
// last tests load their own scenes, for choosing among several cameras and for bad lens values.
void ExpectNear(Vec3 a, Vec3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class CameraTest : public testkit::EngineTest {
protected:
    // Each call loads a fresh scene, so the returned reference is good only until the next load.
    Camera& MakeCamera(Vec3 position, Vec3 euler, const std::string& tag = "MainCamera") {
        Camera* camera = nullptr;
        Load([&](Scene& s) {
            GameObject& o = s.CreateObject("Camera");
            o.SetTag(tag);
            o.transform().SetPosition(position);
            o.transform().SetEulerAngles(euler);
            camera = &o.AddComponent<Camera>();
        });
        return *camera;
    }
};

TEST_F(CameraTest, DefaultsAndScreenSize) {
    Camera& cam = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    EXPECT_EQ(cam.fieldOfView, 60);
    EXPECT_FLOAT_EQ(cam.nearClipPlane, 0.3f);
    EXPECT_EQ(cam.farClipPlane, 1000);
    // With no Screen module added by the test, the size is 1080 x 1920, which the pixel values in
    // the other tests rely on.
    EXPECT_EQ(cam.pixelWidth(), 1080);
    EXPECT_EQ(cam.pixelHeight(), 1920);
    // Added after the camera exists, so the camera must look the size up on each call and not keep
    // the one it started with.
    engine.AddModule(std::make_unique<Screen>(800, 600));
    EXPECT_EQ(cam.pixelWidth(), 800);
    EXPECT_EQ(cam.pixelHeight(), 600);
    // A zero width is refused, and the earlier size stays in force.
    EXPECT_FALSE(Screen::Of(engine)->SetSize(0, 10));
    EXPECT_EQ(cam.pixelWidth(), 800);
}

TEST_F(CameraTest, KnownPointsLandWhereThePerspectivePutsThem) {
    Camera& cam = MakeCamera(Vec3(0.0f), Vec3(0.0f));
    // The field of view is vertical, so half of 60 degrees gives the half height: at depth 10 it
    // is 10 x 0.577 = 5.77. The aspect of 0.5625 narrows the half width to 3.25.
    const float tanHalf = std::tan(glm::radians(30.0f));
    const float aspect = 1080.0f / 1920.0f;
    // On the forward axis: the centre, at its distance.
    ExpectNear(cam.WorldToViewportPoint(Vec3(0, 0, 10)), Vec3(0.5f, 0.5f, 10), 1e-5f);
    // On the top edge of the view and the right edge.
    ExpectNear(cam.WorldToViewportPoint(Vec3(0, 10 * tanHalf, 10)), Vec3(0.5f, 1, 10), 1e-5f);
    ExpectNear(cam.WorldToViewportPoint(Vec3(10 * tanHalf * aspect, 0, 10)), Vec3(1, 0.5f, 10), 1e-5f);
    // Left-handed: +x is right on the screen; bottom-left is the screen's origin.
    ExpectNear(cam.WorldToScreenPoint(Vec3(-5 * tanHalf * aspect, -5 * tanHalf, 5)), Vec3(0, 0, 5), 1e-3f);
    // x and y scale by the screen size, 0.25 x 1080 = 270 and 0.75 x 1920 = 1440, while z passes
    // through as the depth.
    ExpectNear(cam.ViewportToScreenPoint(Vec3(0.25f, 0.75f, 2)), Vec3(270, 1440, 2), 1e-3f);
    ExpectNear(cam.ScreenToViewportPoint(Vec3(540, 480, 3)), Vec3(0.5f, 0.25f, 3), 1e-6f);
}

TEST_F(CameraTest, ConversionsRoundTrip) {
    Camera& cam = MakeCamera(Vec3(3, 4, -5), Vec3(20, 35, 10));
    const Vec3 worldPoints[] = {{0, 0, 0}, {3, 4, 5}, {-10, 2, 30}, {7, -3, 1}};
    for (Vec3 p : worldPoints) {
        SCOPED_TRACE(ValueText(p));
        Vec3 v = cam.WorldToViewportPoint(p);
        // The way back is possible because z keeps the depth; x and y alone would fix only a line
        // through the camera.
        ExpectNear(cam.ViewportToWorldPoint(v), p, 1e-3f);
        Vec3 s = cam.WorldToScreenPoint(p);
        ExpectNear(cam.ScreenToWorldPoint(s), p, 1e-3f);
        // Pixel values can run past a thousand, where float rounding is coarser, hence the wider
        // tolerance.
        ExpectNear(cam.ViewportToScreenPoint(cam.ScreenToViewportPoint(s)), s, 1e-2f);
        // z is the distance along the camera's forward axis.
        EXPECT_NEAR(v.z, glm::dot(p - cam.transform().position(), cam.transform().forward()), 1e-4f);
    }
}

TEST_F(CameraTest, RayThroughTheScreenCentreFollowsTheForwardAxis) {
    Camera& cam = MakeCamera(Vec3(1, 2, 3), Vec3(-30, 120, 0));
    Ray ray = cam.ScreenPointToRay(Vec2(540, 960));
    const Vec3 forward = cam.transform().forward();
    ExpectNear(ray.direction, forward, 1e-5f);
    // Rays start on the near plane and not at the camera itself.
    ExpectNear(ray.origin, cam.transform().position() + forward * cam.nearClipPlane, 1e-5f);
    // A ray through any screen point passes through the world point it came from.
    Vec3 target = cam.ScreenToWorldPoint(Vec3(100, 1700, 25));
    // Passes depth 0 although the target was taken at 25: a ray depends on x and y only, as the
    // viewport ray with z = 7 shows too.
    Ray r = cam.ScreenPointToRay(Vec3(100, 1700, 0));
    Vec3 toTarget = glm::normalize(target - r.origin);
    ExpectNear(r.direction, toTarget, 1e-4f);
    ExpectNear(cam.ViewportPointToRay(Vec3(0.5f, 0.5f, 7)).direction, forward, 1e-5f);
}

TEST_F(CameraTest, MainCameraIsTheFirstActiveEnabledTaggedOne) {
    Camera* hidden = nullptr;
    Camera* off = nullptr;
    Camera* second = nullptr;
    Camera* untagged = nullptr;
    Load([&](Scene& s) {
        // Created first but left untagged, so it must never be chosen, not even at the end when no
        // other camera is active.
        GameObject& a = s.CreateObject("Untagged");
        untagged = &a.AddComponent<Camera>();
        GameObject& b = s.CreateObject("Hidden");
        b.SetTag("MainCamera");
        hidden = &b.AddComponent<Camera>();
        b.SetActive(false);
        GameObject& c = s.CreateObject("Off");
        c.SetTag("MainCamera");
        off = &c.AddComponent<Camera>();
        off->enabled = false;
        GameObject& d = s.CreateObject("Second");
        d.SetTag("MainCamera");
        second = &d.AddComponent<Camera>();
    });
    // Hidden and Off come earlier but are inactive and disabled. Each takes over as soon as it is
    // switched on, so the choice follows creation order and is made afresh on every call.
    EXPECT_EQ(Camera::main(engine), second);
    off->enabled = true;
    EXPECT_EQ(Camera::main(engine), off);
    hidden->gameObject().SetActive(true);
    EXPECT_EQ(Camera::main(engine), hidden);
    for (Camera* c : {hidden, off, second}) c->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(engine), nullptr);
    (void)untagged;
}

TEST_F(CameraTest, BadLensValuesAreRefusedWithAnError) {
    Load([&](Scene& s) {
        GameObject& o = s.CreateObject("Lens");
        Camera& c = o.AddComponent<Camera>();
        c.fieldOfView = 0;
        c.nearClipPlane = -1;
        // Nearer than the default near plane of 0.3, so it is refused like the other two.
        c.farClipPlane = 0.1f;
    });
    Camera* cam = scene().Find("Lens")->GetComponent<Camera>();
    EXPECT_EQ(cam->fieldOfView, 60);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.3f);
    EXPECT_EQ(cam->farClipPlane, 1000);
    auto errors = Errors();
    // One error for each bad field: a refused value goes back to its default and does not stop the
    // others from being checked.
    ASSERT_EQ(errors.size(), 3u);
    for (const auto& e : errors) EXPECT_NE(e.find("object 'Lens': Camera"), std::string::npos) << e;
    // Values set later are clamped for the maths rather than breaking it.
    cam->fieldOfView = 500;
    Vec3 v = cam->WorldToViewportPoint(Vec3(1, 1, 10));
    // Only finite results are asked for, since the test does not fix the angle that 500 is clamped
    // to.
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

}  // namespace
}  // namespace engine::physics_test
