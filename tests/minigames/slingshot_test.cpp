// The slingshot: a press starts the pull, dragging lays out the dotted flight path,
// releasing fires away from the pull, clamped on each axis.

#include "minigames/shooting_fixture.hpp"

#include "platform/core/screen.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace game {
namespace {

using namespace engine;
using testing::ExpectNear;
using testing::MakeEvent;
using testing::Open;
using testing::ShootingTest;

using Sling = Open<ShooterManager>;

// The alpha is below 1 so that a fade which multiplies the template's alpha can be told from one
// that overwrites it.
constexpr Color kDotColour{1, 0.5f, 0.2f, 0.8f};
constexpr float kDotSize = 0.2f;

// Press, MoveTo and Release each queue one event and run one frame, so the game handles every
// stage of a pull before the next arrives. Tests that look at the dots in the middle of a pull
// call them one by one; the others use Pull.
class SlingshotTest : public ShootingTest {
protected:
    // With the defaults, 10 dots over a length of 2 lie 0.2 apart in time. Preview sensitivity and
    // shot power differ on purpose, so a test notices if one is used for the other. The limits
    // apply to the pull in pixels, before the power: the fastest shot is 150 x 0.05 = 7.5 sideways
    // and 200 x 0.1 = 20 forward.
    Sling& StartSling(std::vector<int> targets = {2}, int resolution = 10, float length = 2) {
        return StartRange<Sling>(
            targets, [&](Scene& s, GameObject& o, int, int) { AddFruit(s, o, false); },
            [&](Scene& s, Sling& game) {
                dot = &s.CreateTemplateObject("Dot");
                dot->transform().SetLocalScale(Vec3(kDotSize));
                dot->AddComponent<MeshRenderer>().color = kDotColour;
                s.AddTemplate("Dot", *dot);
                path = &s.CreateObject("Path");
                game.trajectoryPoint = dot->ref();
                game.trajectory = path->ref();
                game.resolution = resolution;
                game.trajectoryLength = length;
                game.trajectorySensitivity = Vec2(0.05f, 0.08f);
                game.maxPower = Vec2(150, 200);
                game.power = Vec2(0.05f, 0.1f);
            });
    }

    void Press(Vec2 at) {
        InputEvent e = MakeEvent(InputEvent::Kind::MouseDown);
        e.position = at;
        input->Queue(e);
        Frames(1);
    }
    void MoveTo(Vec2 at) {
        InputEvent e = MakeEvent(InputEvent::Kind::MouseMove);
        e.position = at;
        input->Queue(e);
        Frames(1);
    }
    void Release() {
        input->Queue(MakeEvent(InputEvent::Kind::MouseUp));
        Frames(1);
    }
    // A whole pull; returns the fired bullet's body (null when nothing was fired).
    RigidBody* Pull(Shooter& game, Vec2 from, Vec2 to) {
        // Taken before the press, because the release empties the game's bullet slot and a later
        // read could find another bullet.
        RigidBody* body = game.rb.get();
        Press(from);
        MoveTo(to);
        Release();
        // A waiting bullet is held kinematic and firing lets it go, so a body that is still
        // kinematic means no shot was made.
        return body && !body->isKinematic ? body : nullptr;
    }

    GameObject& Dot(int i) const { return path->transform().GetChild(i)->gameObject(); }

    // The template the dots are copied from, not one of the path's children; Dot(i) gives those.
    GameObject* dot = nullptr;
    GameObject* path = nullptr;
};

TEST_F(SlingshotTest, PrepareMakesTheDotsHidden) {
    StartSling();
    // Play has not been called: the first frame, run inside StartRange, is enough to make the
    // dots.
    ASSERT_EQ(path->transform().childCount(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(Dot(i).activeSelf()) << i;
}

TEST_F(SlingshotTest, DotsSitAtTheirTimesAndShrinkAndFadeAlongThePath) {
    Sling& game = StartSling();
    game.Play(1);
    Press(Vec2(500, 500));
    MoveTo(Vec2(460, 400));  // 40 left, 100 down
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Dot i stands for time i x 2 / 10 and keeps 1 - i / 10 of the template's size and alpha.
        // For i = 5 that is t = 1, position (2, -4.905, 8), scale 0.1 and alpha 0.4. The last dot
        // has t = 1.8 and a factor of 0.1, so no dot shrinks to nothing.
        const float t = 0.2f * static_cast<float>(i);
        const float f = 1 - 0.1f * static_cast<float>(i);
        EXPECT_TRUE(Dot(i).activeSelf());
        // Starting at the origin with (40 x 0.05, 0, 100 x 0.08) under half of gravity.
        ExpectNear(Dot(i).transform().localPosition(), Vec3(2 * t, -4.905f * t * t, 8 * t));
        ExpectNear(Dot(i).transform().localScale(), Vec3(kDotSize * f));
        const Color c = Dot(i).GetComponent<MeshRenderer>()->color;
        EXPECT_FLOAT_EQ(c.r, kDotColour.r);
        EXPECT_FLOAT_EQ(c.g, kDotColour.g);
        EXPECT_NEAR(c.a, kDotColour.a * f, 1e-5f);
    }
    EXPECT_EQ(dot->GetComponent<MeshRenderer>()->color, kDotColour) << "the template keeps its look";
}

TEST_F(SlingshotTest, GravityIsTurnedIntoThePathsSpace) {
    // Two dots over a length of 2 put them at t = 0 and t = 1.
    Sling& game = StartSling({1}, 2, 2);
    path->transform().SetEulerAngles(Vec3(0, 0, 90));  // the path's x axis points up
    game.Play(1);
    Press(Vec2(500, 500));
    // Moving to the pressed point itself gives a pull of zero, so gravity alone displaces the
    // dots.
    MoveTo(Vec2(500, 500));
    // t = 1: the drop of half of gravity lies along the path's -x.
    ExpectNear(Dot(1).transform().localPosition(), Vec3(-4.905f, 0, 0), 1e-3f);
}

TEST_F(SlingshotTest, TheShotGoesAwayFromThePullClampedOnEachAxis) {
    struct Case {
        const char* name;
        Vec2 pull;
        Vec3 velocity;  // camera facing +z: forward +z, right +x
    };
    // The velocity is the reversed pull, clamped per axis and then scaled by the power. For the
    // pull (-500, -100), x is cut to 150 and gives 150 x 0.05 = 7.5, while y stays at 100 and
    // gives 100 x 0.1 = 10; clamping the length instead would change both. Pulling up gives a
    // negative forward part, so the shot goes backwards.
    const Case cases[] = {
        {"down", {0, -100}, {0, 0, 10}},
        {"down to the limit", {0, -200}, {0, 0, 20}},
        {"down past the limit", {0, -300}, {0, 0, 20}},
        {"left", {-100, 0}, {5, 0, 0}},
        {"each axis on its own", {-500, -100}, {7.5f, 0, 10}},
        {"up and right", {60, 50}, {-3, 0, -5}},
        {"none", {0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a new range, so no reload or flying bullet is left over from the case
        // before.
        Sling& game = StartSling();
        game.Play(1);
        RigidBody* body = Pull(game, Vec2(800, 600), Vec2(800, 600) + c.pull);
        ASSERT_NE(body, nullptr);
        ExpectNear(body->velocity, c.velocity);
        // The slot is empty until the reload delay has passed, although the fired body is still
        // alive.
        EXPECT_EQ(game.bullet.get(), nullptr);
    }
}

TEST_F(SlingshotTest, ASidewaysPullHasNoForwardPartInPreviewOrShot) {
    Sling& game = StartSling();
    game.Play(1);
    RigidBody* body = game.rb.get();
    Press(Vec2(800, 600));
    MoveTo(Vec2(700, 600));
    // Dot 0 is skipped: at t = 0 it sits at the path's origin, where x is 0 and the second check
    // would fail.
    for (int i = 1; i < 10; ++i) {
        EXPECT_NEAR(Dot(i).transform().localPosition().z, 0, 1e-6f) << i;
        EXPECT_GT(Dot(i).transform().localPosition().x, 0) << i;
    }
    Release();
    EXPECT_NEAR(glm::dot(body->velocity, camera->transform().forward()), 0, 1e-6f);
    EXPECT_GT(body->velocity.x, 0);
}

TEST_F(SlingshotTest, TheDotsKeepTheLastPreviewThroughTheShot) {
    Sling& game = StartSling();
    game.Play(1);
    Press(Vec2(800, 600));
    MoveTo(Vec2(800, 500));
    // A copy, so the expected value stays put if the shot moves the dots.
    const Vec3 last = Dot(5).transform().localPosition();
    Release();
    Frames(10);
    EXPECT_TRUE(Dot(5).activeSelf());
    ExpectNear(Dot(5).transform().localPosition(), last);
}

TEST_F(SlingshotTest, APressDuringTheReloadIsNotRecorded) {
    Sling& game = StartSling();
    // Set after the first frame but before the shot, so it governs this reload. It must outlast
    // the few frames up to the second press, and the 30 frames that follow must outlast it.
    game.newBulletDelay = 0.5f;
    game.Play(1);
    ASSERT_NE(Pull(game, Vec2(500, 500), Vec2(500, 400)), nullptr);
    Press(Vec2(900, 900));  // no bullet waits
    Frames(30);
    ASSERT_NE(game.bullet.get(), nullptr);
    EXPECT_EQ(game.startPos, Vec2(500, 500));
    RigidBody* second = game.rb.get();
    // From the recorded start (500, 500) this is a pull of 200 straight down, which gives 20
    // forward. From the ignored press at (900, 900) x would be pulled 400 left, clamped to 150,
    // and the shot would also get 7.5 sideways.
    MoveTo(Vec2(500, 300));
    Release();
    ExpectNear(second->velocity, Vec3(0, 0, 20));  // measured from the earlier press
}

TEST_F(SlingshotTest, TheReleaseOfTheTapThatStartedTheLevelDoesNotFire) {
    Sling& game = StartSling();
    Press(Vec2(960, 560));  // the level icon
    // Only queued, with no frame run until Play has been called, so the release arrives in the
    // first frame of the level. Calling Release() here would use it up before the level starts.
    input->Queue(MakeEvent(InputEvent::Kind::MouseUp));
    game.Play(1);
    Frames(1);
    ASSERT_NE(game.bullet.get(), nullptr);
    EXPECT_TRUE(game.rb.get()->isKinematic);
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(Dot(i).activeSelf());
}

// The on-screen controls keep their presses: a pull that began on the look stick or the
// Jump button would turn or jump and fire at once.
TEST_F(SlingshotTest, APullStartsOnlyFromAPressOffTheOnScreenControls) {
    GameObject* stick = nullptr;
    GameObject* button = nullptr;
    GameObject* label = nullptr;
    // Calls StartRange directly and sets neither trajectory nor trajectoryPoint, so the shots here
    // work without a dotted path.
    Sling& game = StartRange<Sling>({2}, [&](Scene& s, GameObject& o, int, int) { AddFruit(s, o, false); },
                                    [&](Scene& s, Sling& g) {
                                        g.power = Vec2(0.05f, 0.1f);
                                        g.maxPower = Vec2(150, 200);
                                        GameObject& root = s.CreateObject("UI canvas");
                                        root.rect = RectLayout{};
                                        root.AddComponent<Canvas>();
                                        auto place = [&](const char* name, Vec2 at) -> GameObject& {
                                            GameObject& o = s.CreateObject(name);
                                            // With false the object keeps its local values under
                                            // the new parent instead of its place in the world.
                                            o.transform().SetParent(&root.transform(), false);
                                            RectLayout r;
                                            r.anchoredPosition = at;
                                            r.sizeDelta = Vec2(200, 200);
                                            o.rect = r;
                                            return o;
                                        };
                                        stick = &place("Stick", Vec2(-300, 0));
                                        stick->AddComponent<Image>();
                                        button = &place("Jump", Vec2(300, 0));
                                        button->AddComponent<Image>();
                                        button->AddComponent<Button>();
                                        label = &place("Label", Vec2(0, 300));
                                        label->AddComponent<Text>().text = "Pull back anywhere";
                                    });
    const Screen& screen = *Screen::Of(engine);
    // The controls are laid out around the middle of the canvas, so adding the same offsets to the
    // screen's centre presses the middle of each. They are 200 wide and 300 from the centre, so
    // they do not overlap.
    const Vec2 centre(static_cast<float>(screen.width()) / 2, static_cast<float>(screen.height()) / 2);
    struct Case {
        const char* where;
        Vec2 press;
        bool fires;
    };
    const Case cases[] = {
        {"the stick", centre + Vec2(-300, 0), false},
        {"the button", centre + Vec2(300, 0), false},
        {"a text that takes no input", centre + Vec2(0, 300), true},
        {"the open view", centre + Vec2(0, -300), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        game.Play(1);
        Frames(1);
        RigidBody* body = game.rb.get();
        ASSERT_NE(body, nullptr);
        Press(c.press);
        // An accepted press is stored in startPos; a press that a control keeps leaves the old
        // value there.
        EXPECT_EQ(game.startPos == c.press, c.fires);
        // Pulling up shoots backwards, away from the targets at z = 5, so a fired bullet cannot
        // win the level during the loop.
        MoveTo(c.press + Vec2(0, 100));
        Release();
        EXPECT_EQ(!body->isKinematic, c.fires);
        // Ends this round so that the next case can call Play again and gets a fresh waiting
        // bullet.
        game.Reset();
    }
}

TEST_F(SlingshotTest, TheSameDotsServeAfterAResetAndANewPlay) {
    Sling& game = StartSling();
    game.Play(1);
    Press(Vec2(500, 500));
    MoveTo(Vec2(500, 450));
    Release();
    std::vector<const GameObject*> dots;
    // Addresses are kept because the child count alone would not show whether the dots had been
    // destroyed and made again.
    for (int i = 0; i < 10; ++i) dots.push_back(&Dot(i));
    game.Back();
    game.Play(2);
    Frames(1);
    Press(Vec2(500, 500));
    MoveTo(Vec2(520, 420));
    ASSERT_EQ(path->transform().childCount(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(&Dot(i), dots[static_cast<std::size_t>(i)]) << i;
}

TEST_F(SlingshotTest, NoDotsMeansNothingToDrawButTheShotStillGoes) {
    Sling& game = StartSling({1}, 0);
    game.Play(1);
    EXPECT_EQ(path->transform().childCount(), 0);
    EXPECT_NE(Pull(game, Vec2(500, 500), Vec2(500, 400)), nullptr);
}

TEST_F(SlingshotTest, ThePreviewFollowsTheFlightWhenItsSensitivityIsThePower) {
    Sling& game = StartSling({1});
    // Changed on the template before Play, so that the bullet made for the level falls as the
    // preview does.
    bulletTemplate->GetComponent<RigidBody>()->useGravity = true;
    path->transform().SetParent(&spawn->transform(), false);  // the path starts at the bullet
    // With equal factors the preview and the shot start with the same velocity: the pull of (-60,
    // -150) gives (3, 0, 15) for both.
    game.trajectorySensitivity = game.power;
    game.Play(1);
    Frames(1);
    Press(Vec2(800, 600));
    MoveTo(Vec2(740, 450));
    const Vec3 dotAt = Dot(2).transform().position();  // t = 0.4
    RigidBody* body = game.rb.get();
    Release();
    Frames(20);  // 20 physics steps of 0.02 s
    // The dot lies on the exact curve while the body moves in steps, so they differ a little. For
    // example, stepping the velocity first drops 9.81 x 0.02² x 210 = 0.824 in 20 steps, against
    // 0.785 on the curve.
    ExpectNear(body->transform().position(), dotAt, 0.06f);
}

TEST_F(SlingshotTest, PulledFruitsCountAndWin) {
    Sling& game = StartSling({1});
    // Equal power on both axes keeps the direction of the pull, and 0.1 raises the sideways limit
    // to 15, which this shot needs.
    game.power = Vec2(0.1f, 0.1f);
    game.Play(1);
    // The fruit is 5 ahead and 3 to the left of the camera: pull right and down.
    const Vec3 to = TargetAt(1, 0)->transform().position() - Vec3(0, 0, 0.5f);
    // From the spawn point the fruit is at (-3, 0, 4.5). That makes dx = 3 / 0.1 x 20 / 4.5, about
    // 133 and under the limit of 150, while dy = -200 is exactly at its limit. A larger dx would
    // be clamped and the shot would miss the line.
    const float dx = -to.x / 0.1f * 20 / to.z;  // a speed of 20 along the line
    const float dy = -20 / 0.1f;
    Pull(game, Vec2(800, 600), Vec2(800 + dx, 600 + dy));
    Fly();
    EXPECT_TRUE(TargetAt(1, 0)->GetComponent<ShooterFruit>()->hit);
    // The level holds a single target, so this one hit ends it.
    EXPECT_FALSE(game.isPlaying);
    EXPECT_TRUE(g.winCanvas->activeSelf());
}

}  // namespace
}  // namespace game
