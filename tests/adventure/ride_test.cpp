// The Garuda ride paid with score: available once the score reaches the price, started
// only from the ground, paid while it runs, its bullets and its end.

#include "adventure/garud_vahana.hpp"
#include "adventure/power_up_manager.hpp"
#include "adventure/score_counter.hpp"
#include "adventure_fixture.hpp"

namespace game::adventure_test {
namespace {

// Runs the paid ride in a scene with a player, a mount, a bullet template and a controller that
// holds the score. Build sets the score before the components run and then lets the player land,
// because a ride needs both hasPower and Grounded. GarudaPowerUp starts the ride, the price leaves
// the counter over the following frames, and the ride ends by itself after garudaTime. The tests
// step to either side of those moments and read the state.
class RideTest : public AdventureTest {
protected:
    void Build(int score = 0) {
        Start([&](Scene& s) {
            Ground(s);
            MainCamera(s, Vec3(0, 3, -6));
            p = MakePlayer(s, Vec3(0, 1, 0));
            p.anim->parameters.push_back({"GarudaPowerUp", AnimatorParameterType::Bool});
            GameObject& hand = Object(s, "Hand", Vec3(0, 1.5f, 0.6f), &p.body->transform());
            mount = &Object(s, "Mount", Vec3(0, 0.5f, 0), &p.body->transform());
            mount->SetActive(false);
            GameObject& bullet = s.CreateTemplateObject("Bullet");
            bullet.AddComponent<SphereCollider>().radius = 0.1f;
            auto& body = bullet.AddComponent<RigidBody>();
            body.useGravity = false;
            // The template is kinematic but a fired bullet must not be; the ride test reads
            // Curr_Ball to see that it was released.
            body.isKinematic = true;
            s.AddTemplate("Bullet", bullet);

            GameObject& controller = Object(s, "Controller");
            counter = &controller.AddComponent<ScoreCounter>();
            counter->FinalScore = 100;
            counter->Score = score;
            ride = &controller.AddComponent<GarudVahana>();
            ride->GarudaVahan = mount->ref();
            ride->Player = p.body->ref();
            ride->Ball = bullet.ref();
            ride->Hand = hand.ref();
            price = &controller.AddComponent<PowerUpManager>();
            price->GarudPrice = 10;
            price->garudaTime = 2;
        });
        Frames(30);  // lands
    }
    float Height() { return p.body->transform().position().y; }

    PlayerParts p;
    GameObject* mount = nullptr;
    ScoreCounter* counter = nullptr;
    GarudVahana* ride = nullptr;
    PowerUpManager* price = nullptr;
};

TEST_F(RideTest, BelowThePriceNoRideStarts) {
    Build(9);
    EXPECT_FALSE(ride->hasPower);
    ride->GarudaPowerUp();
    Frames(2);
    EXPECT_FALSE(ride->Activated);
    EXPECT_FALSE(mount->activeSelf());
    // Paying below the price is refused outright: 9 stays 9 and does not become -1.
    price->GarudaManager();
    EXPECT_EQ(counter->Score, 9);
}

TEST_F(RideTest, ARideLiftsThePlayerFiresAndPaysUntilTheScoreIsBelowThePrice) {
    Build(25);
    ASSERT_TRUE(ride->hasPower);
    ASSERT_TRUE(p.movement->Grounded);
    const float ground = Height();
    ride->GarudaPowerUp();
    EXPECT_TRUE(ride->Activated);
    EXPECT_FALSE(ride->hasPower);
    EXPECT_TRUE(mount->activeSelf());
    EXPECT_FALSE(p.rb->useGravity);
    EXPECT_TRUE(p.anim->GetBool("GarudaPowerUp"));
    EXPECT_NEAR(Height(), ground + 30, 0.01f);
    // The price goes once a frame while the score covers it: 25, 15, 5. At 5 it is below 10, so
    // the next ten frames take nothing, yet the ride goes on and bullets still come.
    Frames(1);
    EXPECT_EQ(counter->Score, 15);
    Frames(1);
    EXPECT_EQ(counter->Score, 5);
    Frames(10);
    EXPECT_EQ(counter->Score, 5);
    EXPECT_EQ(p.movement->Movements, CurrentMov::Normal) << "the ride keeps the walking controls";

    // About ten bullets a second.
    std::vector<const GameObject*> fired;
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        if (const GameObject* b = ride->NewBall.get(); b && (fired.empty() || fired.back() != b)) fired.push_back(b);
    }
    EXPECT_GE(fired.size(), 7u);
    EXPECT_LE(fired.size(), 11u);
    ASSERT_NE(ride->Curr_Ball.get(), nullptr);
    EXPECT_FALSE(ride->Curr_Ball.get()->isKinematic);

    Seconds(1);
    EXPECT_FALSE(ride->Activated);
    EXPECT_FALSE(mount->activeSelf());
    EXPECT_TRUE(p.rb->useGravity) << "gravity is back";
    EXPECT_FALSE(p.anim->GetBool("GarudaPowerUp"));
    EXPECT_EQ(p.movement->Movements, CurrentMov::Normal);
    Seconds(1);
    EXPECT_LT(Height(), ground + 30 - 1) << "the player falls";
}

TEST_F(RideTest, NoRideStartsInTheAir) {
    Build(20);
    // No frame runs between this line and the call, so the movement code cannot set Grounded
    // again. A refused start does not use up hasPower.
    p.movement->Grounded = false;
    ride->GarudaPowerUp();
    EXPECT_FALSE(ride->Activated);
    EXPECT_TRUE(ride->hasPower);
}

TEST_F(RideTest, ASecondRideLastsItsFullTime) {
    Build(30);
    ride->GarudaPowerUp();
    Seconds(2.2f);
    ASSERT_FALSE(ride->Activated);
    // The first ride spent the 30 in three payments, so the score is filled again. The wait then
    // lets the player fall from 30 units up, since a ride is refused in the air.
    counter->Score = 30;
    Seconds(4);  // lands
    ASSERT_TRUE(p.movement->Grounded);
    ride->GarudaPowerUp();
    ASSERT_TRUE(ride->Activated);
    Seconds(1.5f);
    EXPECT_TRUE(ride->Activated) << "no end left over from the first ride";
    Seconds(1);
    EXPECT_FALSE(ride->Activated);
}

TEST_F(RideTest, TheManagerPaysAndHoldsTheRideBack) {
    Build(12);
    ASSERT_TRUE(ride->hasPower);
    // The manager takes the price once, 12 - 10 = 2, and switches hasPower off without starting a
    // ride. It returns after 2 + 10 = 12 seconds, just before the check at 12.5.
    price->GarudaManager();
    EXPECT_EQ(counter->Score, 2);
    EXPECT_FALSE(ride->hasPower);
    ride->GarudaPowerUp();
    EXPECT_FALSE(ride->Activated);
    Seconds(12.5f);
    EXPECT_TRUE(ride->hasPower) << "available again garudaTime + 10 seconds later";
}

}  // namespace
}  // namespace game::adventure_test
