// The games aimed by looking: the first-person shooter's turning bullet, and the letter
// game that counts letters only in the order of the word.

#include "minigames/shooting_fixture.hpp"

namespace game {
namespace {

using namespace engine;
using testing::ExpectNear;
using testing::Open;
using testing::ShootingTest;

using Fps = Open<FPSShooterManager>;
using Letters = Open<AlphabetManager>;

// Tests the bullet that turns while it waits to be shot. StartFps builds the range and sets the
// turn speed, Play begins a turn, and the tests then step frames and compare the waiting bullet's
// rotation between them.
class FpsShooterTest : public ShootingTest {
protected:
    // One level of two targets. rotSpeed is in degrees a frame and is set through StartRange's
    // last callback, so it is in place before a test calls Play, which takes it over as
    // game.speed.
    Fps& StartFps(float rotSpeed) {
        return StartRange<Fps>(
            {2}, [&](Scene& s, GameObject& o, int, int) { AddFruit(s, o, true); },
            [&](Scene&, Fps& game) { game.rotSpeed = rotSpeed; });
    }
};

// Both ends of the turn begin at the bullet's own rotation with t at 0, so the first frame has no
// jump to make.
TEST_F(FpsShooterTest, PlayStartsTheTurnFromTheBulletsOwnRotation) {
    Fps& game = StartFps(3);
    camera->transform().SetEulerAngles(Vec3(0, 40, 0));
    game.Play(1);
    const Quat own = game.bullet.get()->transform().rotation();
    EXPECT_FLOAT_EQ(Angle(game.initBulletRot, own), 0);
    EXPECT_FLOAT_EQ(Angle(game.finalBulletRot, own), 0);
    EXPECT_FLOAT_EQ(game.speed, 3);
    EXPECT_FLOAT_EQ(game.t, 0);
}

TEST_F(FpsShooterTest, WithNoSpeedTheWaitingBulletDoesNotTurn) {
    Fps& game = StartFps(0);
    game.Play(1);
    // The plain pointer is held over 60 frames, which works because nothing is shot and the
    // waiting bullet is not replaced.
    const GameObject* waiting = game.bullet.get();
    const Quat start = waiting->transform().rotation();
    Frames(60);
    EXPECT_FLOAT_EQ(Angle(waiting->transform().rotation(), start), 0);
}

TEST_F(FpsShooterTest, TheWaitingBulletTurnsItsSpeedEachFrameAcrossShots) {
    Fps& game = StartFps(2);
    // With no delay the next bullet is already waiting two frames after the shot, where the end of
    // the test looks for it.
    game.newBulletDelay = 0;
    game.Play(1);
    Frames(2);  // the first turn has been chosen
    Quat before = game.bullet.get()->transform().rotation();
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1);
        const Quat now = game.bullet.get()->transform().rotation();
        const float step = Angle(before, now);
        // Each frame covers rotSpeed degrees, except the one that starts a new turn.
        if (game.t > game.speed * 1.5f) {
            // With rotSpeed 2 the guard is t > 3, so a frame whose turn has barely begun is passed
            // over instead of failing the check.
            EXPECT_NEAR(step, 2, 0.05f) << frame;
        }
        // Moves on even when the check was passed over, so the next step is again measured across
        // a single frame.
        before = now;
    }
    // A new bullet takes the turn up where the last one left it.
    AimAt(Vec3(0, 20, 20));
    Frames(1);
    const Quat last = game.bullet.get()->transform().rotation();
    game.ShootButton();
    Frames(2);
    ASSERT_NE(game.bullet.get(), nullptr);
    // Two frames run after the shot, at 2 degrees each. The limit of 6.5 allows three such steps
    // and half a degree of slack, too little for a bullet that started from an unrelated rotation.
    EXPECT_LT(Angle(game.bullet.get()->transform().rotation(), last), 2 * 3 + 0.5f);
    // The shot followed the spawn point, not the turned bullet.
    for (GameObject* b : engine.scene().FindAllWithTag("Bullet"))
        if (b != game.bullet.get()) {
            // A dot product of unit vectors above 0.999 means the two directions are within about
            // 2.6 degrees.
            EXPECT_GT(glm::dot(glm::normalize(b->GetComponent<RigidBody>()->velocity), spawn->transform().forward()), 0.999f);
        }
}

class LettersTest : public ShootingTest {
protected:
    // One level per word; each letter a board five ahead, in the word's order from left.
    Letters& StartWords(std::vector<std::u16string> words) {
        // The counts give StartRange one board for each UTF-16 unit of each word.
        std::vector<int> counts;
        for (const auto& w : words) counts.push_back(static_cast<int>(w.size()));
        Letters& game = StartRange<Letters>(counts, [&](Scene&, GameObject& o, int level, int k) {
            // StartRange counts levels from 0 here, while TargetAt and Play count from 1. `words`
            // is captured by reference, so this must run before StartWords returns.
            AddLetter(o, words[static_cast<std::size_t>(level)][static_cast<std::size_t>(k)]);
        });
        // Set before any Play, so the counter shows the last letter and the word so far: "|" at
        // the start, "A|CA" after two letters of CAT.
        game.displayString = "{char}|{word}";
        return game;
    }
    Alphabet& LetterAt(int level, int k) const { return *TargetAt(level, k)->GetComponent<Alphabet>(); }
};

TEST_F(LettersTest, CatSpelledOnlyInOrder) {
    Letters& game = StartWords({u"CAT"});
    game.Play(1);
    EXPECT_EQ(counter->text, "|");
    ShootAt(game, *TargetAt(1, 1));  // A before C
    EXPECT_EQ(counter->text, "|");
    EXPECT_FALSE(LetterAt(1, 1).hit) << "it can be shot again";
    EXPECT_EQ(game.index, 0);
    EXPECT_EQ(game.count(), 0);

    const char* shown[] = {"C|C", "A|CA", "T|CAT"};
    for (int k = 0; k < 3; ++k) {
        // Checked before each shot, so the level must still be running until the third letter, T,
        // ends it.
        EXPECT_TRUE(game.isPlaying) << k;
        ShootAt(game, *TargetAt(1, k));
        EXPECT_EQ(counter->text, shown[k]);
        EXPECT_TRUE(LetterAt(1, k).hit) << k;
    }
    EXPECT_EQ(game.word, "CAT");
    EXPECT_EQ(game.lastChar, "T");
    EXPECT_FALSE(game.isPlaying);
    EXPECT_TRUE(g.winCanvas->activeSelf());
}

TEST_F(LettersTest, EitherOOfBookCountsAtEitherPlace) {
    for (int firstO : {1, 2}) {
        SCOPED_TRACE(firstO);
        Letters& game = StartWords({u"BOOK"});
        game.Play(1);
        // Shoots the boards in the order 0, 1, 2, 3 and then 0, 2, 1, 3: a letter is matched by
        // its character, not by its board.
        for (int k : {0, firstO, 3 - firstO, 3}) ShootAt(game, *TargetAt(1, k));
        EXPECT_EQ(game.word, "BOOK");
        EXPECT_FALSE(game.isPlaying);
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(LetterAt(1, k).hit) << k;
    }
}

TEST_F(LettersTest, ACountedLetterHitAgainDoesNothing) {
    Letters& game = StartWords({u"SUN"});
    game.Play(1);
    ShootAt(game, *TargetAt(1, 0));
    ShootAt(game, *TargetAt(1, 0));
    EXPECT_EQ(game.word, "S");
    EXPECT_EQ(game.index, 1);
    EXPECT_EQ(counter->text, "S|S");
}

TEST_F(LettersTest, AnOutOfOrderLetterStillCatchesTheBullet) {
    Letters& game = StartWords({u"SUN"});
    game.Play(1);
    // Read before the shot, so that just this shot's burst is counted.
    const int bursts = Bursts();
    ShootAt(game, *TargetAt(1, 2));
    EXPECT_EQ(Bursts(), bursts + 1) << "where the bullet stuck";
    int stuck = 0;
    for (GameObject* b : engine.scene().FindAllWithTag("Bullet"))
        stuck += b->transform().parent() == nullptr && b->GetComponent<RigidBody>()->isKinematic ? 1 : 0;
    // A stuck bullet has no parent and a kinematic body. Exactly one may match, so any other
    // bullet in the scene must fail one of the two conditions.
    EXPECT_EQ(stuck, 1);
    EXPECT_EQ(game.word, "");
}

TEST_F(LettersTest, ReplayStartsWithAnEmptyLetterAndWord) {
    Letters& game = StartWords({u"CAT", u"SUN"});
    game.Play(1);
    ShootAt(game, *TargetAt(1, 0));
    ASSERT_EQ(counter->text, "C|C");
    // Playing the level again without finishing it must clear the index, the text and the hit
    // flags, or the C could not count a second time.
    game.Play(1);
    EXPECT_EQ(counter->text, "|");
    EXPECT_EQ(game.index, 0);
    EXPECT_FALSE(LetterAt(1, 0).hit);
    ShootAt(game, *TargetAt(1, 0));
    EXPECT_EQ(counter->text, "C|C");
}

TEST_F(LettersTest, LettersOfAnotherLevelAndHitsOutsideALevelAreRefused) {
    // Both levels spell CAT, so the C of level 1 would fit the word of level 2, and its level is
    // the one reason left to refuse it.
    Letters& game = StartWords({u"CAT", u"CAT"});
    EXPECT_FALSE(game.Collect(TargetAt(1, 0), true)) << "nothing is played";
    game.Play(2);
    EXPECT_FALSE(game.Collect(TargetAt(1, 0), true));
    EXPECT_EQ(game.word, "");
    EXPECT_TRUE(game.Collect(TargetAt(2, 0), false)) << "checks without counting, but takes the letter";
    EXPECT_EQ(game.count(), 0);
    EXPECT_EQ(game.word, "C");
}

}  // namespace
}  // namespace game
