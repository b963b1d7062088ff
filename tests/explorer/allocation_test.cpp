// The per-frame first-person steps allocate nothing once running: standing, walking and
// looking with the sticks, the ground test and the zoom.

#include <cstdlib>
#include <new>

#include "explorer_fixture.hpp"

#include "support/counting_new.hpp"

namespace {
bool& counting = sprout_test::AllocationCounter::counting;
long& allocations = sprout_test::AllocationCounter::count;
}  // namespace

namespace game::testing {
namespace {

using Type = JoystickMovement::JoystickType;

class AllocationTest : public ExplorerTest {
protected:
    AllocationTest() = default;
    explicit AllocationTest(bool withUi) : ExplorerTest(withUi) {}
    // With onCanvas false the sticks are held from code on plain objects, so whole frames
    // carry no UI work.
    void Build(bool onCanvas = true) {
        settings->SetFloat("sensitivity", 0.5f);
        Start([&](Scene& s) {
            Floor(s);
            controls = &Controls(s, 2, 3, 1, 5);
            body = MakeBody(s);
            model = MakeModel(s);
            GameObject& parent = onCanvas ? Canvas(s) : s.CreateObject("Sticks");
            left = MakeStick(s, parent, "Left stick", Type::Left, Vec2(-300, -600));
            right = MakeStick(s, parent, "Right stick", Type::Right, Vec2(300, -600));
            if (!onCanvas) left.object->rect.reset(), right.object->rect.reset();
        });
        Frames(1);
        Enable(body, *controls);
    }
    // The explorer's own per-frame steps, as the engine runs them in one frame.
    void Step() {
        left.bridge->OnFrame();
        right.bridge->OnFrame();
        body.zoom->OnFrame();
        body.ground->OnLateFrame();
    }
    long Count(int frames, bool wholeFrames) {
        allocations = 0;
        counting = true;
        for (int i = 0; i < frames; ++i) {
            if (wholeFrames) engine.Frame(kFrame);
            else Step();
        }
        counting = false;
        return allocations;
    }

    FPSControls* controls = nullptr;
    Body body;
    Model model;
    Stick left, right;
};

TEST_F(AllocationTest, StandingWalkingAndLookingAllocateNothing) {
    Build();
    Frames(30);  // settled on the floor
    EXPECT_EQ(Count(50, false), 0) << "standing";

    left.joystick->Hold(Vec2(0.3f, 0.9f));
    right.joystick->Hold(Vec2(0.5f, -0.2f));
    Frames(5);
    EXPECT_EQ(Count(50, false), 0) << "walking and looking";
    EXPECT_TRUE(model.animator->GetBool("Walk"));
    EXPECT_TRUE(body.ground->isGrounded);
}

// Whole frames: the engine core and physics around the explorer's steps.
class FrameAllocationTest : public AllocationTest {
protected:
    FrameAllocationTest() : AllocationTest(false) {}
};

TEST_F(FrameAllocationTest, WholeFramesOfStandingAndWalkingAllocateNothingOnceRunning) {
    Build(false);
    Frames(30);
    EXPECT_EQ(Count(50, true), 0) << "standing";
    EXPECT_TRUE(body.ground->isGrounded);

    left.joystick->Hold(Vec2(0.0f, 1.0f));
    right.joystick->Hold(Vec2(1.0f, 0.0f));
    Frames(10);
    const Vec3 start = body.object->transform().position();
    EXPECT_EQ(Count(50, true), 0) << "walking and turning";
    EXPECT_GT(glm::length(body.object->transform().position() - start), 0.5f);  // along an arc
    EXPECT_GT(body.look->currentMouseLook.x, 100.0f);
    EXPECT_TRUE(body.ground->isGrounded);
}

TEST(AllocationCounter, SeesAnAllocation) {
    allocations = 0;
    counting = true;
    // Through a volatile pointer: an allocation the program never looks at may be left out.
    int* volatile p = new int(3);
    counting = false;
    delete p;
    EXPECT_EQ(allocations, 1);
}

}  // namespace
}  // namespace game::testing
