// The orchard range played through the sprout program from the hub, as a player plays it:
// slingshot pulls worked out from where the fruits hang, first-person shots aimed by
// turning with the look stick, and a word spelled with letter targets. Each playthrough
// first runs up to the level's start to read the scene (targets, the spawn point, the
// look), then plays the whole script; the same seed plays the same run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include <nlohmann/json.hpp>

#include "e2e/e2e_run.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// ---- A little vector algebra in the engine's frame (y up, z forward) -----------------

struct V3 {
    double x = 0, y = 0, z = 0;
    V3 operator+(V3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator-(V3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator*(double s) const { return {x * s, y * s, z * s}; }
};
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(V3 a) { return std::sqrt(Dot(a, a)); }
V3 FromJson(const json& a) { return {a[0].get<double>(), a[1].get<double>(), a[2].get<double>()}; }

struct Q {
    double w = 1, x = 0, y = 0, z = 0;
    Q operator*(Q b) const {
        return {w * b.w - x * b.x - y * b.y - z * b.z, w * b.x + x * b.w + y * b.z - z * b.y,
                w * b.y - x * b.z + y * b.w + z * b.x, w * b.z + x * b.y - y * b.x + z * b.w};
    }
    V3 Rotate(V3 v) const {
        Q r = *this * Q{0, v.x, v.y, v.z} * Q{w, -x, -y, -z};
        return {r.x, r.y, r.z};
    }
};
double Rad(double deg) { return deg * std::numbers::pi / 180; }
// An angle difference as the shorter way round, in (-180, 180].
double Wrap(double deg) { return deg - 360 * std::ceil((deg - 180) / 360); }
double Deg(double rad) { return rad * 180 / std::numbers::pi; }
// Euler angles as the engine applies them: z, then x, then y.
Q Euler(V3 d) {
    Q qx{std::cos(Rad(d.x) / 2), std::sin(Rad(d.x) / 2), 0, 0};
    Q qy{std::cos(Rad(d.y) / 2), 0, std::sin(Rad(d.y) / 2), 0};
    Q qz{std::cos(Rad(d.z) / 2), 0, 0, std::sin(Rad(d.z) / 2)};
    return qy * qx * qz;
}

constexpr double kStep = 0.02;  // the physics step
const V3 kGravity{0, -9.81, 0};

// Where a body launched from `from` with velocity v is after `tau` seconds of whole steps:
// each step adds gravity to the velocity, then moves.
V3 Flight(V3 from, V3 v, double tau) { return from + v * tau + kGravity * (0.5 * tau * (tau + kStep)); }

// ---- Reading dumps -----------------------------------------------------------------------

const json& Object(const json& dump, const std::string& path) { return sprout_e2e::GameRun::Object(dump, path); }
const json& Component(const json& object, const std::string& type) {
    return sprout_e2e::GameRun::Component(object, type);
}
bool Shown(const json& dump, const std::string& path) { return sprout_e2e::GameRun::Shown(dump, path); }
std::string TextAt(const json& dump, const std::string& path) {
    return Component(Object(dump, path), "Text").value("text", "<no text>");
}
V3 PositionOf(const json& dump, const std::string& path) { return FromJson(Object(dump, path)["position"]); }
using sprout_e2e::Contains;

constexpr const char* kView = "Player/View";
constexpr const char* kSpawn = "Player/View/Spawn";  // the playing game's spawn point rides here

// ---- Aiming ------------------------------------------------------------------------------

// The pull (screen pixels) that sends the slingshot's waiting bullet through `target`:
// the shot flies in the plane of the spawn point's forward and right axes, so the flight
// time comes from the drop below that plane, and the pull from the rest of the way.
std::pair<double, double> SlingPull(const json& dump, V3 target) {
    const json& power = Component(Object(dump, "Slingshot"), "ShooterManager")["power"];
    const json& spawn = Object(dump, kSpawn);
    const V3 from = FromJson(spawn["position"]);
    const Q turn = Euler(FromJson(spawn["rotation"]));
    const V3 forward = turn.Rotate({0, 0, 1}), right = turn.Rotate({1, 0, 0}), up = turn.Rotate({0, 1, 0});
    const double k = 2 * Dot(up, target - from) / Dot(up, kGravity);  // tau (tau + step)
    const double tau = (-kStep + std::sqrt(kStep * kStep + 4 * k)) / 2;
    const V3 way = target - from - kGravity * (0.5 * tau * (tau + kStep));
    return {-Dot(way, right) / tau / power[0].get<double>(), -Dot(way, forward) / tau / power[1].get<double>()};
}

// Turning with the look stick: the smoothed turn of FirstPersonLook, per frame.
struct Look {
    double sensitivity = 0, smoothing = 1;
    double yaw = 0, pitch = 0, appliedYaw = 0, appliedPitch = 0;

    void Frame(double x, double y) {
        const double t = std::clamp(1 / smoothing, 0.0, 1.0);
        appliedYaw += (x * sensitivity * smoothing - appliedYaw) * t;
        appliedPitch += (y * sensitivity * smoothing - appliedPitch) * t;
        yaw += appliedYaw;
        pitch = std::clamp(pitch + appliedPitch, -90.0, 90.0);
    }
};

constexpr int kSettleFrames = 60;  // after the stick is let go, the smoothed turn dies out

// A first-person game's button shot: spawn offsets, power and offsets from the dump.
class Marksman {
public:
    Marksman(const json& dump, const std::string& game, const std::string& managerType) {
        const json& manager = Component(Object(dump, game), managerType);
        power_ = {manager["power"][0].get<double>(), manager["power"][1].get<double>()};
        offset_ = {manager["shootOffset"][0].get<double>(), manager["shootOffset"][1].get<double>()};
        eye_ = PositionOf(dump, kView);
        spawn_ = PositionOf(dump, kSpawn) - eye_;  // the view looks straight ahead at the start
        const json& look = Component(Object(dump, kView), "FirstPersonLook");
        look_.sensitivity = look["sensitivity"].get<double>();
        look_.smoothing = look["smoothing"].get<double>();
        look_.yaw = look["currentMouseLook"][0].get<double>();
        look_.pitch = look["currentMouseLook"][1].get<double>();
        look_.appliedYaw = look["appliedMouseDelta"][0].get<double>();
        look_.appliedPitch = look["appliedMouseDelta"][1].get<double>();
    }

    // Script lines that turn the view onto `target` with the look stick, then `fire` (a
    // script command: a click on the fire button, or the Fire key).
    std::string TurnAndFire(V3 target, const std::string& fire) {
        auto [yaw, pitch] = Aim(target);
        const double needYaw = Wrap(yaw - look_.yaw), needPitch = pitch - look_.pitch;
        // Holding the stick n frames turns by n-dependent multiples of the deflection: the
        // fewest frames that need no more than 0.95 of a full deflection.
        int frames = 1;
        double perYaw = 0, perPitch = 0;
        for (; frames < 600; ++frames) {
            Look unit = look_;
            unit.yaw = unit.pitch = unit.appliedYaw = unit.appliedPitch = 0;
            Hold(unit, 1, 1, frames);
            perYaw = unit.yaw;
            perPitch = unit.pitch;
            if (std::abs(needYaw / perYaw) <= 0.95 && std::abs(needPitch / perPitch) <= 0.95) break;
        }
        const double x = needYaw / perYaw, y = needPitch / perPitch;
        Hold(look_, x, y, frames);
        std::ostringstream s;
        s.precision(9);
        s << "stick Manager/Canvas/Look Stick " << x << " " << y << "\nwait " << frames
          << "\nstick Manager/Canvas/Look Stick release\nwait " << kSettleFrames << "\n" << fire << "\n";
        return s.str();
    }

private:
    static void Hold(Look& look, double x, double y, int frames) {
        for (int i = 0; i < frames; ++i) look.Frame(x, y);
        for (int i = 0; i < kSettleFrames; ++i) look.Frame(0, 0);
    }

    // Where the shot from a view turned to (yaw, pitch) passes nearest to the target.
    V3 Nearest(double yaw, double pitch, V3 target) const {
        const Q turn = Euler({-pitch, yaw, 0});
        const V3 from = eye_ + turn.Rotate(spawn_);
        const V3 v = turn.Rotate({0, 0, 1}) * power_.second + turn.Rotate({1, 0, 0}) * (power_.first + offset_.first) +
                     turn.Rotate({0, 1, 0}) * offset_.second;
        V3 best = from;
        for (int n = 1; n < 200; ++n) {
            const V3 p = Flight(from, v, n * kStep);
            if (Length(p - target) < Length(best - target)) best = p;
        }
        return best;
    }
    std::pair<double, double> Angles(V3 p) const {
        const V3 d = p - eye_;
        return {Deg(std::atan2(d.x, d.z)), Deg(std::atan2(d.y, std::hypot(d.x, d.z)))};
    }
    // The yaw and pitch of the view whose shot passes through the target.
    std::pair<double, double> Aim(V3 target) const {
        auto [yaw, pitch] = Angles(target);
        for (int i = 0; i < 30; ++i) {
            auto [ty, tp] = Angles(target);
            auto [py, pp] = Angles(Nearest(yaw, pitch, target));
            yaw += Wrap(ty - py);
            pitch += tp - pp;
        }
        return {yaw, pitch};
    }

    std::pair<double, double> power_, offset_;
    V3 eye_, spawn_;
    Look look_;
};

// ---- Runs ----------------------------------------------------------------------------------

// From the hub: the carousel's Range entry is two places right of the first (a 300-pixel
// drag held over six frames pulls the target 50 + 100 + ... + 300 = 1050 left, which snaps
// to two spacings); then the game row and a level of the chosen game (icons at x = 660,
// 960, 1260 of the landscape screen, at y = 560).
std::string FromTheHub(int gameIcon, int levelIcon) {
    std::ostringstream s;
    s << "wait 2\ndrag 540 960 240 960 6\nwait 120\ntap 540 960\nwait 3s\n"
      << "click Manager/Canvas/Viz Canvas/Show/Games\nwait 5\n"
      << "tap " << 360 + 300 * gameIcon << " 560\nwait 5\n"
      << "tap " << 360 + 300 * levelIcon << " 560\nwait 5\n"
      << "dump\n";
    return s.str();
}

class VizRangeRun : public ::testing::Test {
protected:
    VizRangeRun() : scratch_("sprout-e2e-range") {}

    // Plays the script from the hub with fresh settings; the dumps come back in order.
    std::vector<json> Play(const std::string& script, int seed = 7) {
        const fs::path folder = scratch_.path() / ("run" + std::to_string(runs_++));
        fs::create_directories(folder / "data");
        {
            std::ofstream file(folder / "play.txt");
            file << script;
        }
        run_ = sprout_test::RunProgram(
            SPROUT_BINARY,
            {"--headless", "--content", SPROUT_CONTENT_DIR, "--scene", "SceneSelection", "--seed", std::to_string(seed),
             "--settings", (folder / "settings.json").string(), "--data-dir", (folder / "data").string(), "--input",
             (folder / "play.txt").string(), "--dump", (folder / "dump.jsonl").string()},
            folder);
        EXPECT_EQ(run_.code, 0) << run_.err;
        EXPECT_FALSE(Contains(run_.err, "error:")) << run_.err;
        lines_ = sprout_test::SplitLines(sprout_test::ReadFile(folder / "dump.jsonl"));
        std::vector<json> dumps;
        for (const auto& line : lines_) dumps.push_back(json::parse(line));
        return dumps;
    }

    sprout_test::ScratchFolder scratch_;
    int runs_ = 0;
    sprout_test::Outcome run_;
    std::vector<std::string> lines_;  // the dumps as written
};

TEST_F(VizRangeRun, TheSlingshotsFirstLevelIsWonByPullsWorkedOutFromTheFruits) {
    const std::string start = FromTheHub(1, 1);
    std::vector<json> atStart = Play(start);
    ASSERT_EQ(atStart.size(), 2u);
    const json& begin = atStart[0];
    ASSERT_EQ(begin["scene"], "VizRange");
    EXPECT_EQ(TextAt(begin, "Manager/Canvas/Slingshot Canvas/Progress"), "Fruits: 0 of 3   (3 to go)");
    EXPECT_EQ(TextAt(begin, "Manager/Canvas/Slingshot Canvas/Level"), "Level: 1");
    EXPECT_TRUE(Shown(begin, "Player/View/Spawn/Bullet")) << "a bullet waits in front of the camera";

    // One pull a fruit, from a press below the screen's middle.
    std::string script = start;
    for (int k = 1; k <= 3; ++k) {
        auto [dx, dy] = SlingPull(begin, PositionOf(begin, "Slingshot/Level 1 fruit " + std::to_string(k)));
        EXPECT_LT(dy, 0) << "pulled down to throw forward";
        std::ostringstream s;
        s.precision(9);
        s << "drag 960 700 " << 960 + dx << " " << 700 + dy << " 12\nwait 50\ndump\n";
        script += s.str();
    }
    script += "wait 60\n";
    std::vector<json> dumps = Play(script);
    ASSERT_EQ(dumps.size(), 5u);
    EXPECT_EQ(TextAt(dumps[1], "Manager/Canvas/Slingshot Canvas/Progress"), "Fruits: 1 of 3   (2 to go)");
    EXPECT_EQ(TextAt(dumps[2], "Manager/Canvas/Slingshot Canvas/Progress"), "Fruits: 2 of 3   (1 to go)");
    const json& won = dumps[3];
    EXPECT_EQ(TextAt(won, "Manager/Canvas/Slingshot Canvas/Progress"), "Fruits: 3 of 3   (0 to go)");
    EXPECT_TRUE(Shown(won, "Manager/Canvas/Slingshot Win"));
    EXPECT_FALSE(Shown(won, "Manager/Canvas/Slingshot Canvas"));
    EXPECT_EQ(TextAt(won, "Manager/Canvas/Slingshot Win/Proceed"), "Proceed to level: 2");
    // The fruits were knocked off: a second later each lies lower than it hung.
    for (int k = 1; k <= 3; ++k) {
        const std::string fruit = "Slingshot/Level 1 fruit " + std::to_string(k);
        EXPECT_TRUE(Component(Object(won, fruit), "ShooterFruit")["hit"].get<bool>()) << fruit;
        EXPECT_FALSE(Component(Object(won, fruit), "RigidBody")["isKinematic"].get<bool>()) << fruit;
        EXPECT_LT(PositionOf(dumps[4], fruit).y, PositionOf(begin, fruit).y - 0.5) << fruit;
    }
    EXPECT_TRUE(Contains(run_.out, "Started playing the level VizRange_Slingshot_1\n")) << run_.out;

    // The same seed plays the same run, frame for frame.
    const std::vector<std::string> first = lines_;
    Play(script);
    EXPECT_EQ(lines_, first);
}

// "Pull back anywhere" leaves the on-screen controls alone: a drag that begins on the look
// stick turns the view and one that begins on Jump jumps, and neither fires; a pull in the
// open view does.
TEST_F(VizRangeRun, APullThatBeginsOnTheLookStickOrJumpIsNoShot) {
    const std::string script = FromTheHub(1, 1) +
                               "drag \"Manager/Canvas/Look Stick\" \"Manager/Canvas/Cross Hair\" 12\nwait 30\ndump\n"
                               "drag \"Manager/Canvas/Jump\" \"Manager/Canvas/Cross Hair\" 12\nwait 30\ndump\n"
                               "drag 960 700 960 900 12\nwait 30\ndump\n";
    std::vector<json> dumps = Play(script);
    ASSERT_EQ(dumps.size(), 5u);
    auto waiting = [&](const json& dump) {
        return Component(Object(dump, "Slingshot"), "ShooterManager")["bullet"] == "Player/View/Spawn/Bullet";
    };
    ASSERT_TRUE(waiting(dumps[0]));
    for (std::size_t i : {1u, 2u}) {
        SCOPED_TRACE(i == 1 ? "from the look stick" : "from Jump");
        EXPECT_TRUE(waiting(dumps[i]));
        EXPECT_TRUE(Component(Object(dumps[i], "Player/View/Spawn/Bullet"), "RigidBody")["isKinematic"].get<bool>());
        EXPECT_EQ(Component(Object(dumps[i], "Slingshot"), "ShooterManager")["startPos"], json::array({0, 0}));
    }
    EXPECT_NE(Object(dumps[1], kView)["rotation"], Object(dumps[0], kView)["rotation"]) << "the stick still turns";
    EXPECT_FALSE(waiting(dumps[3]));
    EXPECT_EQ(Component(Object(dumps[3], "Slingshot"), "ShooterManager")["startPos"], json::array({960, 700}));
}

TEST_F(VizRangeRun, TheTargetsFirstLevelIsWonByTurningWithTheLookStickAndFiring) {
    const std::string start = FromTheHub(2, 1);
    std::vector<json> atStart = Play(start);
    ASSERT_EQ(atStart.size(), 2u);
    const json& begin = atStart[0];
    EXPECT_EQ(TextAt(begin, "Manager/Canvas/Targets Canvas/Progress"), "Targets: 0 of 3   (3 to go)");

    Marksman aim(begin, "Targets", "FPSShooterManager");
    std::string script = start;
    // The second shot by the Fire key (F on desktop), the others by the button.
    for (int k = 1; k <= 3; ++k)
        script += aim.TurnAndFire(PositionOf(begin, "Targets/Level 1 target " + std::to_string(k)),
                                  k == 2 ? "key Fire" : "click Manager/Canvas/Targets Canvas/Fire") +
                  "wait 40\ndump\n";
    std::vector<json> dumps = Play(script);
    ASSERT_EQ(dumps.size(), 5u);
    EXPECT_EQ(TextAt(dumps[1], "Manager/Canvas/Targets Canvas/Progress"), "Targets: 1 of 3   (2 to go)");
    EXPECT_EQ(TextAt(dumps[2], "Manager/Canvas/Targets Canvas/Progress"), "Targets: 2 of 3   (1 to go)");
    const json& won = dumps[3];
    EXPECT_EQ(TextAt(won, "Manager/Canvas/Targets Canvas/Progress"), "Targets: 3 of 3   (0 to go)");
    EXPECT_TRUE(Shown(won, "Manager/Canvas/Targets Win"));
    EXPECT_EQ(TextAt(won, "Manager/Canvas/Targets Win/Proceed"), "Proceed to level: 2");
    // The view turned: the last target stands to the right.
    EXPECT_GT(Component(Object(won, kView), "FirstPersonLook")["currentMouseLook"][0].get<double>(), 30);
    EXPECT_TRUE(Contains(run_.out, "Started playing the level VizRange_Targets_1\n")) << run_.out;

    // The shots scatter by the seeded generator: the same seed, the same run.
    const std::vector<std::string> first = lines_;
    Play(script);
    EXPECT_EQ(lines_, first);
}

TEST_F(VizRangeRun, CatIsSpelledAfterAnOutOfOrderHit) {
    const std::string start = FromTheHub(3, 1);
    std::vector<json> atStart = Play(start);
    ASSERT_EQ(atStart.size(), 2u);
    const json& begin = atStart[0];
    const std::string counter = "Manager/Canvas/Letters Canvas/Progress";
    EXPECT_EQ(TextAt(begin, counter), "Letter:     Word: ");

    Marksman aim(begin, "Letters", "AlphabetManager");
    std::string script = start;
    for (const char* letter : {"A", "C", "A", "T"})
        script += aim.TurnAndFire(PositionOf(begin, std::string("Letters/Level 1 letter ") + letter),
                                  "click Manager/Canvas/Letters Canvas/Fire") +
                  "wait 40\ndump\n";
    std::vector<json> dumps = Play(script);
    ASSERT_EQ(dumps.size(), 6u);
    EXPECT_EQ(TextAt(dumps[1], counter), "Letter:     Word: ") << "A before C counts nothing";
    EXPECT_FALSE(Component(Object(dumps[1], "Letters/Level 1 letter A"), "Alphabet")["hit"].get<bool>());
    EXPECT_EQ(TextAt(dumps[2], counter), "Letter: C    Word: C");
    EXPECT_EQ(TextAt(dumps[3], counter), "Letter: A    Word: CA");
    const json& won = dumps[4];
    EXPECT_EQ(TextAt(won, counter), "Letter: T    Word: CAT");
    const json& letters = Component(Object(won, "Letters"), "AlphabetManager");
    EXPECT_EQ(letters["word"], "CAT");
    EXPECT_EQ(letters["index"], 3);
    EXPECT_TRUE(Shown(won, "Manager/Canvas/Letters Win"));
    EXPECT_EQ(TextAt(won, "Manager/Canvas/Letters Win/Proceed"), "Proceed to level: 2");
    EXPECT_TRUE(Contains(run_.out, "Started playing the level VizRange_Letters_1\n")) << run_.out;
}

TEST_F(VizRangeRun, BookIsSpelledBehindThePlayerWithEitherOFirst) {
    const std::string start = FromTheHub(3, 3);
    std::vector<json> atStart = Play(start);
    ASSERT_EQ(atStart.size(), 2u);
    const json& begin = atStart[0];
    Marksman aim(begin, "Letters", "AlphabetManager");
    std::string script = start;
    // The O listed second in the word is shot first.
    for (const char* board : {"B", "O 2", "O 1", "K"})
        script += aim.TurnAndFire(PositionOf(begin, std::string("Letters/Level 3 letter ") + board),
                                  "click Manager/Canvas/Letters Canvas/Fire") +
                  "wait 40\ndump\n";
    std::vector<json> dumps = Play(script);
    ASSERT_EQ(dumps.size(), 6u);
    const std::string counter = "Manager/Canvas/Letters Canvas/Progress";
    EXPECT_EQ(TextAt(dumps[1], counter), "Letter: B    Word: B");
    EXPECT_EQ(TextAt(dumps[2], counter), "Letter: O    Word: BO");
    EXPECT_EQ(TextAt(dumps[3], counter), "Letter: O    Word: BOO");
    EXPECT_EQ(TextAt(dumps[4], counter), "Letter: K    Word: BOOK");
    EXPECT_TRUE(Shown(dumps[4], "Manager/Canvas/Letters Win"));
    // The letter game's last level: nothing to proceed to.
    EXPECT_FALSE(Component(Object(dumps[4], "Manager/Canvas/Letters Win/Proceed"), "Text")["enabled"]);
    // The boards stand behind where the player started: the view turned half round.
    const double yaw = Component(Object(dumps[4], kView), "FirstPersonLook")["currentMouseLook"][0].get<double>();
    EXPECT_GT(std::abs(yaw), 120);
}

}  // namespace
