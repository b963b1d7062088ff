// The weight balance: loose weights tapped onto the empty pan and back, the beam's tilt,
// the win when both pans match, and the timed glides and turns.

#include "viz/viz_fixture.hpp"

#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"

#include <cmath>

#include "minigames/weight.hpp"
#include "minigames/weight_level.hpp"
#include "minigames/weight_manager.hpp"
#include "platform/physics/box_collider.hpp"

namespace game {
namespace {

using namespace engine;
using testing::ExpectNear;
using testing::GameParts;
using testing::MakeEvent;
using testing::VizParts;
using testing::VizTest;

// With 0.2 a difference of 5 gives atan(1), a tilt of 45 degrees, and an overweight of 1 gives
// atan(-0.2), about -11.3. A positive angle means the full pan is the heavier one.
constexpr float kAmount = 0.2f;  // balanceRotateAmount
constexpr float kMoveSpeed = 6;
constexpr float kRotateSpeed = 8;

// The beam's tilt about the forward axis for `placed` against `total`, in degrees.
float Tilt(float total, float placed) { return glm::degrees(std::atan((total - placed) * kAmount)); }

// The signed angle of a rotation about the forward axis.
float TiltOf(Quat q) {
    // Turning the right vector and reading its angle in the xy plane with atan2 keeps the sign, so
    // a beam tipped either way can be told apart. A turn about another axis is not measured
    // properly this way.
    const Vec3 right = q * Vec3(1, 0, 0);
    return glm::degrees(std::atan2(right.y, right.x));
}

// Builds a balance in a real scene and keeps plain pointers into it. The three vectors are
// parallel, with one entry per level. StartBalance appends to them, so a test that starts a second
// scene must clear them first. After a tap the weight's parent and the placed total change at
// once, while positions and the beam need Settle to arrive.
class WeightTest : public VizTest {
protected:
    WeightTest() { engine::RegisterQueuedTypes(); }

    // A pair of scales at z = 12 and one level per entry: the weights standing on the
    // full pan and the loose weights lying in a row in front of the camera (z = 5).
    void StartBalance(std::vector<std::pair<std::vector<float>, std::vector<float>>> levels) {
        // The scene is filled inside this callback, so the manager's speeds and the levels'
        // references are all in place before the first frame runs.
        Start("VizGarden", [&](Scene& s) {
            v = MakeViz(s);
            MainCamera(s);
            // The empty level list makes no plain levels here; the WeightLevel components are
            // added by hand below.
            g = MakeGame<WeightManager>(s, v, "Weights", 3, {});
            scales = static_cast<WeightManager*>(g.game);
            scales->moveSpeed = kMoveSpeed;
            scales->rotateSpeed = kRotateSpeed;
            // Set on the manager only. Each level has a rotateAmount of its own, which is expected
            // to take this value during start-up.
            scales->balanceRotateAmount = kAmount;
            GameObject& stand = s.CreateObject("Scales");
            stand.transform().SetPosition(Vec3(0, 0, 12));
            // Both pans are children of the beam, so turning the beam carries the pans and the
            // weights parented to them.
            beam = &Child(s, stand, "Beam");
            full = &Child(s, *beam, "Full pan");
            full->transform().SetLocalPosition(Vec3(-2, -1, 0));
            empty = &Child(s, *beam, "Empty pan");
            empty->transform().SetLocalPosition(Vec3(2, -1, 0));
            table = &s.CreateObject("Table");
            for (std::size_t l = 0; l < levels.size(); ++l) {
                WeightLevel& level = g.object->AddComponent<WeightLevel>();
                // Level numbers start at 1 while the vectors start at 0, hence the subtraction in
                // Loose.
                level.number = static_cast<int>(l) + 1;
                level.balanceRotater = beam->ref();
                level.fullPan = full->ref();
                level.emptyPan = empty->ref();
                std::vector<Weight*> present, loose;
                for (float value : levels[l].first) {
                    // Weights of the full pan start under the table object and far from the pan,
                    // so finding them on the pan later proves that the level moved them there.
                    Weight& w = MakeWeight(s, *table, value, false, Vec3(0, 5, 20));
                    // A weight of the full pan goes into both lists, a loose one only into
                    // objects.
                    level.presentWeights.push_back(w.gameObject().ref());
                    level.objects.push_back(w.gameObject().ref());
                    present.push_back(&w);
                }
                // Four loose weights stand at x = -3, -1.5, 0 and 1.5. Being 0.5 wide, they leave
                // a gap of 1 between neighbours, so a tap on one cannot land on the next.
                float x = -3;
                for (float value : levels[l].second) {
                    Weight& w = MakeWeight(s, *table, value, true, Vec3(x, -1, 5));
                    x += 1.5f;
                    level.objects.push_back(w.gameObject().ref());
                    loose.push_back(&w);
                }
                wLevels.push_back(&level);
                presentWeights.push_back(present);
                looseWeights.push_back(loose);
            }
        });
        // One frame lets the components start, which loads the full pan and hands the manager its
        // levels.
        Frames(1);
    }

    static Weight& MakeWeight(Scene& s, GameObject& table, float value, bool clickable, Vec3 at) {
        // The value is cut to a whole number for the name only; the weight itself keeps the float.
        GameObject& o = Child(s, table, "Weight " + std::to_string(static_cast<int>(value)));
        o.transform().SetLocalPosition(at);
        o.AddComponent<BoxCollider>().size = Vec3(0.5f);
        Weight& w = o.AddComponent<Weight>();
        w.weight = value;
        w.clickable = clickable;
        return w;
    }

    // Finds a weight by exact comparison, which works because the values are stored unchanged.
    // With duplicates the first one is returned.
    Weight& Loose(int level, float value) const {
        for (Weight* w : looseWeights[static_cast<std::size_t>(level - 1)])
            if (w->weight == value) return *w;
        // This failure does not stop the test, and a reference still has to be returned, so the
        // first loose weight of level 1 is used. That needs level 1 to have one.
        ADD_FAILURE() << "no loose weight " << value;
        return *looseWeights[0][0];
    }

    // The qualified name is needed: this overload hides the fixture's own Tap, and an unqualified
    // call would look for a Weight again.
    void Tap(const Weight& w) { VizTest::Tap(w.gameObject()); }
    // Long enough for the glides and turns at the speeds above with pans of normal size. A
    // shrunken pan needs many more frames.
    void Settle() { Frames(150); }
    float BeamTilt() const { return TiltOf(beam->transform().localRotation()); }

    VizParts v;
    GameParts g;
    WeightManager* scales = nullptr;
    GameObject* beam = nullptr;
    GameObject* full = nullptr;
    GameObject* empty = nullptr;
    GameObject* table = nullptr;
    std::vector<WeightLevel*> wLevels;
    std::vector<std::vector<Weight*>> presentWeights;
    std::vector<std::vector<Weight*>> looseWeights;
};

// The full pan holds 2 + 3 = 5. Of the loose weights only 5 alone or 1 + 4 match it; 1 + 2 gives 3
// and 2 + 4 gives 6. The value 2 occurs on both sides, so Loose looks through the loose weights
// alone.
const std::pair<std::vector<float>, std::vector<float>> kTwoAndThree = {{2, 3}, {1, 2, 4, 5}};

TEST_F(WeightTest, BeforeTheFirstFrameTheFullPanIsLoadedAndTheBeamTilts) {
    StartBalance({kTwoAndThree});
    ASSERT_EQ(scales->wLevels.size(), 1u);
    EXPECT_FLOAT_EQ(wLevels[0]->rotateAmount, kAmount);
    EXPECT_FLOAT_EQ(wLevels[0]->totalWeight, 5);
    for (Weight* w : presentWeights[0]) {
        EXPECT_EQ(w->transform().parent(), &full->transform());
        EXPECT_TRUE(w->placed());
    }
    for (Weight* w : looseWeights[0]) {
        EXPECT_FALSE(w->placed());
        // The parent a weight had at the start is remembered, because that is where a later tap
        // has to send it back.
        EXPECT_EQ(w->initParent.get(), table);
    }
    Settle();
    // No level is being played yet, and the beam still turns to the 45 degrees of 5 against 0.
    EXPECT_NEAR(BeamTilt(), Tilt(5, 0), 1e-3f);
    for (Weight* w : presentWeights[0]) {
        const Vec3 p = w->transform().localPosition();
        EXPECT_FLOAT_EQ(p.y, 0);
        // Spots are chosen within a circle of radius 1 in the pan's own units; the small extra
        // allows for rounding.
        EXPECT_LE(p.x * p.x + p.z * p.z, 1.0f + 1e-4f) << "on the pan";
    }
}

// One sequence of taps with its expected results. The last two vectors are read with the index of
// taps, so all three must have the same length.
struct Order {
    std::string name;
    std::vector<float> taps;           // loose weights tapped in turn (a second tap takes it back)
    std::vector<bool> wonAfter;        // whether the level is won after each tap
    std::vector<float> placedAfter;    // currentWeight after each tap
};

class WeightOrderTest : public WeightTest, public ::testing::WithParamInterface<Order> {};

TEST_P(WeightOrderTest, TheLevelIsWonWhenBothPansMatch) {
    const Order& order = GetParam();
    StartBalance({kTwoAndThree});
    scales->Play(1);
    Settle();
    for (std::size_t i = 0; i < order.taps.size(); ++i) {
        Tap(Loose(1, order.taps[i]));
        // The total and the win are checked before Settle, since they must follow from the tap
        // itself and not from the weight's arrival on the pan.
        EXPECT_FLOAT_EQ(scales->currentWeight(), order.placedAfter[i]) << "tap " << i;
        EXPECT_EQ(!scales->isPlaying, order.wonAfter[i]) << "tap " << i;
        Settle();
        // The beam must also finish its turn after the winning tap, when the level is no longer
        // playing: 5 against 5 ends level at 0 degrees.
        EXPECT_NEAR(BeamTilt(), Tilt(5, order.placedAfter[i]), 1e-3f) << "tap " << i;
    }
    // Every order has to end in a win, or this last check fails.
    EXPECT_TRUE(g.winCanvas->activeSelf());
}

// The overweight order runs 4, then 4 + 2 = 6, then back to 4 when the 2 is tapped again, then 4 +
// 1 = 5. Going past 5 on the way to 6 must not count as a match.
INSTANTIATE_TEST_SUITE_P(Orders, WeightOrderTest,
                         ::testing::Values(Order{"FiveAtOnce", {5}, {true}, {5}},
                                           Order{"OneThenFour", {1, 4}, {false, true}, {1, 5}},
                                           Order{"FourAndTwoOverweight", {4, 2, 2, 1}, {false, false, false, true},
                                                 {4, 6, 4, 5}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(WeightTest, AnOverweightPanTiltsTheBeamTheOtherWay) {
    StartBalance({kTwoAndThree});
    scales->Play(1);
    Settle();
    EXPECT_GT(BeamTilt(), 0);
    Tap(Loose(1, 4));
    Tap(Loose(1, 2));
    Settle();
    EXPECT_LT(BeamTilt(), 0);
    // Too much weight is neither a win nor a loss: the level stays open so that something can be
    // taken off again.
    EXPECT_TRUE(scales->isPlaying);
}

TEST_F(WeightTest, ALevelWithNothingOnTheFullPanIsWonWhenItStarts) {
    // One level whose first list is empty: nothing on the full pan, 1 and 2 loose. Its total of 0
    // already equals the placed weight of 0, so Play has to test for the match itself without
    // waiting for a tap.
    StartBalance({{{}, {1, 2}}});
    EXPECT_FLOAT_EQ(wLevels[0]->totalWeight, 0);
    scales->Play(1);
    EXPECT_FALSE(scales->isPlaying);
    EXPECT_TRUE(g.winCanvas->activeSelf());
}

TEST_F(WeightTest, AWeightThereAndBackLeavesTheBeamWhereItStarted) {
    StartBalance({kTwoAndThree});
    scales->Play(1);
    Settle();
    const float start = BeamTilt();
    Weight& w = Loose(1, 2);
    // Taken in world space because the weight changes parent on the way, which makes its local
    // position mean something else.
    const Vec3 home = w.transform().position();
    Tap(w);
    EXPECT_TRUE(w.placed());
    // The new parent is set when the glide starts, so from then on the local position is measured
    // on the pan.
    EXPECT_EQ(w.transform().parent(), &empty->transform());
    Settle();
    const Vec3 onPan = w.transform().localPosition();
    EXPECT_FLOAT_EQ(onPan.y, 0);
    EXPECT_LE(onPan.x * onPan.x + onPan.z * onPan.z, 1.0f + 1e-4f);
    EXPECT_NEAR(BeamTilt(), Tilt(5, 2), 1e-3f);
    Tap(w);
    EXPECT_FALSE(w.placed());
    EXPECT_EQ(w.transform().parent(), &table->transform());
    Settle();
    ExpectNear(w.transform().position(), home);
    EXPECT_NEAR(BeamTilt(), start, 1e-3f);
    EXPECT_FLOAT_EQ(scales->currentWeight(), 0);
}

TEST_F(WeightTest, ATapBeforeTheGlideEndsTurnsTheWeightRoundForGood) {
    StartBalance({kTwoAndThree});
    scales->Play(1);
    Weight& w = Loose(1, 1);
    const Vec3 home = w.transform().position();
    Tap(w);
    // The second glide must replace the first. If both kept running, the older one would go on
    // pulling the weight towards its spot on the pan.
    Tap(w);  // still on its way to the pan
    Settle();
    ExpectNear(w.transform().position(), home);
}

TEST_F(WeightTest, TapsCountOnlyForLooseWeightsDuringPlay) {
    StartBalance({kTwoAndThree});
    Tap(Loose(1, 5));  // no level playing
    EXPECT_FALSE(Loose(1, 5).placed());
    EXPECT_FLOAT_EQ(scales->currentWeight(), 0);

    scales->Play(1);
    Weight& standing = *presentWeights[0][0];
    standing.SetPlaced(false);  // a weight of the full pan only stores the flag
    EXPECT_FALSE(standing.placed());
    EXPECT_EQ(standing.transform().parent(), &full->transform());
    EXPECT_FLOAT_EQ(scales->currentWeight(), 0);
    scales->SetCurrentWeight(-3);
    EXPECT_FLOAT_EQ(scales->currentWeight(), 0);
    // Puts 1 on the pan so that the next call has something to go below: 1 - 2 would be -1 and is
    // held at 0. RemoveWeight then takes 4 from 0 with the same result.
    Tap(Loose(1, 1));
    Loose(1, 2).SetPlaced(false);  // not on the pan: taking it back cannot go below 0
    scales->RemoveWeight(&Loose(1, 4));
    EXPECT_FLOAT_EQ(scales->currentWeight(), 0);

    // Starts afresh so that the 5 alone makes the match and ends the level.
    scales->Play(1);
    Tap(Loose(1, 5));
    EXPECT_FALSE(scales->isPlaying);
    Tap(Loose(1, 1));  // won: taps are ignored
    EXPECT_FALSE(Loose(1, 1).placed());
}

// A panel over the scales takes the tap; once it is put away the weight takes it.
TEST_F(WeightTest, ATapOnAPanelOverAWeightIsThePanels) {
    StartBalance({kTwoAndThree});
    GameObject& ui = engine.scene().CreateObject("UI");
    ui.rect = RectLayout{};
    ui.AddComponent<Canvas>();
    GameObject& veil = Child(engine.scene(), ui, "Veil");
    RectLayout whole;
    // Anchors from 0 to 1 with no extra size stretch the panel over the whole canvas, so it covers
    // the weight wherever that appears on the screen.
    whole.anchorMin = Vec2(0, 0);
    whole.anchorMax = Vec2(1, 1);
    whole.sizeDelta = Vec2(0, 0);
    veil.rect = whole;
    veil.AddComponent<Image>();
    scales->Play(1);
    Tap(Loose(1, 4));
    EXPECT_FALSE(Loose(1, 4).placed());
    veil.SetActive(false);
    Tap(Loose(1, 4));
    EXPECT_TRUE(Loose(1, 4).placed());
}

TEST_F(WeightTest, PlayingALevelAgainSendsItsLooseWeightsHome) {
    StartBalance({kTwoAndThree});
    scales->Play(1);
    Tap(Loose(1, 4));
    Settle();
    scales->Play(1);
    // Checked without any frame in between: the flag and the total are reset by Play, and only the
    // way home takes time.
    EXPECT_FALSE(Loose(1, 4).placed());
    EXPECT_FLOAT_EQ(scales->currentWeight(), 0);
    Settle();
    EXPECT_EQ(Loose(1, 4).transform().parent(), &table->transform());
    Tap(Loose(1, 5));
    // If the 4 from the earlier run were still counted, the total would be 9 and the level would
    // go on.
    EXPECT_FALSE(scales->isPlaying) << "won with the weight of this run only";
}

// Weights put on a pan, for a fixed seed: no two footprints overlap, and seen from the
// camera the middle of each one further back stands clear of the one in front, so a tap
// on any weight reaches that weight.
struct Crowd {
    std::string name;
    std::uint32_t seed;
    // A sum of 5 would end the level, and later taps would then be ignored.
    std::vector<float> loose;  // tapped onto the empty pan in turn; no sum on the way is 5
};

class WeightCrowdTest : public WeightTest, public ::testing::WithParamInterface<Crowd> {
protected:
    // Every pair of the pan's weights (half a block of 0.5 each, in the pan's units).
    void ExpectApartAndInView(const GameObject& pan, const std::vector<Weight*>& weights) {
        // The view direction is brought into the pan's own space, because the beam is tilted and
        // the weights' positions are local to the pan.
        const Vec3 sight = pan.transform().InverseTransformDirection(pan.transform().position() -
                                                                      Camera::main(engine)->transform().position());
        const Vec2 away = glm::normalize(Vec2(sight.x, sight.z));
        // The flat direction at right angles to the view. Looking along (0, 1) gives (1, 0), so
        // what counts as sideways is then the difference in x.
        const Vec2 across(away.y, -away.x);
        for (std::size_t i = 0; i < weights.size(); ++i)
            for (std::size_t j = i + 1; j < weights.size(); ++j) {
                ASSERT_EQ(weights[i]->transform().parent(), &pan.transform());
                const Vec3 a = weights[i]->transform().localPosition(), b = weights[j]->transform().localPosition();
                const Vec2 d(a.x - b.x, a.z - b.z);
                const std::string pair = std::to_string(static_cast<int>(weights[i]->weight)) + " and " +
                                         std::to_string(static_cast<int>(weights[j]->weight));
                // Two squares of side 0.5 with parallel edges are apart once their middles differ
                // by 0.5 on either axis, so the larger difference decides. Here d.y holds the
                // difference in z.
                EXPECT_GE(std::max(std::abs(d.x), std::abs(d.y)), 0.5f - 1e-4f) << pair << " overlap";
                // The front weight covers 0.25 to each side of its middle. A sideways distance of
                // 0.375 leaves the middle of the one behind 0.125 clear of that edge.
                EXPECT_GE(std::abs(glm::dot(d, across)), 0.25f + 0.125f - 1e-4f) << pair << " hide each other";
                EXPECT_LE(a.x * a.x + a.z * a.z, 1.0f + 1e-4f) << "on the pan";
            }
    }
};

TEST_P(WeightCrowdTest, WeightsOnAPanStandApartAndInView) {
    const Crowd& crowd = GetParam();
    // Seeded before the scene starts, because the full pan's weights get their spots in the first
    // frame.
    engine.random().Seed(crowd.seed);
    StartBalance({kTwoAndThree});
    scales->Play(1);
    std::vector<Weight*> placed;
    for (float value : crowd.loose) {
        Tap(Loose(1, value));
        placed.push_back(&Loose(1, value));
        Settle();
    }
    ExpectApartAndInView(*full, presentWeights[0]);
    ExpectApartAndInView(*empty, placed);
    // Each one is tapped off the pan with the others still there, and put on again.
    for (Weight* w : placed) {
        Tap(*w);
        // Had another weight stood in front, it would have taken the tap and this one would still
        // be placed.
        EXPECT_FALSE(w->placed()) << "the tap on " << w->weight << " reached it";
        for (Weight* other : placed) {
            if (other != w) {
                EXPECT_TRUE(other->placed()) << other->weight << " stays";
            }
        }
        Settle();
        // Putting a weight back finds it a place among those still standing, so the spacing is
        // checked again after each return.
        Tap(*w);
        EXPECT_TRUE(w->placed());
        Settle();
        ExpectApartAndInView(*empty, placed);
    }
    EXPECT_TRUE(scales->isPlaying);
}

// Taking one weight off must not leave 5 either. With 1, 2 and 5 on the pan the remainders are 7,
// 6 and 3, so play goes on through the whole test.
INSTANTIATE_TEST_SUITE_P(Seeds, WeightCrowdTest,
                         ::testing::Values(Crowd{"TwoSeed7", 7, {4, 2}}, Crowd{"ThreeSeed1", 1, {1, 2, 5}},
                                           Crowd{"ThreeSeed7", 7, {2, 5, 1}}, Crowd{"ThreeSeed42", 42, {4, 2, 5}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(WeightTest, AWeightWithNoRoomLeftStillLandsOnThePan) {
    StartBalance({kTwoAndThree});
    empty->transform().SetLocalScale(Vec3(0.1f));  // spots within 0.1 of the middle: no room beside
    scales->Play(1);
    for (float value : {1.0f, 2.0f, 5.0f}) {
        Tap(Loose(1, value));
        // At a tenth of the scale the same way is ten times as long in the pan's units, while the
        // speed stays the same, so Settle would stop too early.
        Frames(60 * 20);  // a long glide in the small pan's units
    }
    for (float value : {1.0f, 2.0f, 5.0f}) {
        const Weight& w = Loose(1, value);
        EXPECT_EQ(w.transform().parent(), &empty->transform());
        const Vec3 p = w.transform().localPosition();
        EXPECT_LE(p.x * p.x + p.z * p.z, 0.01f + 1e-5f) << value;
    }
    EXPECT_FLOAT_EQ(scales->currentWeight(), 8);
}

TEST_F(WeightTest, GlidesSnapWithinTheirDistance) {
    StartBalance({kTwoAndThree});
    GameObject& o = Loose(1, 1).gameObject();
    const Vec3 from = o.transform().localPosition();
    // The square of 0.86 is about 0.74, below 0.75. StartMove makes its first step at once, so the
    // object is there before any frame has run.
    scales->StartMove(o, from + Vec3(0.86f, 0, 0));  // inside sqrt(0.75): one step, no gliding
    ExpectNear(o.transform().localPosition(), from + Vec3(0.86f, 0, 0));

    const Vec3 here = o.transform().localPosition();
    // The square of 0.95 is about 0.90, so this one has to glide. With a frame of 1/60 s the first
    // step covers 0.1 and leaves 0.85, which is within reach for the next step.
    scales->StartMove(o, here + Vec3(0, 0, 0.95f));
    ExpectNear(o.transform().localPosition(), here + Vec3(0, 0, kMoveSpeed * kFrame));
    Frames(1);  // now within reach: there
    ExpectNear(o.transform().localPosition(), here + Vec3(0, 0, 0.95f));
}

TEST_F(WeightTest, TurnsOfADegreeOrLessAreMadeAtOnce) {
    StartBalance({kTwoAndThree});
    Settle();
    GameObject& o = Loose(1, 1).gameObject();
    o.transform().SetLocalRotation(Quat(1, 0, 0, 0));
    scales->StartRotate(o, Euler(0, 0, 0.9f));
    EXPECT_NEAR(Angle(o.transform().localRotation(), Euler(0, 0, 0.9f)), 0, 1e-3f);

    scales->StartRotate(o, Euler(0, 0, 30));
    // The turn starts 29.1 degrees away. Less than 29 shows that StartRotate made a first step
    // itself, and more than 1 that it did not jump to the end.
    const float first = Angle(o.transform().localRotation(), Euler(0, 0, 30));
    EXPECT_GT(first, 1);
    EXPECT_LT(first, 29);  // one step of rotateSpeed * frame time
    Settle();
    EXPECT_NEAR(Angle(o.transform().localRotation(), Euler(0, 0, 30)), 0, 1e-3f);
}

TEST_F(WeightTest, TheTiltFollowsTheAxisOfTheLevel) {
    StartBalance({kTwoAndThree});
    wLevels[0]->rotateAxis = Vec3(2, 0, 0);  // normalised: a turn about the right axis
    const Quat q = wLevels[0]->BalanceRotation(1);
    // The forward vector is compared because a turn about the right axis moves it. The angle is
    // atan(4 * 0.2), about 38.7 degrees.
    ExpectNear(q * Vec3(0, 0, 1), Euler(Tilt(5, 1), 0, 0) * Vec3(0, 0, 1));
    // An axis of length 0 has no direction to normalise, and the result must be no turn at all.
    wLevels[0]->rotateAxis = Vec3(0.0f);
    EXPECT_NEAR(Angle(wLevels[0]->BalanceRotation(1), Quat(1, 0, 0, 0)), 0, 1e-4f);
}

TEST_F(WeightTest, ALevelThatIsNotAWeightLevelIsReported) {
    Start("VizGarden", [&](Scene& s) {
        v = MakeViz(s);
        // The one entry makes a plain level. The manager has to leave it out of wLevels and report
        // it.
        g = MakeGame<WeightManager>(s, v, "Weights", 3, {{1, 1}});
    });
    Frames(1);
    EXPECT_TRUE(static_cast<WeightManager*>(g.game)->wLevels.empty());
    ASSERT_FALSE(Errors().empty());
    EXPECT_THAT(Errors()[0], ::testing::HasSubstr("level 1 is not a WeightLevel"));
}

TEST_F(WeightTest, TheBeamTurnsInAboutTheSameGameTimeAtAnyFrameRate) {
    std::vector<float> seconds;
    for (float dt : {1.0f / 60.0f, 1.0f / 20.0f}) {
        // Without clearing, index 0 would still name the objects of the first run.
        wLevels.clear();
        presentWeights.clear();
        looseWeights.clear();
        StartBalance({kTwoAndThree});
        Settle();
        scales->Play(1);
        // With 5 placed the target is a level beam, so the measured turn is the full 45 degrees.
        const Quat target = wLevels[0]->BalanceRotation(5);
        // Placed directly and not tapped, so the measured time holds the beam's turn alone.
        scales->PlaceWeight(&Loose(1, 5));
        // The loop below can end because the last degree is made in one step, which brings the
        // angle to exactly 0.
        const float start = engine.time().time();
        while (Angle(beam->transform().localRotation(), target) > 0) engine.Frame(dt);
        seconds.push_back(engine.time().time() - start);
    }
    EXPECT_GT(seconds[0], 0.1f);
    // The allowed difference is two of the longer frames, as a turn can only end on a frame.
    EXPECT_NEAR(seconds[0], seconds[1], 0.1f);
}

}  // namespace
}  // namespace game
