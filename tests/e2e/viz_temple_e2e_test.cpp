// The Temple played through the sprout program from the hub, with input scripts: in
// phone mode the lamps game, the bell, the guardians and the door; in augmented-reality
// mode (--ar) placing the temple on the floor, turning, pinching and pausing it.

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "e2e/e2e_run.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using sprout_e2e::Contains;

class VizTempleRun : public sprout_e2e::HubRunTest {
protected:
    VizTempleRun() : HubRunTest("temple") {}

    void Play(const std::string& script, bool ar) {
        HubRunTest::Play(script, ar ? std::vector<std::string>{"--ar"} : std::vector<std::string>{});
    }
    static const json& Component(const json& dump, const std::string& path, const std::string& type) {
        const json& o = Object(dump, path);
        if (o.contains("components"))
            for (const auto& c : o["components"])
                if (c["type"] == type) return c;
        ADD_FAILURE() << "no " << type << " on " << path << " in the dump of frame " << dump["frame"];
        static const json none = json::object();
        return none;
    }
    static double Value(const json& v) { return v.get<double>(); }
    // An angle of a dump (0 to 360) as -180 to 180.
    static double Signed(const json& v) {
        double a = v.get<double>();
        return a > 180 ? a - 360 : a;
    }
    static bool Param(const json& dump, const std::string& path, const std::string& name) {
        for (const auto& p : Component(dump, path, "Animator")["parameters"])
            if (p["name"] == name) return p["value"].get<bool>();
        ADD_FAILURE() << "no parameter " << name << " on " << path;
        return false;
    }
    static const json& Clip(const json& dump, const std::string& path) {
        return Component(dump, path, "Animator")["clips"][0];
    }
};

constexpr const char* kProgress = "Manager/Canvas/Lamps Canvas/Progress";

TEST_F(VizTempleRun, InPhoneModeTheLampsTheBellTheGuardiansAndTheDoor) {
    Play("viz_temple_phone.txt", false);
    ASSERT_EQ(run_.code, 0) << run_.err;
    EXPECT_FALSE(Contains(run_.err, "error:")) << run_.err;
    ASSERT_EQ(dumps_.size(), 10u);
    const json &timer = dumps_[0], &temple = dumps_[1], &started = dumps_[2], &two = dumps_[3], &won = dumps_[4],
               &rung = dumps_[5], &standing = dumps_[6], &opening = dumps_[7], &open = dumps_[8];

    // The hub's fifth entry launches the temple through the loader, as a phone scene.
    EXPECT_EQ(timer["scene"], "Timer");
    EXPECT_EQ(temple["scene"], "VizTemple");
    EXPECT_EQ(Component(temple, "Session", "ARSession")["augmented"], false);
    EXPECT_TRUE(Shown(temple, "Manager/Canvas/Controls/Move Stick"));
    EXPECT_TRUE(Shown(temple, "Player/View"));
    EXPECT_FALSE(Shown(temple, "Player/AR Camera"));
    EXPECT_FALSE(Shown(temple, "Placement"));
    EXPECT_TRUE(Shown(temple, "Temple"));
    EXPECT_TRUE(Shown(temple, "Manager/Canvas/Viz Canvas/Show/Games"));
    EXPECT_TRUE(Contains(run_.out, "viz" "Temple")) << run_.out;

    // Lamps level 1: its three wicks and none of level 2's; each tap lights one.
    EXPECT_EQ(TextOf(started, kProgress), "Lamps lit: 0 / 3");
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(Shown(started, "Temple/Lamps/Lamp " + std::to_string(n) + "/Wick")) << n;
    for (int n = 4; n <= 8; ++n) EXPECT_FALSE(Shown(started, "Temple/Lamps/Lamp " + std::to_string(n) + "/Wick")) << n;
    EXPECT_EQ(TextOf(two, kProgress), "Lamps lit: 2 / 3");
    EXPECT_FALSE(Shown(two, "Temple/Lamps/Lamp 1/Wick"));
    EXPECT_TRUE(Shown(two, "Temple/Lamps/Lamp 1/Flame"));
    EXPECT_FALSE(Shown(two, "Manager/Canvas/Lamps Win"));
    EXPECT_TRUE(Shown(won, "Manager/Canvas/Lamps Win"));
    EXPECT_EQ(TextOf(won, "Manager/Canvas/Lamps Win/Proceed"), "Proceed to level: 2");
    EXPECT_EQ(TextOf(won, kProgress), "Lamps lit: 3 / 3");
    EXPECT_TRUE(Contains(run_.out, "Started playing the level VizTemple_Lamps_1\n")) << run_.out;

    // The bell swings on its trigger and rings.
    const json& swing = Clip(rung, "Temple/Bell");
    EXPECT_TRUE(swing["playing"].get<bool>());
    EXPECT_GT(Value(swing["time"]), 0.0);
    EXPECT_GT(std::abs(Signed(Object(rung, "Temple/Bell/Swing")["rotation"][2])), 5.0);
    EXPECT_TRUE(Component(rung, "Temple/Bell", "AudioSource")["isPlaying"].get<bool>());

    // The guardians stand: their bodies and heads at the clip's end keys.
    for (const char* side : {"Left", "Right"}) {
        const std::string figure = std::string("Temple/Figure ") + side;
        EXPECT_TRUE(Param(standing, figure, "stand")) << side;
        EXPECT_NEAR(Value(Object(standing, figure + "/Body")["position"][1]), 0.8, 1e-3) << side;
        EXPECT_NEAR(Value(Object(standing, figure + "/Head")["position"][1]), 1.9, 1e-3) << side;
    }

    // Walking up, the player enters the porch: the door swings between its keys, then
    // stands open at the end key after the clip's length.
    EXPECT_GT(Value(Object(opening, "Player")["position"][2]), -8.0);
    EXPECT_TRUE(Param(opening, "Temple/Door", "open"));
    const double midway = Signed(Object(opening, "Temple/Door/Hinge")["rotation"][1]);
    EXPECT_LT(midway, -1.0);
    EXPECT_GT(midway, -99.0);
    EXPECT_GT(Value(Clip(opening, "Temple/Door")["time"]), 0.0);
    EXPECT_NEAR(Signed(Object(open, "Temple/Door/Hinge")["rotation"][1]), -100, 1e-3);
    EXPECT_NEAR(Value(Clip(open, "Temple/Door")["time"]), 1.5, 1e-6);
}

TEST_F(VizTempleRun, InAugmentedRealityModeTheTempleIsPlacedTurnedPinchedAndPaused) {
    Play("viz_temple_ar.txt", true);
    ASSERT_EQ(run_.code, 0) << run_.err;
    EXPECT_FALSE(Contains(run_.err, "error:")) << run_.err;
    ASSERT_EQ(dumps_.size(), 8u);
    const json &placing = dumps_[0], &placed = dumps_[1], &turned = dumps_[2], &pinched = dumps_[3],
               &paused = dumps_[4], &stillPaused = dumps_[5], &resumed = dumps_[6];

    // The hub launches the temple in augmented-reality mode: no walker, a floor found in
    // front of the viewer, the placing canvas, the temple not yet shown.
    EXPECT_EQ(placing["scene"], "VizTemple");
    EXPECT_EQ(Component(placing, "Session", "ARSession")["augmented"], true);
    EXPECT_EQ(Component(placing, "Manager", "VizManager")["AR"], true);
    EXPECT_FALSE(Shown(placing, "Manager/Canvas/Controls"));
    EXPECT_FALSE(Shown(placing, "Player/View"));
    EXPECT_TRUE(Shown(placing, "Player/AR Camera"));
    EXPECT_EQ(Component(placing, "Placement", "ARPlacement")["detected"], true);
    EXPECT_TRUE(Shown(placing, "Manager/Canvas/Placing"));
    EXPECT_FALSE(Shown(placing, "Manager/Canvas/Loading"));
    EXPECT_TRUE(Shown(placing, "Placement/Aim"));
    EXPECT_FALSE(Shown(placing, "Temple"));

    // A tap at the centre places it where the view meets the floor, facing the viewer.
    EXPECT_EQ(Component(placed, "Placement", "ARPlacement")["placed"], true);
    EXPECT_TRUE(Shown(placed, "Temple"));
    EXPECT_FALSE(Shown(placed, "Manager/Canvas/Placing"));
    EXPECT_FALSE(Shown(placed, "Placement/Aim"));
    EXPECT_TRUE(Shown(placed, "Manager/Canvas/Viz Canvas"));
    const json& at = Object(placed, "Temple")["position"];
    EXPECT_NEAR(Value(at[0]), 0, 1e-3);
    EXPECT_NEAR(Value(at[1]), 0, 1e-3);
    EXPECT_NEAR(Value(at[2]), -26 + 7 / std::tan(18 * 3.14159265358979 / 180), 1e-2);
    EXPECT_NEAR(Signed(Object(placed, "Temple")["rotation"][1]), 0, 1e-3);
    EXPECT_EQ(Component(placed, "Manager", "VizManager")["spawned"], true);

    // One finger 100 pixels to the right turns it 30 degrees the other way.
    EXPECT_NEAR(Signed(Object(turned, "Temple")["rotation"][1]), -30, 1e-2);
    EXPECT_NEAR(Value(Object(turned, "Temple")["scale"][0]), 1, 1e-6);

    // Two fingers opening by 100 pixels enlarge it by 100 x 0.004.
    EXPECT_NEAR(Value(Object(pinched, "Temple")["scale"][0]), 1.4, 1e-4);
    EXPECT_NEAR(Value(Object(pinched, "Temple")["scale"][2]), 1.4, 1e-4);
    EXPECT_NEAR(Signed(Object(pinched, "Temple")["rotation"][1]), -30, 1e-2) << "a pinch does not reset";

    // A right click pauses: the clock and the star stand still; a second one resumes.
    EXPECT_EQ(paused["time"], stillPaused["time"]);
    EXPECT_EQ(Object(paused, "Temple/Star")["rotation"], Object(stillPaused, "Temple/Star")["rotation"]);
    EXPECT_GT(Value(resumed["time"]), Value(stillPaused["time"]));
    EXPECT_NE(Object(resumed, "Temple/Star")["rotation"], Object(stillPaused, "Temple/Star")["rotation"]);
}

TEST_F(VizTempleRun, InAugmentedRealityModeTheBackKeyGoesOneWayAndThePauseEndsWithTheTemple) {
    Play("viz_temple_ar_back.txt", true);
    ASSERT_EQ(run_.code, 0) << run_.err;
    EXPECT_FALSE(Contains(run_.err, "error:")) << run_.err;
    ASSERT_EQ(dumps_.size(), 7u);
    const json &level = dumps_[0], &back = dumps_[1], &paused = dumps_[2], &stillPaused = dumps_[3],
               &left = dumps_[4], &later = dumps_[5];

    // During a lamps level the back key ends the level, back on the temple's main canvas.
    EXPECT_TRUE(Shown(level, "Manager/Canvas/Lamps Canvas"));
    EXPECT_EQ(back["scene"], "VizTemple");
    EXPECT_FALSE(Shown(back, "Manager/Canvas/Lamps Canvas"));
    EXPECT_TRUE(Shown(back, "Manager/Canvas/Viz Canvas/Show"));
    EXPECT_EQ(Component(back, "Lamps", "CoinManager")["isPlaying"], false);

    // A right click pauses, and says so.
    EXPECT_FALSE(Shown(back, "Manager/Canvas/Paused"));
    EXPECT_TRUE(Shown(paused, "Manager/Canvas/Paused"));
    EXPECT_EQ(paused["time"], stillPaused["time"]);

    // On the main canvas the key is its Back button's: the carousel, with the clock going.
    EXPECT_EQ(left["scene"], "SceneSelection");
    EXPECT_GT(Value(left["time"]), Value(stillPaused["time"]));
    EXPECT_NEAR(Value(later["time"]) - Value(left["time"]), 0.5, 1e-3);
}

}  // namespace
