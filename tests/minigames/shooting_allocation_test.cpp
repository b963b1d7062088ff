// Steady frames of the shooting games allocate nothing while no new bullet is made: a
// bullet waiting (and turning), the slingshot's path following a drag, and fired bullets
// in flight.

#include "minigames/shooting_fixture.hpp"

#include "support/counting_new.hpp"

namespace game {
namespace {

using namespace engine;
using testing::MakeEvent;
using testing::Open;
using testing::ShootingTest;

// The caller's lambda is wrapped in the std::function before Measure is entered, so building the
// wrapper stays out of the count.
long CountFrames(const std::function<void()>& frames) { return sprout_test::AllocationCounter::Measure(frames); }

class ShootingAllocationTest : public ShootingTest {
protected:
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(kFrame);
    }
};

TEST_F(ShootingAllocationTest, AWaitingTurningBulletAllocatesNothing) {
    auto& game = StartRange<Open<FPSShooterManager>>(
        {3}, [&](Scene& s, GameObject& o, int, int) { AddFruit(s, o, true, 0.8f); },
        [](Scene&, Open<FPSShooterManager>& g) { g.rotSpeed = 3; });
    game.Play(1);
    // Warm-up outside the count: what the level's start and the first bullet need is allocated
    // here, leaving only waiting and turning in the 120 counted frames.
    Run(10);
    EXPECT_EQ(CountFrames([&] { Run(120); }), 0);
}

TEST_F(ShootingAllocationTest, FlyingBulletsAllocateNothing) {
    auto& game = StartRange<Open<FPSShooterManager>>(
        {3}, [&](Scene& s, GameObject& o, int, int) { AddFruit(s, o, true); },
        [](Scene&, Open<FPSShooterManager>& g) {
            g.newBulletDelay = 0;
            // Replaces the fixture's lifetime of 2. The first bullet is 101 frames old when the
            // count ends, and the longer life keeps bullets from expiring while frames are
            // counted.
            g.bulletLifetime = 10;
        });
    game.Play(1);
    AimAt(Vec3(0, 30, 40));  // over the targets
    for (int shot = 0; shot < 20; ++shot) {
        // The frame before each shot lets the next bullet arrive, as the button needs a waiting
        // one to fire.
        Run(1);
        game.ShootButton();
        Run(1);
    }
    Run(2);  // the last new bullet is in place
    EXPECT_EQ(CountFrames([&] { Run(60); }), 0);
}

TEST_F(ShootingAllocationTest, TheSlingshotPathFollowingADragAllocatesNothing) {
    GameObject* path = nullptr;
    auto& game = StartRange<Open<ShooterManager>>(
        {3}, [&](Scene& s, GameObject& o, int, int) { AddFruit(s, o, false); },
        [&](Scene& s, Open<ShooterManager>& g) {
            GameObject& dot = s.CreateTemplateObject("Dot");
            dot.AddComponent<MeshRenderer>();
            s.AddTemplate("Dot", dot);
            path = &s.CreateObject("Path");
            g.trajectoryPoint = dot.ref();
            g.trajectory = path->ref();
            g.resolution = 30;
            g.trajectoryLength = 2;
            g.trajectorySensitivity = Vec2(0.05f);
            g.maxPower = Vec2(400);
            g.power = Vec2(0.05f);
        });
    game.Play(1);
    InputEvent down = MakeEvent(InputEvent::Kind::MouseDown);
    down.position = Vec2(500, 500);
    input->Queue(down);
    Run(2);
    auto drag = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            InputEvent move = MakeEvent(InputEvent::Kind::MouseMove);
            // Each step shifts the pull by 2 and 3 pixels, so the path has to be laid out anew
            // every frame. The longest pull, at i = 64, is 128 by 192 and stays under maxPower, so
            // clamping never freezes the path.
            move.position = Vec2(500 - 2.0f * static_cast<float>(i), 500 - 3.0f * static_cast<float>(i));
            input->Queue(move);
            Run(1);
        }
    };
    drag(0, 5);  // the input's event lists grow to their size
    long allocations = CountFrames([&] { drag(5, 65); });
    EXPECT_EQ(allocations, 0);
    // Child 29 is the last of the 30 dots. Seeing it active proves that the path was drawn, since
    // a preview that never ran would also count zero allocations.
    EXPECT_TRUE(path->transform().GetChild(29)->gameObject().activeSelf());
}

}  // namespace
}  // namespace game
