// On-screen sticks: deflection from the pointer or from code, dead zone, axes, snapping,
// and the floating base.

#include <cmath>

#include "platform/ui/fixed_joystick.hpp"
#include "platform/ui/floating_joystick.hpp"
#include "ui_test_kit.hpp"

namespace engine {
namespace {

using uitest::Box;

// The screen is 1080 x 1920 pixels and its origin lies bottom-left, so this is where a panel at
// canvas position {0, 0} has its centre. An offset added to it is a deflection in pixels.
constexpr Vec2 kCentre{540, 960};

// Compares each component within 1e-4, because the values pass through divisions and square roots.
// EXPECT rather than ASSERT, so a wrong x does not hide a wrong y.
void ExpectNear(Vec2 actual, Vec2 expected, const char* what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

// The builders stop short of Start(), so a test can still set fields such as deadZone or
// handleRange that must be in place when the stick starts.
class JoystickTest : public uitest::UiTest {
public:
    // A 200 x 200 fixed stick at the centre (its own background) with an 80 x 80 handle.
    FixedJoystick& Fixed() {
        GameObject& canvas = CanvasObject();
        GameObject& base = Panel(canvas, "Stick", Box({0, 0}, {200, 200}));
        // The stick goes on before its handle exists, so both references are assigned below,
        // before any Start().
        FixedJoystick& stick = base.AddComponent<FixedJoystick>();
        // Placed off centre on purpose: the stick has to bring the handle to {0, 0} itself when it
        // starts.
        handle = &Panel(base, "Handle", Box({30, 30}, {80, 80}));
        stick.background = base.ref();
        stick.handle = handle->ref();
        return stick;
    }
    // A 1000 x 1000 area at the centre with a 200 x 200 base inside.
    FloatingJoystick& Floating() {
        GameObject& canvas = CanvasObject();
        GameObject& area = Panel(canvas, "Area", Box({0, 0}, {1000, 1000}));
        // With alpha 0 the area cannot be seen, yet its image still catches the presses that open
        // the stick.
        area.GetComponent<Image>()->color.a = 0;
        FloatingJoystick& stick = area.AddComponent<FloatingJoystick>();
        base = &Panel(area, "Base", Box({0, 0}, {200, 200}));
        // The handle is a child of the base, so its anchoredPosition is measured from the base's
        // centre and it travels along when the base moves.
        handle = &Panel(*base, "Handle", Box({0, 0}, {80, 80}));
        stick.background = base->ref();
        stick.handle = handle->ref();
        return stick;
    }
    // Set by Floating() alone and null after Fixed(), where the stick's own panel is the
    // background.
    GameObject* base = nullptr;
    GameObject* handle = nullptr;
};

TEST_F(JoystickTest, ThePointersOffsetFromTheCentreIsTheDeflection) {
    FixedJoystick& stick = Fixed();
    Start();
    EXPECT_EQ(handle->rect->anchoredPosition, Vec2(0, 0));  // the handle starts centred

    // The radius is half the 200-pixel background, so 50 pixels to the right give 50 / 100 = 0.5.
    MouseDown(kCentre + Vec2(50, 0));
    ExpectNear(stick.Direction(), {0.5f, 0});
    ExpectNear(handle->rect->anchoredPosition, {50, 0}, "handle");
    MouseMove(kCentre + Vec2(0, -300));  // beyond the rim: full length
    ExpectNear(stick.Direction(), {0, -1});
    // This offset is about 141 long, over the radius of 100. It is shortened to length 1 with its
    // angle kept, which leaves about 0.707 on each axis and the handle about 70.7 pixels out both
    // ways.
    MouseMove(kCentre + Vec2(100, 100));
    ExpectNear(stick.Direction(), {std::sqrt(0.5f), std::sqrt(0.5f)});
    ExpectNear(*UiScreenCentre(engine, *handle), kCentre + Vec2(100, 100) * std::sqrt(0.5f), "handle on screen");
    EXPECT_TRUE(stick.isActive());

    MouseUp(kCentre + Vec2(100, 100));
    ExpectNear(stick.Direction(), {0, 0});
    ExpectNear(handle->rect->anchoredPosition, {0, 0}, "handle back");
    EXPECT_FALSE(stick.isActive());
    MouseMove(kCentre + Vec2(60, 0));
    ExpectNear(stick.Direction(), {0, 0});  // no longer pressed
}

TEST_F(JoystickTest, HandleRangeScalesHowFarTheHandleTravels) {
    FixedJoystick& stick = Fixed();
    // The handle moves by deflection x radius x handleRange: 1 x 100 x 0.5 = 50 pixels. The
    // reported direction does not shrink with it.
    stick.handleRange = 0.5f;
    Start();
    stick.Hold({1, 0});
    ExpectNear(handle->rect->anchoredPosition, {50, 0});
    ExpectNear(stick.Direction(), {1, 0});
}

TEST_F(JoystickTest, DeadZoneAndAxisOptionsShapeTheDeflection) {
    // held goes into Hold(). raw is expected from both RawInput() and Direction(), which agree as
    // long as no axis snaps.
    struct Case {
        const char* name;
        float deadZone;
        AxisOptions axes;
        Vec2 held;
        Vec2 raw;
    };
    // Axis first, then length, then dead zone. {0.2, 0.9} on the horizontal axis becomes {0.2, 0},
    // which is inside 0.3, although the full vector is longer. {2, 0.5} on the vertical axis
    // becomes {0, 0.5}; shortening it before dropping x would leave a y of only about 0.24. {0.1,
    // 0.1} has length 0.14, below 0.2, and {3, 4} is divided by its length 5.
    const Case cases[] = {
        {"inside the dead zone", 0.2f, AxisOptions::Both, {0.1f, 0.1f}, {0, 0}},
        {"on the dead zone's edge", 0.2f, AxisOptions::Both, {0.2f, 0}, {0, 0}},
        {"past the dead zone, not rescaled", 0.2f, AxisOptions::Both, {0.3f, 0}, {0.3f, 0}},
        {"longer than 1 is shortened", 0, AxisOptions::Both, {3, 4}, {0.6f, 0.8f}},
        {"horizontal only", 0, AxisOptions::Horizontal, {0.5f, 0.5f}, {0.5f, 0}},
        {"vertical only", 0, AxisOptions::Vertical, {0.5f, -0.5f}, {0, -0.5f}},
        {"the dead zone counts after the axis is dropped", 0.3f, AxisOptions::Horizontal, {0.2f, 0.9f}, {0, 0}},
        {"a dropped axis leaves the other whole", 0, AxisOptions::Vertical, {2, 0.5f}, {0, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixture of its own for each row keeps sticks from piling up in one scene. TestBody is
        // pure virtual in testing::Test, so it needs a body before the type can be created by
        // hand.
        struct Fresh : JoystickTest {
            void TestBody() override {}
        } t;
        FixedJoystick& stick = t.Fixed();
        stick.deadZone = c.deadZone;
        stick.axisOptions = c.axes;
        t.Start();
        stick.Hold(c.held);
        ExpectNear(stick.RawInput(), c.raw, "raw");
        ExpectNear(stick.Direction(), c.raw, "direction without snapping");
    }
}

TEST_F(JoystickTest, SnappingReadsEightDirectionsWhileTheRawInputStays) {
    struct Case {
        AxisOptions axes;
        Vec2 held;
        Vec2 snapped;
    };
    // A vector of length 0.7 at the given angle, so a snapped 1 shows that the length no longer
    // counts.
    auto at = [](float degrees) { return Vec2(std::cos(glm::radians(degrees)), std::sin(glm::radians(degrees))) * 0.7f; };
    // The rows bracket the change from straight to diagonal between 20 and 30 degrees, and back
    // between 60 and 70. Diagonals read {1, 1}, not a unit vector. With a single axis the sign
    // alone decides: 0.1 gives 1 and -0.05 gives -1. A centred stick stays at zero.
    const Case cases[] = {
        {AxisOptions::Both, at(0), {1, 0}},      {AxisOptions::Both, at(20), {1, 0}},
        {AxisOptions::Both, at(30), {1, 1}},     {AxisOptions::Both, at(60), {1, 1}},
        {AxisOptions::Both, at(70), {0, 1}},     {AxisOptions::Both, at(135), {-1, 1}},
        {AxisOptions::Both, at(200), {-1, 0}},   {AxisOptions::Both, at(250), {0, -1}},
        {AxisOptions::Both, at(315), {1, -1}},   {AxisOptions::Horizontal, {0.1f, 0.5f}, {1, 0}},
        {AxisOptions::Vertical, {0.9f, -0.05f}, {0, -1}}, {AxisOptions::Both, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "held " << c.held.x << ", " << c.held.y);
        struct Fresh : JoystickTest {
            void TestBody() override {}
        } t;
        FixedJoystick& stick = t.Fixed();
        stick.axisOptions = c.axes;
        stick.snapX = stick.snapY = true;
        t.Start();
        stick.Hold(c.held);
        ExpectNear(stick.Direction(), c.snapped, "snapped");
        // Compared exactly, since a snapped component is a whole -1, 0 or 1 and not a rounded
        // result.
        EXPECT_EQ(stick.Horizontal(), c.snapped.x);
        // The unsnapped value loses just the unused axis. No held vector in the table is longer
        // than 1, so none is shortened.
        Vec2 raw = c.held;
        if (c.axes == AxisOptions::Horizontal) raw.y = 0;
        if (c.axes == AxisOptions::Vertical) raw.x = 0;
        ExpectNear(stick.RawInput(), raw, "raw");
    }
}

TEST_F(JoystickTest, SnappingOneAxisLeavesTheOtherSmooth) {
    FixedJoystick& stick = Fixed();
    stick.snapX = true;
    Start();
    // x jumps to 1 while y keeps 0.3. The result is slightly longer than 1 and is not shortened
    // again.
    stick.Hold({0.5f, 0.3f});
    ExpectNear(stick.Direction(), {1, 0.3f});
}

TEST_F(JoystickTest, TheFloatingBaseAppearsWherePressedAndHidesOnRelease) {
    FloatingJoystick& stick = Floating();
    Start();
    EXPECT_FALSE(base->activeSelf());

    // The area reaches 500 pixels from the centre on each side, so (300, -200) lies within it but
    // away from where the base was built.
    const Vec2 press = kCentre + Vec2(300, -200);
    MouseDown(press);
    EXPECT_TRUE(base->activeSelf());
    // The base is centred on the press itself, which is why the deflection starts at zero and
    // later moves count from that point.
    ExpectNear(*UiScreenCentre(engine, *base), press, "base centre");
    ExpectNear(stick.Direction(), {0, 0});
    MouseMove(press + Vec2(50, 0));
    ExpectNear(stick.Direction(), {0.5f, 0});
    MouseUp(press + Vec2(50, 0));
    EXPECT_FALSE(base->activeSelf());
    ExpectNear(stick.Direction(), {0, 0});

    // The next press moves it again.
    MouseDown(kCentre + Vec2(-400, 400));
    ExpectNear(*UiScreenCentre(engine, *base), kCentre + Vec2(-400, 400), "moved base");
    MouseUp(kCentre + Vec2(-400, 400));
    MouseDown(kCentre + Vec2(0, 800));  // outside the area: nothing
    EXPECT_FALSE(base->activeSelf());
}

TEST_F(JoystickTest, HoldingFromCodeTakesOverUntilReleased) {
    FloatingJoystick& stick = Floating();
    Start();
    stick.Hold({0.6f, 0.8f});
    EXPECT_TRUE(base->activeSelf());
    ExpectNear(stick.Direction(), {0.6f, 0.8f});
    Frame();
    ExpectNear(stick.Direction(), {0.6f, 0.8f});  // stays held across frames

    // Followed by the stick, this drag of 100 pixels to the right would read {1, 0}, which is
    // clearly different from the held value.
    MouseDown(kCentre + Vec2(-300, 0));
    MouseMove(kCentre + Vec2(-200, 0));
    MouseUp(kCentre + Vec2(-200, 0));
    ExpectNear(stick.Direction(), {0.6f, 0.8f});  // the pointer is ignored meanwhile

    // A second Hold() replaces the first without a Release() in between.
    stick.Hold({-1, 0});
    ExpectNear(stick.Direction(), {-1, 0});
    stick.Release();
    ExpectNear(stick.Direction(), {0, 0});
    EXPECT_FALSE(base->activeSelf());
    stick.Release();  // twice: nothing more
    EXPECT_FALSE(stick.isActive());
}

TEST_F(JoystickTest, OnlyThePointerThatPressedDrivesTheStick) {
    FixedJoystick& stick = Fixed();
    Start();
    using K = InputEvent::Kind;
    Queue(K::TouchDown, kCentre + Vec2(50, 0), 0);
    Frame();
    // A second finger lands on the same stick while the first still holds it. It must neither take
    // over nor disturb the 0.5.
    Queue(K::TouchDown, kCentre + Vec2(-50, 0), 1);
    Frame();
    ExpectNear(stick.Direction(), {0.5f, 0});
    Queue(K::TouchMove, kCentre + Vec2(0, 50), 1);
    Frame();
    // Lifting the second finger must not release the stick either, because the first one owns the
    // press.
    Queue(K::TouchUp, {}, 1);
    Frame();
    ExpectNear(stick.Direction(), {0.5f, 0});
    // The first finger still steers after the other has come and gone: 100 pixels down is a full
    // deflection.
    Queue(K::TouchMove, kCentre + Vec2(0, -100), 0);
    Frame();
    ExpectNear(stick.Direction(), {0, -1});
    Queue(K::TouchUp, {}, 0);
    Frame();
    ExpectNear(stick.Direction(), {0, 0});
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(JoystickTest, AReleaseMissedWhileSwitchedOffDoesNotJamTheStick) {
    FixedJoystick& stick = Fixed();
    Start();
    GameObject& object = stick.gameObject();
    MouseDown(kCentre + Vec2(50, 0));
    // Switched off in mid-press, the stick never gets the matching release. If it kept waiting for
    // that pointer after coming back, the next press would be refused.
    object.SetActive(false);
    MouseUp(kCentre + Vec2(50, 0));  // the stick hears nothing
    object.SetActive(true);
    MouseDown(kCentre + Vec2(0, 80));
    ExpectNear(stick.Direction(), {0, 0.8f});
    MouseUp(kCentre + Vec2(0, 80));
    ExpectNear(stick.Direction(), {0, 0});
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(JoystickTest, AZeroHandleRangeIsReportedAndTheStickStillReads) {
    GameObject& canvas = CanvasObject();
    GameObject& base = Panel(canvas, "Stick", uitest::Box({0, 0}, {200, 200}));
    FixedJoystick& stick = base.AddComponent<FixedJoystick>();
    GameObject& knob = Panel(base, "Handle", uitest::Box({0, 0}, {80, 80}));
    stick.background = base.ref();
    stick.handle = knob.ref();
    // Set before Start(), which is when the range is checked and the error is written.
    stick.handleRange = 0;
    Start();
    auto errors = engine.log().Lines(LogLevel::Error);
    // ASSERT, because errors[0] is read next and must exist.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("stick 'Canvas/Stick': handleRange 0"), std::string::npos) << errors[0];
    // The deflection does not pass through handleRange, so 0.5 is still read, while the handle
    // travels 0.5 x 100 x 0 = 0 pixels.
    stick.Hold(Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(stick.Horizontal(), 0.5f);
    EXPECT_EQ(knob.rect->anchoredPosition, Vec2(0, 0));
}

}  // namespace
}  // namespace engine
