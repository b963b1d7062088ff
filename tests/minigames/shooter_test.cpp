// The shooting games' shared base and targets: firing, reloading, counting each target
// once, sticking bullets, the counter, winning and playing again. Shots go through the
// fire button of the first-person game, which aims along the spawn point.

#include "minigames/shooting_fixture.hpp"

namespace game {
namespace {

using namespace engine;
using testing::ExpectNear;
using testing::Open;
using testing::ShootingTest;

using Fps = Open<FPSShooterManager>;

// Builds a range of fruit targets on the shared shooting fixture and drives it as a player would:
// play a level, aim the camera, press fire, step frames, then read the counter, the bullets and
// the target's state. StartFruits must come first, because the spawn point, camera and counter
// that the tests read belong to the range it sets up. A bullet under the spawn point is waiting
// and one without a parent has been fired, which is how the tests tell them apart.
class ShooterTest : public ShootingTest {
protected:
    // A first-person game with fruits; `triggerRadius` above 0 gives each a trigger volume.
    Fps& StartFruits(std::vector<int> targets, float triggerRadius = 0, bool stick = false) {
        // StartRange calls the lambda for the targets it makes; the two ints are ignored because
        // the fruits are all built alike. Each entry of `targets` is the number of fruits in one
        // level, so {4, 2} means four in level 1 and two in level 2.
        Fps& game = StartRange<Fps>(targets, [&](Scene& s, GameObject& o, int, int) {
            AddFruit(s, o, true, triggerRadius).stick = stick;
        });
        return game;
    }
    RigidBody* BodyOf(GameObject* o) { return o->GetComponent<RigidBody>(); }
};

TEST_F(ShooterTest, PlayPutsTheSpawnPointUnderTheCameraWithABulletWaiting) {
    Fps& game = StartFruits({2});
    EXPECT_FALSE(spawn->activeSelf()) << "hidden until a level is played";
    game.Play(1);
    ASSERT_EQ(spawn->transform().parent(), &camera->transform());
    ExpectNear(spawn->transform().localPosition(), Vec3(0, 0, 0.5f));
    EXPECT_TRUE(spawn->activeSelf());
    GameObject* waiting = game.bullet.get();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->transform().parent(), &spawn->transform());
    ASSERT_NE(game.rb.get(), nullptr);
    // A waiting bullet is kinematic so that physics leaves it in place until it is fired.
    EXPECT_TRUE(game.rb.get()->isKinematic);
    EXPECT_EQ(counter->text, "0 hit, 2 left of 2");

    // The waiting bullet rides with the camera.
    camera->transform().SetPosition(Vec3(1, 2, 3));
    Frames(1);
    // The spawn point sits 0.5 ahead of the camera, which still faces +z, so a camera at z = 3
    // puts the bullet at 3.5.
    ExpectNear(waiting->transform().position(), Vec3(1, 2, 3.5f));
}

TEST_F(ShooterTest, AHitFruitCountsFallsAndBursts) {
    Fps& game = StartFruits({2});
    game.Play(1);
    GameObject* fruit = TargetAt(1, 0);
    // Copied before the shot, because the hit sets the fruit falling and its transform no longer
    // tells where it hung.
    const Vec3 hanging = fruit->transform().position();
    ShootAt(game, *fruit);
    EXPECT_TRUE(fruit->GetComponent<ShooterFruit>()->hit);
    EXPECT_EQ(counter->text, "1 hit, 1 left of 2");
    EXPECT_FALSE(BodyOf(fruit)->isKinematic);
    EXPECT_EQ(Bursts(), 1);
    Fly(1);
    EXPECT_LT(fruit->transform().position().y, hanging.y - 1) << "gravity takes the fruit down";
    EXPECT_EQ(Bursts(), 0) << "the burst removes itself when done";
    EXPECT_FALSE(TargetAt(1, 1)->GetComponent<ShooterFruit>()->hit);
    EXPECT_TRUE(game.isPlaying);
}

TEST_F(ShooterTest, TheFallingFruitIsPushedAndSpunWithinTheSpreads) {
    Fps& game = StartFruits({1, 1});
    game.fallSpread = 2;
    game.rotateSpread = 3;
    game.Play(2);  // a level of one fruit wins on the hit, which must not matter here
    GameObject* fruit = TargetAt(2, 0);
    // Without gravity the velocity read below comes from the push and the knock alone.
    BodyOf(fruit)->useGravity = false;
    ShootAt(game, *fruit);
    RigidBody* body = BodyOf(fruit);
    ASSERT_TRUE(fruit->GetComponent<ShooterFruit>()->hit);
    const Vec3 v = body->velocity, w = body->angularVelocity;
    // The bullet's knock adds to the push; the push itself is level and within the spread.
    EXPECT_GT(glm::length(w), 0.0f);
    // The spin is bounded by rotateSpread, with a little room for rounding. The velocity gets only
    // a lower bound, since the knock in it is not limited by fallSpread.
    EXPECT_LE(glm::length(w), 3.0f + 1e-3f);
    EXPECT_GT(glm::length(Vec3(v.x, 0, v.z)), 0.0f);
}

TEST_F(ShooterTest, FireDuringTheReloadDelayDoesNothing) {
    Fps& game = StartFruits({2});
    game.newBulletDelay = 0.5f;
    game.Play(1);
    AimAt(Vec3(0, 10, 20));  // at nothing
    Frames(1);
    game.ShootButton();
    EXPECT_EQ(game.bullet.get(), nullptr);
    // A frame is 0.02 s, so the second press comes 0.1 s after the shot and the third at 0.3 s,
    // both inside the 0.5 s delay.
    Frames(5);
    game.ShootButton();
    Frames(10);
    game.ShootButton();
    EXPECT_EQ(Bullets(), 1) << "only the first shot flew";
    Frames(15);  // 0.6 s after the shot
    ASSERT_NE(game.bullet.get(), nullptr);
    EXPECT_EQ(game.bullet.get()->transform().parent(), &spawn->transform());
    // The fired bullet is still flying and the reloaded one now waits, which makes two.
    EXPECT_EQ(Bullets(), 2);
}

TEST_F(ShooterTest, FiringOutsideALevelDoesNothing) {
    Fps& game = StartFruits({1});
    game.ShootButton();
    // Fire is called directly as well, so the rule is checked beneath the button too and not just
    // in it.
    game.Fire(Vec3(0, 0, 10));
    Frames(5);
    EXPECT_EQ(Bullets(), 0);
}

TEST_F(ShooterTest, ABulletThatEntersTheTriggerThenCollidesCountsOnce) {
    Fps& game = StartFruits({2}, 1.0f);
    game.Play(1);
    AimAt(*TargetAt(1, 0));
    Frames(1);
    game.ShootButton();
    // The bullet's front reaches the trigger volume (radius 1) steps before the ball.
    GameObject* fired = nullptr;
    // The search runs right after the shot, while the fired bullet is the only one without a
    // parent.
    for (GameObject* b : engine.scene().FindAllWithTag("Bullet"))
        if (b->transform().parent() == nullptr) fired = b;
    ASSERT_NE(fired, nullptr);
    Fly();
    // The target remembers the bullet that last touched it. Trigger and ball are both touched by
    // this same bullet, yet the count goes up by one.
    EXPECT_EQ(TargetAt(1, 0)->GetComponent<ShooterFruit>()->lastCollider.get(), fired);
    EXPECT_EQ(game.count(), 1);
    EXPECT_EQ(counter->text, "1 hit, 1 left of 2");
}

TEST_F(ShooterTest, ACountedTargetHitAgainDoesNothingAndCatchesNoBullet) {
    Fps& game = StartFruits({2}, 0, true);
    game.Play(1);
    GameObject* fruit = TargetAt(1, 0);
    BodyOf(fruit)->useGravity = false;  // it stays in the line of fire
    ShootAt(game, *fruit);
    ASSERT_TRUE(fruit->GetComponent<ShooterFruit>()->hit);
    EXPECT_EQ(Bursts(), 2) << "the stuck bullet's burst and the fruit's";
    std::vector<GameObject*> stuck;
    // Being kinematic is not enough to pick out a stuck bullet, as the waiting one is kinematic
    // too; the missing parent separates them. A bullet still in flight has no parent but is not
    // kinematic.
    for (GameObject* b : engine.scene().FindAllWithTag("Bullet"))
        if (b->transform().parent() == nullptr && b->GetComponent<RigidBody>()->isKinematic) stuck.push_back(b);
    ASSERT_EQ(stuck.size(), 1u);

    // Stop the fruit where it was knocked to and shoot it again.
    BodyOf(fruit)->isKinematic = true;
    Frames(30);
    const int bursts = Bursts();
    // Taken before the shot, because firing empties game.bullet and a reload later fills it with
    // another bullet.
    Ref<GameObject> second = game.bullet;
    ShootAt(game, *fruit);
    EXPECT_EQ(game.count(), 1);
    EXPECT_EQ(counter->text, "1 hit, 1 left of 2");
    // At most, not equal: bursts remove themselves when done, so earlier ones may vanish while the
    // second bullet flies.
    EXPECT_LE(Bursts(), bursts) << "no new burst";
    ASSERT_NE(second.get(), nullptr);
    EXPECT_FALSE(second.get()->GetComponent<RigidBody>()->isKinematic) << "the second bullet did not stick";
}

TEST_F(ShooterTest, AStickingTargetHoldsTheBulletWhereItTouched) {
    Fps& game = StartFruits({2}, 0, true);
    game.Play(1);
    GameObject* fruit = TargetAt(1, 1);
    const Vec3 centre = fruit->transform().position();
    AimAt(*fruit);
    Frames(1);
    game.ShootButton();
    Fly();
    GameObject* stuck = nullptr;
    for (GameObject* b : engine.scene().FindAllWithTag("Bullet"))
        if (b->transform().parent() == nullptr) stuck = b;
    ASSERT_NE(stuck, nullptr);
    RigidBody* body = stuck->GetComponent<RigidBody>();
    EXPECT_TRUE(body->isKinematic);
    // On the ball's surface facing the camera, pointing into it.
    const Vec3 at = stuck->transform().position();
    // The tolerance accepts 0.35 to 0.65 from the centre. The dot product above 0.9 then allows
    // the bullet to point at most about 26 degrees away from the centre.
    EXPECT_NEAR(glm::length(at - centre), 0.5f, 0.15f);
    EXPECT_GT(glm::dot(stuck->transform().forward(), glm::normalize(centre - at)), 0.9f);
}

TEST_F(ShooterTest, OnlyBulletsCountAndOnlyForTheLevelBeingPlayed) {
    Fps& game = StartFruits({2});
    // A fruit of no level with a sticking target still catches a bullet.
    GameObject& stray = engine.scene().CreateObject("Stray");
    stray.transform().SetPosition(Vec3(0, -2, kTargetDistance));
    auto& strayFruit = AddFruit(engine.scene(), stray, true);
    strayFruit.stick = true;
    Frames(1);
    game.Play(1);
    ShootAt(game, stray);
    EXPECT_FALSE(strayFruit.hit);
    // Sticking does not depend on counting: the stray catches the bullet, but as the hit is not
    // counted its body stays kinematic.
    EXPECT_TRUE(BodyOf(&stray)->isKinematic) << "it does not fall";
    EXPECT_EQ(counter->text, "0 hit, 2 left of 2");
    int stuck = 0;
    for (GameObject* b : engine.scene().FindAllWithTag("Bullet")) stuck += b->GetComponent<RigidBody>()->isKinematic ? 1 : 0;
    EXPECT_EQ(stuck, 2) << "the stuck bullet and the waiting one";

    // Something that is not a bullet.
    GameObject& ball = engine.scene().CreateObject("Ball");
    ball.transform().SetPosition(Vec3(-3, 0, 3));
    // The ball has a collider and a moving body as a bullet does, but it is never given the Bullet
    // tag. With gravity off it flies straight along z.
    ball.AddComponent<SphereCollider>().radius = 0.1f;
    auto& thrown = ball.AddComponent<RigidBody>();
    thrown.useGravity = false;
    thrown.velocity = Vec3(0, 0, 10);
    Fly();
    EXPECT_FALSE(TargetAt(1, 0)->GetComponent<ShooterFruit>()->hit);
    EXPECT_EQ(game.count(), 0);
}

TEST_F(ShooterTest, WithNoLifetimeOneFiredBulletStaysAtATime) {
    Fps& game = StartFruits({1});
    // Zero means no timed removal. Instead each shot removes the bullet fired before it, which the
    // game keeps in prevBullet.
    game.bulletLifetime = 0;
    game.Play(1);
    std::vector<Ref<GameObject>> fired;
    for (int shot = 0; shot < 3; ++shot) {
        // The aim shifts sideways with each shot but stays high above the fruit, since a hit would
        // win this one-fruit level and end the shooting.
        AimAt(Vec3(static_cast<float>(shot), 10, 20));
        Frames(1);
        fired.push_back(game.bullet);
        game.ShootButton();
        EXPECT_EQ(game.prevBullet.get(), fired.back().get());
        Fly(0.3f);
        EXPECT_EQ(Bullets(), 2) << "the fired one and the next waiting, after shot " << shot;
    }
    // A Ref reads null once its object is destroyed, so the list shows which bullets are left:
    // just the last one fired.
    EXPECT_EQ(fired[0].get(), nullptr);
    EXPECT_EQ(fired[1].get(), nullptr);
    EXPECT_NE(fired[2].get(), nullptr);
}

TEST_F(ShooterTest, AFiredBulletGoesWhenItsLifetimeIsOver) {
    Fps& game = StartFruits({1});
    game.bulletLifetime = 0.3f;
    game.Play(1);
    AimAt(Vec3(0, 10, 20));
    Frames(1);
    Ref<GameObject> fired = game.bullet;
    game.ShootButton();
    // Ten frames are 0.2 s, short of the 0.3 s lifetime; ten more make 0.4 s, past it.
    Frames(10);
    EXPECT_NE(fired.get(), nullptr);
    Frames(10);
    EXPECT_EQ(fired.get(), nullptr);
}

TEST_F(ShooterTest, TheLastHitOfAFourTargetLevelWins) {
    Fps& game = StartFruits({4, 2});
    game.Play(1);
    for (int k = 0; k < 3; ++k) ShootAt(game, *TargetAt(1, k));
    EXPECT_EQ(counter->text, "3 hit, 1 left of 4");
    EXPECT_TRUE(game.isPlaying);
    ShootAt(game, *TargetAt(1, 3));
    EXPECT_EQ(counter->text, "4 hit, 0 left of 4");
    EXPECT_FALSE(game.isPlaying);
    EXPECT_TRUE(g.winCanvas->activeSelf());
    EXPECT_FALSE(g.gameCanvas->activeSelf());
    EXPECT_EQ(g.winText->text, "Proceed to level: 2");
    // The spawn point is back under the game, hidden, without a waiting bullet.
    EXPECT_EQ(spawn->transform().parent(), &g.object->transform());
    EXPECT_FALSE(spawn->activeSelf());
    ExpectNear(spawn->transform().localPosition(), Vec3(0, 0, 0.5f));
    EXPECT_EQ(game.bullet.get(), nullptr);
}

TEST_F(ShooterTest, AReloadDueWhenTheLevelEndsMakesNoBullet) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "reset");
        Fps& game = StartFruits({1});
        game.newBulletDelay = 0.5f;
        game.Play(1);
        if (won) ShootAt(game, *TargetAt(1, 0));
        else {
            AimAt(Vec3(0, 10, 20));
            Frames(1);
            // Reset follows the shot with no frame between, so the 0.5 s reload is certainly still
            // pending when the level ends.
            game.ShootButton();
            game.Reset();
        }
        ASSERT_FALSE(game.isPlaying);
        Fly(1);
        EXPECT_EQ(spawn->transform().childCount(), 0) << "no bullet waits under the put-away spawn point";
        game.Play(1);
        Frames(1);
        // Exactly one child: playing again makes its own waiting bullet, and the reload left from
        // the ended level must not add a second.
        EXPECT_EQ(spawn->transform().childCount(), 1);
    }
}

TEST_F(ShooterTest, AFallenFruitIsBackAndStillWhenTheLevelIsPlayedAgain) {
    Fps& game = StartFruits({1});
    game.Play(1);
    GameObject* fruit = TargetAt(1, 0);
    // The local position is compared because it is the place under the parent that playing again
    // must restore.
    const Vec3 place = fruit->transform().localPosition();
    ShootAt(game, *fruit);
    ASSERT_FALSE(game.isPlaying) << "won";
    Fly(1);
    ASSERT_GT(glm::length(fruit->transform().localPosition() - place), 1.0f);

    game.Play(1);
    EXPECT_FALSE(fruit->GetComponent<ShooterFruit>()->hit);
    EXPECT_TRUE(BodyOf(fruit)->isKinematic);
    // Time passes before the check so that speed or spin left over from the fall would show up as
    // drift.
    Fly(1);
    ExpectNear(fruit->transform().localPosition(), place);
    ExpectNear(fruit->transform().eulerAngles(), Vec3(0.0f));
    EXPECT_EQ(counter->text, "0 hit, 1 left of 1");
    ShootAt(game, *fruit);
    EXPECT_EQ(counter->text, "1 hit, 0 left of 1") << "and it counts again";
}

TEST_F(ShooterTest, ResetPutsTheGameAwayAndShowsEveryTarget) {
    Fps& game = StartFruits({1, 1});
    game.Play(1);
    // Playing a level hides the targets of the others, which is why the reset has to show them
    // again.
    EXPECT_FALSE(TargetAt(2, 0)->activeSelf());
    Ref<GameObject> waiting = game.bullet;
    game.Back();
    Frames(1);
    EXPECT_FALSE(game.isPlaying);
    EXPECT_EQ(waiting.get(), nullptr);
    EXPECT_FALSE(spawn->activeSelf());
    EXPECT_TRUE(TargetAt(1, 0)->activeSelf());
    EXPECT_TRUE(TargetAt(2, 0)->activeSelf());
    game.ShootButton();
    EXPECT_EQ(Bullets(), 0);
}

TEST_F(ShooterTest, AButtonShotAddsTheOffsetAndScatterAlongTheSpawnAxes) {
    struct Case {
        const char* name;
        Vec2 power, offset;
        float spread;
    };
    for (const Case& c : {Case{"straight", {0, 12}, {0, 0}, 0}, Case{"offset", {0.5f, 12}, {1, 2}, 0},
                          Case{"scattered", {0, 12}, {0, 0}, 1.5f}}) {
        SCOPED_TRACE(c.name);
        Fps& game = StartFruits({1});
        game.power = c.power;
        game.shootOffset = c.offset;
        game.spread = c.spread;
        game.Play(1);
        camera->transform().SetEulerAngles(Vec3(0, 90, 0));  // facing +x: right is -z
        Frames(1);
        // The body is fetched before firing, while game.rb still refers to the bullet about to
        // leave.
        RigidBody* body = game.rb.get();
        game.ShootButton();
        ASSERT_FALSE(body->isKinematic);
        // power.x and offset.x act along the spawn point's right, offset.y along its up and
        // power.y along its forward. Facing +x, the "offset" case gives 12 forward, 2 up and 0.5 +
        // 1 = 1.5 to the right, so (12, 2, -1.5). No frame runs between the shot and this check,
        // so gravity has not yet changed the velocity.
        const Vec3 aimed(c.power.y, c.offset.y, -(c.power.x + c.offset.x));
        EXPECT_LE(glm::length(body->velocity - aimed), c.spread + 1e-4f);
        if (c.spread == 0) ExpectNear(body->velocity, aimed);
        else EXPECT_GT(glm::length(body->velocity - aimed), 0.0f);
        EXPECT_EQ(body->gameObject().transform().parent(), nullptr) << "it leaves the spawn point";
    }
}

TEST_F(ShooterTest, AGameMissingItsBulletOrSpawnPointPlaysWithoutShots) {
    struct Case {
        const char* name;
        bool spawnPoint, bulletTemplate, body;
        bool error;
    };
    for (const Case& c : {Case{"no spawn point", false, true, true, false}, Case{"no template", true, false, true, false},
                          Case{"a template without a body", true, true, false, true}}) {
        SCOPED_TRACE(c.name);
        Fps& game = StartFruits({2});
        // The parts are taken away after the range is built but before Play, which is when the
        // spawn point is placed and the first bullet made.
        if (!c.spawnPoint) game.bulletSpawn = Ref<GameObject>();
        if (!c.bulletTemplate) game.bulletTemplate = Ref<GameObject>();
        if (!c.body) {
            GameObject& bare = engine.scene().CreateTemplateObject("Bare");
            bare.SetTag("Bullet");
            bare.AddComponent<SphereCollider>().radius = 0.1f;
            engine.scene().AddTemplate("Bare", bare);
            game.bulletTemplate = bare.ref();
        }
        // Drops messages logged during setup and earlier cases, so those read below come from this
        // case's play and shot.
        engine.log().ClearCaptured();
        game.Play(1);
        EXPECT_TRUE(game.isPlaying);
        EXPECT_EQ(counter->text, "0 hit, 2 left of 2");
        game.ShootButton();
        Fly();
        EXPECT_EQ(game.count(), 0);
        const std::vector<std::string> errors = Errors();
        if (c.error) {
            ASSERT_FALSE(errors.empty());
            for (const auto& e : errors)  // one for each bullet made
                EXPECT_NE(e.find("object 'Range': the bullet template has no RigidBody to fire"), std::string::npos) << e;
        } else {
            // The streamed text is evaluated only when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(errors.empty()) << errors.front();
        }
    }
}

TEST_F(ShooterTest, AShotPlaysTheGamesSound) {
    Fps& game = StartFruits({1});
    auto& sound = g.object->AddComponent<AudioSource>();
    // Otherwise the source could start by itself and the check before the shot would not hold.
    sound.playOnAwake = false;
    game.Play(1);
    Frames(1);
    EXPECT_FALSE(sound.isPlaying());
    game.ShootButton();
    EXPECT_TRUE(sound.isPlaying());
}

}  // namespace
}  // namespace game
