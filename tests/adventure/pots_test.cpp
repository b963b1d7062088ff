// Stones and butter pots: throwing from the hand along the camera, pots pinned until
// knocked, scoring once, hiding ten seconds after a knock, the counts, the restart and
// the win canvas.

#include "adventure/collision_detect.hpp"
#include "adventure/hit_object.hpp"
#include "adventure/level_manager.hpp"
#include "adventure/power_up_flags.hpp"
#include "adventure/score_counter.hpp"
#include "adventure/score_text.hpp"
#include "adventure/stone_throw.hpp"
#include "adventure_fixture.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/ui/button.hpp"

namespace game::adventure_test {
namespace {

// Handles to the parts of one pot that the tests inspect, so they need not search the scene for
// them.
struct PotParts {
    GameObject* pot = nullptr;
    HitObject* hit = nullptr;
    RigidBody* rb = nullptr;
    MeshRenderer* mesh = nullptr;
    MeshRenderer* lid = nullptr;
};

// Holds the pots, the stone template and the counter with its HUD texts. Stones are sent by
// setting their velocity directly, so these tests need no thrower; StoneThrowTest adds one.
class PotsTest : public AdventureTest {
protected:
    // A pot standing on the ground: body, solid collider, a trigger child, a lid child.
    static PotParts MakePot(Scene& s, const std::string& name, Vec3 at, int points) {
        PotParts p;
        p.pot = &Object(s, name, at);
        p.pot->SetTag("Target");
        p.mesh = &p.pot->AddComponent<MeshRenderer>();
        p.mesh->mesh = MeshSource::Primitive(PrimitiveMesh::Cylinder);
        p.pot->AddComponent<CapsuleCollider>().radius = 0.4f;
        p.rb = &p.pot->AddComponent<RigidBody>();
        // A standing pot is kinematic, so contacts cannot push it. A knock turns this off, and the
        // tests use the flag to tell the two states apart.
        p.rb->isKinematic = true;
        p.hit = &p.pot->AddComponent<HitObject>();
        p.hit->Score = points;
        GameObject& lid = Object(s, "Lid", at + Vec3(0, 1, 0), &p.pot->transform());
        p.lid = &lid.AddComponent<MeshRenderer>();
        Object(s, "Bare child", at, &p.pot->transform());  // no renderer: skipped
        GameObject& reach = Object(s, "Reach", at, &p.pot->transform());
        auto& trigger = reach.AddComponent<SphereCollider>();
        trigger.isTrigger = true;
        // The trigger reaches 0.8, twice the radius of the solid collider, so a stone enters it
        // before it touches the pot itself. One throw can therefore meet the pot more than once.
        trigger.radius = 0.8f;
        return p;
    }

    // A stone template: solid sphere with a body; the tag and CollisionDetect as asked.
    static GameObject& StoneTemplate(Scene& s, bool tagged = true, bool knocks = true) {
        // Made as a template and not as an object in play; Throw and the thrower make their stones
        // from it.
        GameObject& t = s.CreateTemplateObject("Stone");
        if (tagged) t.SetTag("Stone");
        t.AddComponent<SphereCollider>().radius = 0.15f;
        t.AddComponent<RigidBody>().mass = 0.1f;
        if (knocks) t.AddComponent<CollisionDetect>();
        s.AddTemplate("Stone", t);
        return t;
    }

    // The pots stand 3 units apart along x at z = 5 and are worth 10, 20 and 30, so a score tells
    // which pot was hit. The last two flags make stones that cannot score or cannot knock.
    void Build(int pots = 3, int finalScore = 3, bool tagged = true, bool knocks = true) {
        Start([&](Scene& s) {
            Ground(s);
            camera = &MainCamera(s, Vec3(0, 1.5f, -4));
            GameObject& canvas = UiCanvas(s);
            maxText = &Element(s, canvas, "Pots", Vec2(100, 1000), Vec2(100, 60)).AddComponent<Text>();
            collectedText = &Element(s, canvas, "Collected", Vec2(250, 1000), Vec2(100, 60)).AddComponent<Text>();
            GameObject& score = Element(s, canvas, "Score", Vec2(400, 1000), Vec2(100, 60));
            scoreText = &score.AddComponent<Text>();
            score.AddComponent<ScoreText>();  // finds the counter and its own text
            back = &Element(s, canvas, "Back", Vec2(1800, 1000), Vec2(120, 80)).AddComponent<Button>();
            win = &Object(s, "Win canvas");
            // Starts hidden, so finding it active later means that the level was won.
            win->SetActive(false);
            GameObject& controller = Object(s, "Controller");
            controller.SetTag("GameController");
            counter = &controller.AddComponent<ScoreCounter>();
            counter->maxPots = maxText->refAs<Text>();
            counter->collectedPotsText = collectedText->refAs<Text>();
            counter->FinalScore = finalScore;
            level = &controller.AddComponent<LevelManager>();
            level->WinCanvas = win->ref();
            level->BackButton = back->refAs<Button>();
            music = &controller.AddComponent<AudioSource>();
            level->GameAudio = music->refAs<AudioSource>();
            // Build adds to this list without emptying it, so a test that builds a second time has
            // to clear pots first, or it would reach into the old scene.
            for (int i = 0; i < pots; ++i)
                this->pots.push_back(MakePot(s, "Pot " + std::to_string(i + 1), Vec3(3.0f * i, 1, 5), 10 * (i + 1)));
            stone = &StoneTemplate(s, tagged, knocks);
        });
        Frames(1);
    }

    // A stone sent from `from` toward the pot's middle at 12 units a second.
    GameObject& Throw(const PotParts& p, Vec3 from) {
        Vec3 to = p.pot->transform().position();
        GameObject* s = Instantiate(*stone, from, QuatIdentity());
        auto* rb = s->GetComponent<RigidBody>();
        rb->useGravity = false;
        rb->velocity = glm::normalize(to - from) * 12.0f;
        return *s;
    }

    GameObject* camera = nullptr;
    Text* maxText = nullptr;
    Text* collectedText = nullptr;
    Text* scoreText = nullptr;
    Button* back = nullptr;
    GameObject* win = nullptr;
    ScoreCounter* counter = nullptr;
    LevelManager* level = nullptr;
    AudioSource* music = nullptr;
    std::vector<PotParts> pots;
    GameObject* stone = nullptr;
};

// Three pots against a target of 5 show that the first text counts the pots present and not the
// number needed to win.
TEST_F(PotsTest, TheCounterListsThePotsAndTheHudShowsTheCounts) {
    Build(3, 5);
    EXPECT_EQ(counter->count, 3);
    EXPECT_EQ(counter->butterPots.size(), 3u);
    EXPECT_EQ(maxText->text, "3");
    EXPECT_EQ(collectedText->text, "0");
    EXPECT_EQ(scoreText->text, "0");
    EXPECT_TRUE(music->loop);
    for (const PotParts& p : pots) EXPECT_EQ(p.hit->score.get(), counter);
}

// A level without pots must still write a number and not leave the text untouched.
TEST_F(PotsTest, WithNoPotsTheHudShowsZero) {
    Build(0, 5);
    EXPECT_EQ(maxText->text, "0");
}

// While it stands, the pot is put back to its start pose at every step, rotation included. Moving
// a pot on purpose therefore lasts only once it has been knocked.
TEST_F(PotsTest, AStandingPotIsHeldAtItsStartPose) {
    Build(1, 5, true, false);
    const Vec3 start = pots[0].pot->transform().position();
    EXPECT_EQ(pots[0].hit->StartPos, start);
    // Something shoves it; the next step puts it back.
    pots[0].pot->transform().SetPositionAndRotation(start + Vec3(1, 0, 0), Euler(0, 40, 0));
    Frames(1);
    EXPECT_EQ(pots[0].pot->transform().position(), start);
    EXPECT_NEAR(pots[0].pot->transform().eulerAngles().y, 0, 1e-3f);
    EXPECT_TRUE(pots[0].rb->isKinematic);
    EXPECT_FALSE(pots[0].rb->useGravity);
}

// The second pot is worth 20, which separates the score from the two counts that go up by 1.
// ScoreUpdated marks a pot as counted, and later hits must leave all three numbers alone.
TEST_F(PotsTest, AStoneScoresOnceEvenWhenItReachesThePotTwice) {
    Build(2, 5);
    PowerUpFlags& flags = PowerUpFlags::Of(engine);
    Throw(pots[1], Vec3(3, 1, 1));
    Seconds(0.5f);
    EXPECT_TRUE(pots[1].hit->ScoreUpdated);
    EXPECT_EQ(counter->CollectedPots, 1);
    EXPECT_EQ(counter->Score, 20);
    EXPECT_EQ(flags.activationScore, 1);
    EXPECT_EQ(collectedText->text, "1");
    EXPECT_EQ(scoreText->text, "20");
    // Another stone into the same (knocked) pot, and the first one's way back.
    Throw(pots[1], pots[1].pot->transform().position() + Vec3(0, 0, -3));
    Seconds(0.5f);
    EXPECT_EQ(counter->CollectedPots, 1);
    EXPECT_EQ(counter->Score, 20);
    EXPECT_EQ(flags.activationScore, 1);
    EXPECT_FALSE(pots[0].hit->ScoreUpdated);
}

// Both throws start 4 units from the pot, one flying toward +z and the other toward -z. The pot
// has to move toward +z in both, so the knock does not follow the stone's direction.
TEST_F(PotsTest, AKnockedPotTumblesAlongZAndIsHiddenTenSecondsLater) {
    for (float fromZ : {1.0f, 9.0f}) {  // from in front and from behind
        SCOPED_TRACE(fromZ);
        pots.clear();
        Build(1, 5);
        const Vec3 start = pots[0].pot->transform().position();
        Throw(pots[0], Vec3(0, 1, fromZ));
        // The surfaces meet after 4 - 0.4 - 0.15 = 3.45 units, which take 0.29 s at 12 a second,
        // so the knock falls just inside this wait.
        Seconds(0.3f);
        EXPECT_TRUE(pots[0].hit->collided);
        EXPECT_FALSE(pots[0].rb->isKinematic);
        EXPECT_TRUE(pots[0].rb->useGravity);
        Seconds(1);
        EXPECT_GT(pots[0].pot->transform().position().z, start.z + 0.5f) << "knocked along +z whatever the throw";
        // 9.3 s have now passed since the throw, about 9 since the knock, so the pot is still
        // drawn. The next 1.2 s take it past the ten.
        Seconds(8);
        EXPECT_TRUE(pots[0].mesh->enabled);
        Seconds(1.2f);
        EXPECT_FALSE(pots[0].mesh->enabled);
        // The lid is a separate child renderer, so hiding has to reach the children as well.
        EXPECT_FALSE(pots[0].lid->enabled);
        // Its body and trigger stay.
        EXPECT_TRUE(pots[0].pot->activeSelf());
        EXPECT_TRUE(pots[0].rb->isActiveAndEnabled());
    }
}

TEST_F(PotsTest, AProjectileGoes1point5SecondsAfterItsFirstFrame) {
    Build(1, 5);
    // The start is √(20² + 15²) = 25 units from the pot, and 1.5 s at 12 a second cover just 18.
    // The stone is gone before it could arrive.
    GameObject& s = Throw(pots[0], Vec3(20, 1, 20));  // misses
    // A Ref turns false once its object is destroyed, so it can be tested afterwards, when a plain
    // reference would dangle.
    Ref<GameObject> thrown = s.ref();
    Seconds(1.4f);
    EXPECT_TRUE(thrown);
    Seconds(0.2f);
    EXPECT_FALSE(thrown);
}

// Scoring depends on the stone's tag and knocking on its CollisionDetect. Each half of the test
// leaves one of them out and expects the other effect alone.
TEST_F(PotsTest, ScoringAndKnockingAreIndependent) {
    // A "Stone" without CollisionDetect scores, and the pot stays pinned.
    Build(1, 5, true, false);
    const Vec3 start = pots[0].pot->transform().position();
    Throw(pots[0], Vec3(0, 1, 1));
    Seconds(1);
    EXPECT_EQ(counter->CollectedPots, 1);
    EXPECT_FALSE(pots[0].hit->collided);
    EXPECT_EQ(pots[0].pot->transform().position(), start);

    // A projectile with CollisionDetect but no tag knocks it without scoring.
    pots.clear();
    Build(1, 5, false, true);
    Throw(pots[0], Vec3(0, 1, 1));
    Seconds(1);
    EXPECT_EQ(counter->CollectedPots, 0);
    EXPECT_TRUE(pots[0].hit->collided);
    EXPECT_GT(pots[0].pot->transform().position().z, 5.5f);
}

// With the flag raised, a hit still adds to the score and the collected count, but the count
// toward the next star stays at 0.
TEST_F(PotsTest, PotsBrokenDuringAFlightDoNotCountTowardTheStar) {
    Build(2, 5);
    PowerUpFlags& flags = PowerUpFlags::Of(engine);
    flags.activated = true;
    Throw(pots[0], Vec3(0, 1, 1));
    Seconds(0.5f);
    EXPECT_EQ(counter->CollectedPots, 1);
    EXPECT_EQ(counter->Score, 10);
    EXPECT_EQ(flags.activationScore, 0);
}

// Both values are changed before the second Build and have to return to their defaults with the
// new scene. The flags are fetched again after it, and the earlier reference is not reused.
TEST_F(PotsTest, TheSharedFlagsStartAfreshWithEachScene) {
    Build(1, 5);
    PowerUpFlags& flags = PowerUpFlags::Of(engine);
    flags.activated = true;
    flags.activationScore = 4;
    pots.clear();
    Build(1, 5);
    EXPECT_FALSE(PowerUpFlags::Of(engine).activated);
    EXPECT_EQ(PowerUpFlags::Of(engine).activationScore, 0);
}

TEST_F(PotsTest, ParticlesBurstAtThePotWhenItScores) {
    Build(1, 5);
    GameObject& burst = scene().CreateTemplateObject("Burst");
    burst.AddComponent<MeshRenderer>();
    pots[0].hit->particles = burst.ref();
    Throw(pots[0], Vec3(0, 1, 1));
    Seconds(0.3f);
    GameObject* made = scene().Find("Burst");
    ASSERT_NE(made, nullptr);
    // The template was never placed at the pot, so this position shows that a copy was made there.
    // It uses StartPos because the knocked pot may already have moved.
    EXPECT_EQ(made->transform().position(), pots[0].hit->StartPos);
}

// Follows a pot through knock, reset and second knock. Scores add up across the restart, 10 and
// then 20, while the collected count starts again.
TEST_F(PotsTest, RestartingPutsThePotsBackAndCountsFromZero) {
    Build(2, 5);
    Throw(pots[0], Vec3(0, 1, 1));
    Seconds(2);
    ASSERT_TRUE(pots[0].hit->collided);
    // The HUD's restart: each pot's ResetGame and cleared score flag, the count to 0.
    for (const PotParts& p : pots) {
        p.hit->ResetGame();
        // ResetGame does not stand in for this: the score flag is cleared separately, and a pot
        // that kept it would not score again.
        p.hit->ScoreUpdated = false;
    }
    counter->CollectedPots = 0;
    Frames(1);
    EXPECT_EQ(pots[0].pot->transform().position(), pots[0].hit->StartPos);
    EXPECT_FALSE(pots[0].hit->collided);
    EXPECT_TRUE(pots[0].rb->isKinematic) << "standing again";
    EXPECT_EQ(collectedText->text, "0");
    EXPECT_EQ(counter->Score, 10) << "the score is kept";
    Throw(pots[0], Vec3(0, 1, 1));
    Seconds(0.5f);
    EXPECT_EQ(counter->CollectedPots, 1) << "it scores again";
    EXPECT_EQ(counter->Score, 20);
    // The first knock's hiding, due ten seconds after it, no longer applies to the pot
    // put back (nor to the second knock, which hides it ten seconds after itself).
    Seconds(8.5f);
    // About 11 s after the first throw. The first knock's hiding, due at about 10.3 s, would have
    // shown by now if the reset had not cancelled it.
    EXPECT_TRUE(pots[0].mesh->enabled);
    // The second knock came at about 2.3 s, so its own hiding is due at about 12.3 s, inside this
    // wait.
    Seconds(2);
    EXPECT_FALSE(pots[0].mesh->enabled);
    // A pot hidden and put back is drawn again.
    pots[1].hit->DisableMesh();
    EXPECT_FALSE(pots[1].lid->enabled);
    pots[1].hit->ResetGame();
    EXPECT_TRUE(pots[1].mesh->enabled);
    EXPECT_TRUE(pots[1].lid->enabled);
}

// The first pot leaves the count one short of the target of 2. The second reaches it, which opens
// the canvas and takes the score of 30 back to 0.
TEST_F(PotsTest, TheWinCanvasOpensAtTheTargetAndStaysOpen) {
    Build(3, 2);
    Throw(pots[0], Vec3(0, 1, 1));
    Seconds(0.5f);
    EXPECT_FALSE(win->activeSelf());
    EXPECT_EQ(counter->Score, 10);
    Throw(pots[1], Vec3(3, 1, 1));
    Seconds(0.5f);
    EXPECT_TRUE(win->activeSelf());
    EXPECT_EQ(counter->Score, 0) << "completing the level spends the score";
    EXPECT_EQ(scoreText->text, "0");
    // Past the target nothing closes it, and the score is no longer zeroed.
    Throw(pots[2], Vec3(6, 1, 1));
    Seconds(0.5f);
    EXPECT_EQ(counter->CollectedPots, 3);
    EXPECT_TRUE(win->activeSelf());
    // The third pot's 30 points remain because the count is now 3 and no longer equal to the
    // target. If the score were cleared for every count from 2 upward, it would read 0 here.
    EXPECT_EQ(counter->Score, 30);
    EXPECT_EQ(scoreText->text, "30");
}

// Zero collected already equals a target of zero, so the canvas opens in the first frame without a
// hit.
TEST_F(PotsTest, WithATargetOfZeroTheLevelIsWonAtOnce) {
    Build(3, 0);
    EXPECT_TRUE(win->activeSelf());
}

// Nothing in Build connects the button to an action, so the LevelManager must have attached its
// own to the BackButton it was given.
TEST_F(PotsTest, TheBackButtonLoadsTheSceneList) {
    Build(1, 5);
    back->Press();
    Frames(1);
    EXPECT_EQ(engine.scene().name(), "SceneSelection");
}

// Adds a player with a hand and a StoneThrow to the running pot scene, and tests the throw from
// the hand instead of a velocity set by the test.
class StoneThrowTest : public PotsTest {
protected:
    void BuildThrower(Vec3 cameraAngles) {
        Build(1, 5);
        camera->transform().SetEulerAngles(cameraAngles);
        player = &Object(scene(), "Player", Vec3(0, 1, 0));
        // Turned well away from the camera, so a later match with the camera's yaw proves that the
        // throw turned the character.
        player->transform().SetEulerAngles(Vec3(0, 120, 0));
        auto& a = player->AddComponent<Animator>();
        a.parameters.push_back({"Shoot", AnimatorParameterType::Trigger});
        hand = &Object(scene(), "Hand", Vec3(0.4f, 1.5f, 0.2f), &player->transform());
        thrower = &player->AddComponent<StoneThrow>();
        thrower->InstanceBall = stone->ref();
        thrower->Hand = hand->ref();
        thrower->throwForce = 6;
        // Gives the thrower a frame to find the camera and the Animator, neither of which is
        // assigned above.
        Frames(1);
    }
    GameObject* player = nullptr;
    GameObject* hand = nullptr;
    StoneThrow* thrower = nullptr;
};

// The throw has two stages. CreateBall turns the character and puts a stone in its hand; a frame
// later the stone is detached and pushed off. Instaniated is true just between the two.
TEST_F(StoneThrowTest, AStoneLeavesTheHandAlongTheCameraOneFrameLater) {
    BuildThrower(Vec3(10, 30, 0));
    EXPECT_EQ(thrower->cameraT.get(), camera);
    EXPECT_NE(thrower->anim.get(), nullptr);
    thrower->CreateBall();
    GameObject* made = thrower->NewBall.get();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(thrower->Instaniated);
    EXPECT_EQ(made->transform().parent(), &hand->transform());
    // The hand is a child of the player and swings round with it, so the stone has to match where
    // the hand is after the turn.
    EXPECT_NEAR(glm::length(made->transform().position() - hand->transform().position()), 0, 1e-5f);
    EXPECT_TRUE(thrower->anim.get()->GetBool("Shoot"));
    // The character faces along the camera, levelled.
    EXPECT_NEAR(player->transform().eulerAngles().y, 30, 1e-3f);
    EXPECT_NEAR(player->transform().up().y, 1, 1e-5f);

    Frames(1);
    EXPECT_FALSE(thrower->Instaniated);
    EXPECT_EQ(made->transform().parent(), nullptr);
    // The force acts as an impulse on the stone's mass: 6 / 0.1 = 60 units a second. It follows
    // the camera's full direction, pitch included, unlike the character's turn.
    const Vec3 expected = camera->transform().forward() * (6 / 0.1f);
    EXPECT_NEAR(glm::length(thrower->Cur_Ball.get()->velocity - expected), 0, 0.5f);
}

// Levelling a view that points straight down leaves no horizontal direction to face. The character
// started at a yaw of 120 and has to end at the identity rotation.
TEST_F(StoneThrowTest, ACameraLookingStraightDownLeavesTheCharacterUnturned) {
    BuildThrower(Vec3(90, 0, 0));
    thrower->CreateBall();
    EXPECT_NEAR(Angle(player->transform().rotation(), QuatIdentity()), 0, 1e-3f);
}

TEST_F(StoneThrowTest, AnUnreleasedStoneIsTakenAwayThreeSecondsOnByTheThrower) {
    BuildThrower(Vec3(0.0f));
    // CollisionDetect removes a stone 1.5 s after its first frame, which would hide the thrower's
    // own limit of 3 s. It is turned off on the template so that the copy starts without it.
    stone->GetComponent<CollisionDetect>()->enabled = false;  // only the thrower's removal
    thrower->CreateBall();
    Ref<GameObject> made = thrower->NewBall;
    // Cancels the release that would follow a frame later. The stone must still disappear, so its
    // removal cannot depend on the thrower's routines.
    thrower->StopAllRoutines();  // never released
    Seconds(2.9f);
    EXPECT_TRUE(made);
    Seconds(0.2f);
    EXPECT_FALSE(made);
}

// A missing template has to end the call early: no stone is made, and Instaniated stays false so
// that no release is waiting.
TEST_F(StoneThrowTest, WithoutATemplateNothingIsThrown) {
    BuildThrower(Vec3(0.0f));
    thrower->InstanceBall.reset();
    thrower->CreateBall();
    EXPECT_FALSE(thrower->Instaniated);
    EXPECT_FALSE(thrower->NewBall);
}

}  // namespace
}  // namespace game::adventure_test
