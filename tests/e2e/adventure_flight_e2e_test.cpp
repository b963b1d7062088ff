// The adventure's Garuda played through the sprout program from the home screen: the
// star earned with pots, the timed flight with its controls, countdown and bullets, a
// restart in the middle of it, a flight to the village's edge until the time is up, the
// ride paid with score, and the settings kept after leaving the scene and coming back;
// and a star earned near the village's edge, placed over the ground and taken.

#include <cmath>
#include <string>

#include "e2e_run.hpp"

namespace sprout_e2e {
namespace {

// The dumps of adventure_flight.txt, in order.
enum Step : std::size_t {
    kRideRefused,
    kStarPlaced,
    kRunningToTheStar,
    kFlying,
    kClimbed,
    kTurned,
    kDescended,
    kRestarted,
    kAfterTheRestart,
    kSecondStar,
    kSecondFlight,
    kAtTheEdge,
    kStillAtTheEdge,
    kCountdown4,
    kCountdown3,
    kFlightOver,
    kLanded,
    kRiding,
    kRideOver,
    kSettingsOpen,
    kSettingsChosen,
    kLeft,
    kBack,
    kSteps
};

struct Vec {
    double x, y, z;
};

Vec PositionOf(const json& dump, const std::string& path) {
    const json& p = GameRun::Object(dump, path)["position"];
    return {p[0].get<double>(), p[1].get<double>(), p[2].get<double>()};
}

const json& Of(const json& dump, const std::string& path, const std::string& type) {
    return GameRun::Component(GameRun::Object(dump, path), type);
}

std::string TextOf(const json& dump, const std::string& path) { return Of(dump, path, "Text")["text"]; }

bool Has(const json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return true;
    return false;
}

// The pots of the village as the dump shows them.
struct PotsSeen {
    int broken = 0, knocked = 0, hidden = 0, total = 0;
};

PotsSeen Pots(const json& dump) {
    PotsSeen seen;
    for (const auto& o : dump["objects"]) {
        const std::string path = o["path"];
        if (path.rfind("Pots/Pot ", 0) != 0 || path.find('/', 5) != std::string::npos) continue;
        const json& hit = GameRun::Component(o, "HitObject");
        ++seen.total;
        seen.broken += hit["ScoreUpdated"].get<bool>() ? 1 : 0;
        seen.knocked += hit["collided"].get<bool>() ? 1 : 0;
        seen.hidden += Of(dump, path + "/Clay", "MeshRenderer")["enabled"].get<bool>() ? 0 : 1;
    }
    return seen;
}

const json& Movement(const json& dump) { return Of(dump, "Player", "PlayerMovement"); }
const json& Counter(const json& dump) { return Of(dump, "GameController", "ScoreCounter"); }
const json& Flight(const json& dump) { return Of(dump, "GameController", "PowerUp"); }
const json& Ride(const json& dump) { return Of(dump, "GameController", "GarudVahana"); }
std::string CameraState(const json& dump) { return Of(dump, "Camera rig", "ThirdPersonCamera")["states"]; }
int Seconds(const std::string& countdown) { return std::stoi(countdown.substr(countdown.find(':') + 1)); }

// The walking controls and camera, with no flight, countdown or mount left.
void ExpectOnFoot(const json& dump) {
    EXPECT_EQ(Movement(dump)["Movements"], "Normal");
    EXPECT_EQ(CameraState(dump), "Normal");
    EXPECT_FALSE(Flight(dump)["Activated"].get<bool>());
    EXPECT_FALSE(GameRun::Shown(dump, "Player/Garuda"));
    EXPECT_FALSE(Of(dump, "HUD/Countdown", "Text")["enabled"].get<bool>());
    EXPECT_TRUE(GameRun::Shown(dump, "HUD/Move area"));
    EXPECT_TRUE(GameRun::Shown(dump, "HUD/Touch field"));
    EXPECT_TRUE(GameRun::Shown(dump, "HUD/Touch field/Jump"));
    EXPECT_FALSE(GameRun::Shown(dump, "HUD/Flight stick"));
    EXPECT_FALSE(GameRun::Shown(dump, "HUD/Up"));
    EXPECT_FALSE(GameRun::Shown(dump, "HUD/Down"));
    EXPECT_TRUE(Of(dump, "Player", "RigidBody")["useGravity"].get<bool>());
}

class AdventureFlightRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        run_ = new GameRun("adventure-flight");
        run_->Play("HomeScreen", "adventure_flight.txt", {"--seed", "7"});
    }
    static void TearDownTestSuite() {
        delete run_;
        run_ = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(run_->outcome().code, 0) << run_->outcome().err;
        ASSERT_FALSE(Contains(run_->outcome().err, "error:")) << run_->outcome().err;
        ASSERT_EQ(run_->dumps().size(), kSteps + 1) << "a dump for each step and the last frame";
    }
    static const json& At(Step step) { return run_->dump(step); }

    static GameRun* run_;
};

GameRun* AdventureFlightRun::run_ = nullptr;

TEST_F(AdventureFlightRun, ThreePotsPlaceAStarThatStartsAFlight) {
    // Without score the ride button does nothing.
    const json& refused = At(kRideRefused);
    EXPECT_EQ(refused["scene"], "Adventure");
    EXPECT_FALSE(Ride(refused)["Activated"].get<bool>());
    EXPECT_FALSE(GameRun::Shown(refused, "Player/Garuda"));
    EXPECT_LT(PositionOf(refused, "Player").y, 1);

    // The third pot places the star 20 units ahead on x and z, at height 5, with its prompt.
    const json& placed = At(kStarPlaced);
    EXPECT_EQ(Counter(placed)["CollectedPots"], 3);
    EXPECT_EQ(Of(placed, "GameController", "GarudPowerUp")["ActivationScore"], 0) << "the count starts again";
    ASSERT_TRUE(Has(placed, "Star"));
    const Vec player = PositionOf(placed, "Player"), star = PositionOf(placed, "Star");
    EXPECT_NEAR(star.x, player.x + 20, 0.01);
    EXPECT_NEAR(star.y, 5, 0.01);
    EXPECT_NEAR(star.z, player.z + 20, 0.01);
    EXPECT_TRUE(GameRun::Shown(placed, "HUD/PickUpText"));
    EXPECT_EQ(TextOf(placed, "HUD/PickUpText"), "A Garuda star! Walk into it to fly");
    EXPECT_EQ(TextOf(placed, "HUD/Counts/Score"), std::to_string(Counter(placed)["Score"].get<int>()));
    ExpectOnFoot(placed);

    const json& running = At(kRunningToTheStar);
    EXPECT_TRUE(Has(running, "Star"));
    EXPECT_EQ(Movement(running)["Movements"], "Normal");

    // Walking into it: the mount under the player, lifted, flight controls and camera, the
    // countdown from 20, the star and its prompt gone.
    const json& flying = At(kFlying);
    EXPECT_TRUE(Contains(run_->outcome().out, "\nActivated\n"));
    EXPECT_FALSE(Has(flying, "Star"));
    EXPECT_FALSE(GameRun::Shown(flying, "HUD/PickUpText"));
    EXPECT_TRUE(Flight(flying)["Activated"].get<bool>());
    EXPECT_EQ(Movement(flying)["Movements"], "Garuda");
    EXPECT_EQ(CameraState(flying), "Garud");
    EXPECT_TRUE(GameRun::Shown(flying, "Player/Garuda"));
    EXPECT_GT(PositionOf(flying, "Player").y, PositionOf(running, "Player").y + 6);
    EXPECT_FALSE(Of(flying, "Player", "RigidBody")["useGravity"].get<bool>());
    EXPECT_TRUE(GameRun::Shown(flying, "HUD/Flight stick"));
    EXPECT_TRUE(GameRun::Shown(flying, "HUD/Up"));
    EXPECT_TRUE(GameRun::Shown(flying, "HUD/Down"));
    EXPECT_FALSE(GameRun::Shown(flying, "HUD/Move area"));
    EXPECT_FALSE(GameRun::Shown(flying, "HUD/Touch field"));
    EXPECT_FALSE(GameRun::Shown(flying, "HUD/Touch field/Jump")) << "no jumping in the air";
    EXPECT_TRUE(Of(flying, "HUD/Countdown", "Text")["enabled"].get<bool>());
    EXPECT_EQ(TextOf(flying, "HUD/Countdown"), "00:20");
}

TEST_F(AdventureFlightRun, TheFlightClimbsTurnsAndDescendsWhileBulletsBreakPots) {
    const Vec lifted = PositionOf(At(kFlying), "Player");
    const Vec climbed = PositionOf(At(kClimbed), "Player");
    EXPECT_GT(climbed.y, lifted.y + 5) << "the Up button climbs";
    // Holding the stick to the right turns the rider (and the camera behind it) right.
    const double before = GameRun::Object(At(kClimbed), "Player")["rotation"][1].get<double>();
    const double after = GameRun::Object(At(kTurned), "Player")["rotation"][1].get<double>();
    EXPECT_GT(std::fmod(after - before + 720, 360), 90) << before << " to " << after;
    EXPECT_LT(PositionOf(At(kDescended), "Player").y, PositionOf(At(kTurned), "Player").y - 3)
        << "the Down button descends";

    // Bullets leave along the camera and break pots below; those do not count toward a star.
    bool bullets = false;
    for (Step s : {kFlying, kClimbed, kTurned, kDescended}) bullets |= Has(At(s), "Bullet");
    EXPECT_TRUE(bullets);
    const json &walking = At(kRunningToTheStar), &flown = At(kDescended);
    EXPECT_GT(Counter(flown)["CollectedPots"].get<int>(), Counter(walking)["CollectedPots"].get<int>());
    EXPECT_GT(Counter(flown)["Score"].get<int>(), Counter(walking)["Score"].get<int>());
    EXPECT_EQ(Of(flown, "GameController", "GarudPowerUp")["ActivationScore"],
              Of(walking, "GameController", "GarudPowerUp")["ActivationScore"]);
    EXPECT_EQ(TextOf(flown, "HUD/Counts/Collected"), std::to_string(Counter(flown)["CollectedPots"].get<int>()));
    EXPECT_EQ(TextOf(flown, "HUD/Counts/Score"), std::to_string(Counter(flown)["Score"].get<int>()));
    EXPECT_LT(Seconds(TextOf(flown, "HUD/Countdown")), 20);
}

TEST_F(AdventureFlightRun, ARestartInTheMiddleOfTheFlightPutsEverythingBack) {
    const json &flown = At(kDescended), &restarted = At(kRestarted);
    ASSERT_GT(Pots(flown).broken, 0);
    ExpectOnFoot(restarted);
    EXPECT_EQ(Counter(restarted)["CollectedPots"], 0);
    EXPECT_EQ(TextOf(restarted, "HUD/Counts/Collected"), "0");
    const PotsSeen pots = Pots(restarted);
    EXPECT_EQ(pots.total, 24);
    EXPECT_EQ(pots.broken, 0);
    EXPECT_EQ(pots.knocked, 0);
    EXPECT_EQ(pots.hidden, 0);
    EXPECT_EQ(Counter(restarted)["Score"], Counter(flown)["Score"]) << "the score is kept";
    EXPECT_EQ(Of(restarted, "GameController", "GarudPowerUp")["ActivationScore"], 0);
    const json& start = Of(restarted, "GameController", "UIManager")["StartPos"];
    const Vec at = PositionOf(restarted, "Player");
    EXPECT_NEAR(at.x, start[0].get<double>(), 0.2);
    EXPECT_NEAR(at.z, start[2].get<double>(), 0.2);
    // Two seconds on, no bullet is left and none is fired; pots broken by the flight stay put back.
    const json& later = At(kAfterTheRestart);
    ExpectOnFoot(later);
    EXPECT_FALSE(Has(later, "Bullet"));
    EXPECT_EQ(Pots(later).broken, 0);
    EXPECT_EQ(Pots(later).hidden, 0);
}

TEST_F(AdventureFlightRun, TheSecondFlightStopsAtTheVillagesEdgeAndEndsOnTime) {
    const json& second = At(kSecondStar);
    EXPECT_EQ(Counter(second)["CollectedPots"], 3);
    EXPECT_TRUE(GameRun::Shown(second, "HUD/PickUpText"));
    const json& flying = At(kSecondFlight);
    EXPECT_EQ(Movement(flying)["Movements"], "Garuda");
    EXPECT_EQ(TextOf(flying, "HUD/Countdown"), "00:20") << "a later flight lasts MaxPowerUpTime";

    // Pushed on toward the east, the rider stops at the wall along the ground's edge.
    const Vec edge = PositionOf(At(kAtTheEdge), "Player"), still = PositionOf(At(kStillAtTheEdge), "Player");
    EXPECT_GT(edge.x, 45);
    for (const Vec& p : {edge, still}) {
        EXPECT_LT(p.x, 48);
        EXPECT_LT(std::abs(p.z), 48);
    }
    EXPECT_NEAR(still.x, edge.x, 0.1);
    EXPECT_EQ(Movement(At(kStillAtTheEdge))["hMove"][1], 1) << "while the stick is held forward";

    // The countdown runs down once a second; at the end the player walks again.
    int last = 21;
    for (Step s : {kSecondFlight, kAtTheEdge, kStillAtTheEdge, kCountdown4, kCountdown3}) {
        EXPECT_EQ(Movement(At(s))["Movements"], "Garuda");
        const int now = Seconds(TextOf(At(s), "HUD/Countdown"));
        EXPECT_LT(now, last);
        last = now;
    }
    EXPECT_EQ(TextOf(At(kCountdown4), "HUD/Countdown"), "00:04");
    EXPECT_EQ(TextOf(At(kCountdown3), "HUD/Countdown"), "00:03");
    ExpectOnFoot(At(kFlightOver));
    EXPECT_LT(PositionOf(At(kFlightOver), "Player").x, 48);
    const json& landed = At(kLanded);
    EXPECT_TRUE(Movement(landed)["Grounded"].get<bool>());
    EXPECT_LT(PositionOf(landed, "Player").y, 8);
}

TEST_F(AdventureFlightRun, TheRideIsPaidWithScore) {
    const json &landed = At(kLanded), &riding = At(kRiding), &over = At(kRideOver);
    const int score = Counter(landed)["Score"].get<int>();
    ASSERT_GE(score, 30);
    EXPECT_TRUE(Ride(riding)["Activated"].get<bool>());
    EXPECT_TRUE(GameRun::Shown(riding, "Player/Garuda"));
    EXPECT_NEAR(PositionOf(riding, "Player").y, PositionOf(landed, "Player").y + 30, 1);
    EXPECT_FALSE(Of(riding, "Player", "RigidBody")["useGravity"].get<bool>());
    // The price is taken in every step while the score still covers it.
    EXPECT_EQ(Counter(riding)["Score"], score % 30);
    EXPECT_EQ(TextOf(riding, "HUD/Counts/Score"), std::to_string(score % 30));
    EXPECT_EQ(Movement(riding)["Movements"], "Normal") << "the ride keeps the walking controls";
    EXPECT_EQ(CameraState(riding), "Normal");
    EXPECT_FALSE(Ride(over)["Activated"].get<bool>());
    EXPECT_FALSE(GameRun::Shown(over, "Player/Garuda"));
    EXPECT_TRUE(Of(over, "Player", "RigidBody")["useGravity"].get<bool>());
}

TEST_F(AdventureFlightRun, TheSettingsHoldAfterLeavingAndComingBack) {
    const json& open = At(kSettingsOpen);
    EXPECT_TRUE(GameRun::Shown(open, "HUD/Settings panel"));
    EXPECT_FALSE(GameRun::Shown(open, "HUD/Cross"));
    const json selected = json::array({1, 0.8, 0.2, 1}), plain = json::array({1, 1, 1, 1});
    for (Step s : {kSettingsChosen, kBack}) {
        SCOPED_TRACE(s == kBack ? "back in the adventure" : "just chosen");
        const json& dump = At(s);
        EXPECT_EQ(dump["scene"], "Adventure");
        EXPECT_NEAR(Of(dump, "HUD/Settings panel/Look slider", "Slider")["value"].get<double>(), 8, 0.05);
        EXPECT_EQ(TextOf(dump, "HUD/Settings panel/Look value"), "80");
        EXPECT_NEAR(Of(dump, "Camera rig", "ThirdPersonCamera")["mouseSensitivity"].get<double>(), 8, 0.05);
        EXPECT_FALSE(Movement(dump)["IsJoystick"].get<bool>()) << "tilt steers the flight";
        EXPECT_EQ(Of(dump, "HUD/Settings panel/Tilt", "Image")["color"], selected);
        EXPECT_EQ(Of(dump, "HUD/Settings panel/Joystick", "Image")["color"], plain);
        EXPECT_TRUE(GameRun::Object(dump, "HUD/Settings panel/Sound off icon")["active"].get<bool>());
        for (const auto& o : dump["objects"]) {
            for (const auto& c : o.value("components", json::array())) {
                if (c["type"] == "AudioSource") {
                    EXPECT_TRUE(c["mute"].get<bool>()) << o["path"];
                }
            }
        }
    }
    EXPECT_EQ(At(kLeft)["scene"], "SceneSelection");
    const json stored = run_->Settings();
    EXPECT_NEAR(stored["float"]["sensitivity"].get<double>(), 8, 0.05);
    EXPECT_EQ(stored["float"]["volume"], 0);
    EXPECT_EQ(stored["int"]["IsTilt"], 1);

    // A fresh scene: no flight, ride, pots or star carried over; the level start reported again.
    const json& back = At(kBack);
    ExpectOnFoot(back);
    EXPECT_FALSE(Ride(back)["Activated"].get<bool>());
    EXPECT_EQ(Counter(back)["CollectedPots"], 0);
    EXPECT_FALSE(Has(back, "Star"));
    const std::string& out = run_->outcome().out;
    std::size_t starts = 0;
    for (std::size_t at = out.find("Started playing the level Adventure\n"); at != std::string::npos;
         at = out.find("Started playing the level Adventure\n", at + 1))
        ++starts;
    EXPECT_EQ(starts, 2u) << "once per opening";
}

// adventure_hud.txt: the HUD under the open settings panel, and the first moments and
// the climb of a flight.
TEST(AdventureHud, ThePanelTakesTheHudsTapsAndTheFlightShowsItsTimeAndKeepsItsCeiling) {
    GameRun run("adventure-hud");
    const sprout_test::Outcome& r = run.Play("HomeScreen", "adventure_hud.txt", {"--seed", "7"});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_FALSE(Contains(r.err, "error:")) << r.err;
    const std::vector<json>& dumps = run.dumps();
    ASSERT_GE(dumps.size(), 16u);

    // A tap where Restart lies, with the panel open over it, restarts nothing.
    const json &broken = dumps[0], &tapped = dumps[1];
    ASSERT_GE(Counter(broken)["CollectedPots"].get<int>(), 3);
    EXPECT_TRUE(GameRun::Shown(tapped, "HUD/Settings panel"));
    EXPECT_GE(Counter(tapped)["CollectedPots"], Counter(broken)["CollectedPots"]);

    // From its first quarter second on, the flight's countdown shows its length.
    std::size_t first = 2;
    while (first < dumps.size() && !Flight(dumps[first])["Activated"].get<bool>()) ++first;
    ASSERT_LT(first, dumps.size() - 2) << "the flight starts";
    ASSERT_GT(first, 2u) << "a dump on foot comes first, so the first one in flight is early";
    EXPECT_TRUE(Of(dumps[first], "HUD/Countdown", "Text")["enabled"].get<bool>());
    EXPECT_EQ(TextOf(dumps[first], "HUD/Countdown"), "00:20");
    EXPECT_FALSE(GameRun::Shown(dumps[first], "HUD/Touch field/Jump"));

    // Up held for six seconds climbs to MaxHeight and stops there, after the button too.
    const double top = Movement(dumps[first])["MaxHeight"].get<double>();
    for (std::size_t i : {dumps.size() - 3, dumps.size() - 2}) {
        EXPECT_EQ(Movement(dumps[i])["Movements"], "Garuda");
        EXPECT_GT(PositionOf(dumps[i], "Player").y, top - 1);
        EXPECT_LT(PositionOf(dumps[i], "Player").y, top + 0.5);
    }
}

// Near the village's east edge a star twenty units east of the player would stand past
// the edge wall: it stands twenty units west instead, where the player runs and takes it.
TEST(AdventureStarAtTheEdge, StandsOverTheGroundAndIsTaken) {
    GameRun run("adventure-star-edge");
    const sprout_test::Outcome& r = run.Play("HomeScreen", "adventure_star_edge.txt", {"--seed", "7"});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_FALSE(Contains(r.err, "error:")) << r.err;
    const std::vector<json>& dumps = run.dumps();
    ASSERT_EQ(dumps.size(), 3u) << "placed, taken, the last frame";

    const json& placed = dumps[0];
    EXPECT_EQ(Counter(placed)["CollectedPots"], 3);
    ASSERT_TRUE(Has(placed, "Star"));
    const Vec player = PositionOf(placed, "Player"), star = PositionOf(placed, "Star");
    ASSERT_GT(player.x + 20, 48) << "twenty units east would be past the east wall";
    EXPECT_NEAR(star.x, player.x - 20, 0.01);
    EXPECT_NEAR(star.z, player.z + 20, 0.01);
    EXPECT_LT(star.z, 48) << "and north is still over the ground";
    EXPECT_GE(star.y, 5);
    EXPECT_TRUE(GameRun::Shown(placed, "HUD/PickUpText"));

    EXPECT_EQ(Movement(dumps[1])["Movements"], "Garuda") << "the star is taken";
    EXPECT_TRUE(Flight(dumps[1])["Activated"].get<bool>());
}

}  // namespace
}  // namespace sprout_e2e
