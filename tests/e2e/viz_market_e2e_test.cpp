// The Market's key sequence played through the sprout program from the hub: the key
// icons, the four keys in order (vegetables, a weight level, a hidden key won through
// its win canvas, vegetables again), the clock read at several moments and frozen on
// the closing panel.

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "e2e/e2e_run.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kKeyIcon = "Manager/Canvas/Key Row/Keys/Key Icon";
constexpr const char* kVegetables = "Manager/Canvas/Vegetables Canvas";
constexpr const char* kScales = "Manager/Canvas/Scales Canvas";
constexpr const char* kScalesWin = "Manager/Canvas/Scales Win";
constexpr const char* kClosing = "Manager/Canvas/Closing Panel";
const std::vector<std::string> kClocks = {"Manager/Canvas/Vegetables Canvas/Clock", "Manager/Canvas/Scales Canvas/Clock",
                                          "Manager/Canvas/Closing Panel/Time"};

using sprout_e2e::Contains;

// The clock's text for a number of seconds, as a player reads it.
std::string Clock(double seconds) {
    long minutes = static_cast<long>(std::floor(seconds / 60));
    long secs = std::lround(std::nearbyint(std::fmod(seconds, 60.0)));
    if (secs == 60) ++minutes, secs = 0;
    char text[32];
    if (minutes > 0) std::snprintf(text, sizeof text, "Time: %02ldm %02lds", minutes, secs);
    else std::snprintf(text, sizeof text, "Time: %02lds", secs);
    return text;
}

class MarketRun : public sprout_e2e::HubRunTest {
protected:
    MarketRun() : HubRunTest("market") {}

    static const json& Keys(const json& dump) { return Component(Object(dump, "Manager"), "KeyManager"); }
    static int CurrentIndex(const json& dump) { return Keys(dump)["currentIndex"]; }
    static json Tint(const json& dump, int key) { return Component(Object(dump, kKeyIcon, key), "Image")["color"]; }
    // What every clock display should read in this dump.
    static std::string Expected(const json& dump) {
        return Clock(dump["time"].get<double>() - Keys(dump)["startTime"].get<double>());
    }
    static void ExpectClocks(const json& dump, const std::string& text) {
        for (const std::string& clock : kClocks) EXPECT_EQ(TextOf(dump, clock), text) << clock << " at frame " << dump["frame"];
    }
    // The weights of one level are shown, wherever they stand, and the other level's are not.
    static void ExpectWeightsOfLevel(const json& dump, int level) {
        int shown = 0;
        for (const auto& o : dump["objects"]) {
            const std::string path = o["path"];
            const std::size_t at = path.rfind("/Level ");
            if (at == std::string::npos || path.find(" weight ", at) == std::string::npos) continue;
            const bool ours = path.compare(at, 9, "/Level " + std::to_string(level) + " ") == 0;
            EXPECT_EQ(o["activeInHierarchy"].get<bool>(), ours) << path << " at frame " << dump["frame"];
            shown += ours;
        }
        EXPECT_GT(shown, 0);
    }
};

// The beam's tilt for the first weight level's empty pan against its 5: atan(5 × 0.06).
const double kFirstTilt = std::atan(5 * 0.06) * 180 / 3.14159265358979;

const json kNormal = json::parse("[0.3, 0.3, 0.3, 0.7]");
const json kCollected = json::parse("[1, 1, 1, 1]");

TEST_F(MarketRun, TheFourKeysFromStartToTheClosingPanel) {
    Play("viz_market_keys.txt");
    ASSERT_EQ(run_.code, 0) << run_.err;
    EXPECT_FALSE(Contains(run_.err, "error:")) << run_.err;
    EXPECT_TRUE(Contains(run_.out, "index: 3vizMarket\n")) << run_.out;
    ASSERT_EQ(dumps_.size(), 12u);
    const json &ready = dumps_[0], &first = dumps_[1], &fourFound = dumps_[2], &second = dumps_[3],
               &overweight = dumps_[4], &third = dumps_[5], &hiddenWon = dumps_[6], &waiting = dumps_[7],
               &fourth = dumps_[8], &done = dumps_[9], &later = dumps_[10];

    // The Market comes up with its start panel, a row of three shown key icons (the
    // hidden key's icon is there, hidden, at the place of the next one) and the clock at
    // zero.
    EXPECT_EQ(ready["scene"], "VizMarket");
    EXPECT_TRUE(Shown(ready, "Manager/Canvas/Viz Canvas/Start Panel"));
    EXPECT_FALSE(Shown(ready, "Manager/Canvas/Viz Canvas/Show"));
    EXPECT_EQ(CurrentIndex(ready), -1);
    const std::vector<double> x = {0, 100, 200, 200};
    const std::vector<bool> shown = {true, true, false, true};
    const double left = Object(ready, kKeyIcon, 0)["position"][0].get<double>();
    for (int k = 0; k < 4; ++k) {
        const json& icon = Object(ready, kKeyIcon, k);
        EXPECT_NEAR(icon["position"][0].get<double>() - left, x[static_cast<std::size_t>(k)], 0.01) << k;
        EXPECT_EQ(icon["active"].get<bool>(), shown[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(Tint(ready, k), kNormal) << k;
    }
    ExpectClocks(ready, "Time: 00s");
    // The scales stand ready with the first weight level alone, the beam at its tilt.
    ExpectWeightsOfLevel(ready, 1);
    EXPECT_NEAR(Object(ready, "Market/Scales/Beam")["rotation"][2].get<double>(), kFirstTilt, 0.01);

    // Start: the first key's vegetables, with its objective; the clock starts.
    EXPECT_EQ(CurrentIndex(first), 0);
    EXPECT_FALSE(Shown(first, "Manager/Canvas/Viz Canvas"));
    EXPECT_TRUE(Shown(first, kVegetables));
    EXPECT_EQ(TextOf(first, "Manager/Canvas/Objective"), "Key 1: find the vegetables in the row above");
    EXPECT_NEAR(Keys(first)["startTime"].get<double>(), first["time"].get<double>(), 0.1);
    EXPECT_TRUE(Shown(first, std::string(kVegetables) + "/Home")) << "a way home from the hunt";

    // The clock runs: read at two moments of the first key.
    EXPECT_EQ(CurrentIndex(fourFound), 0);
    ExpectClocks(fourFound, Expected(fourFound));
    EXPECT_NE(TextOf(fourFound, kClocks[0]), "Time: 00s");

    // The fifth vegetable wins key 1: its icon lights up and the scales come on.
    EXPECT_EQ(Tint(second, 0), kCollected);
    EXPECT_EQ(Tint(second, 1), kNormal);
    EXPECT_EQ(CurrentIndex(second), 1);
    EXPECT_FALSE(Shown(second, kVegetables));
    EXPECT_TRUE(Shown(second, kScales));
    EXPECT_EQ(TextOf(second, "Manager/Canvas/Objective"), "Key 2: balance the scales");
    EXPECT_TRUE(Shown(second, std::string(kScales) + "/Home"));
    ExpectWeightsOfLevel(second, 1);

    // 4 and 2 on the empty pan outweigh the 2 and 3 of the full pan: the beam turns the
    // other way and the key waits.
    const json& scales = Component(Object(overweight, "Scales Game"), "WeightManager");
    EXPECT_FLOAT_EQ(scales["_currentWeight"].get<float>(), 6);
    EXPECT_TRUE(scales["isPlaying"].get<bool>());
    const double tilt = Object(overweight, "Market/Scales/Beam")["rotation"][2].get<double>();
    EXPECT_GT(tilt, 180) << "tilted towards the empty pan";
    EXPECT_EQ(CurrentIndex(overweight), 1);

    // 2 back, 1 on: 5 against 5 wins key 2; key 3 is the same game's next level and its
    // canvas stays open.
    EXPECT_EQ(Tint(third, 1), kCollected);
    EXPECT_EQ(CurrentIndex(third), 2);
    EXPECT_TRUE(Shown(third, kScales));
    EXPECT_FALSE(Shown(third, kScalesWin));
    EXPECT_EQ(TextOf(third, "Manager/Canvas/Objective"), "Key 3: balance the scales again");
    ExpectWeightsOfLevel(third, 2);

    // The hidden key shows its win canvas over the game and waits for its button.
    EXPECT_TRUE(Shown(hiddenWon, kScalesWin));
    EXPECT_TRUE(Shown(hiddenWon, kScales));
    EXPECT_EQ(CurrentIndex(hiddenWon), 2);
    EXPECT_EQ(Tint(hiddenWon, 2), kNormal);
    ExpectClocks(hiddenWon, Expected(hiddenWon));
    EXPECT_EQ(CurrentIndex(waiting), 2);
    ExpectClocks(waiting, Expected(waiting));
    EXPECT_NE(TextOf(waiting, kClocks[1]), TextOf(fourFound, kClocks[1]));

    // Its button closes both canvases and starts the last key.
    EXPECT_EQ(CurrentIndex(fourth), 3);
    EXPECT_FALSE(Shown(fourth, kScalesWin));
    EXPECT_FALSE(Shown(fourth, kScales));
    EXPECT_TRUE(Shown(fourth, kVegetables));
    EXPECT_EQ(TextOf(fourth, "Manager/Canvas/Objective"), "Key 4: find the vegetables in the row above");
    EXPECT_TRUE(Shown(fourth, std::string(kVegetables) + "/Home"));

    // The last find ends the sequence: the last icon lit, the closing panel with the
    // time taken, and the clock stands still from then on.
    EXPECT_EQ(CurrentIndex(done), 4);
    EXPECT_EQ(Tint(done, 3), kCollected);
    EXPECT_TRUE(Shown(done, kClosing));
    EXPECT_FALSE(Shown(done, "Manager/Canvas/Objective")) << "no key left to look for";
    EXPECT_FALSE(Shown(done, kVegetables));
    const std::string stopped = TextOf(done, kClocks[2]);
    EXPECT_TRUE(Contains(stopped, "Time: ")) << stopped;
    ExpectClocks(done, stopped);
    EXPECT_GT(later["time"].get<double>(), done["time"].get<double>() + 2.9);
    ExpectClocks(later, stopped);
    EXPECT_TRUE(Shown(later, kClosing));
}

// Weights on the empty pan stand side by side, so each can be tapped back off it while
// the others stand there (the script's clicks fail on a tap that lands on another
// weight first); the scales game's Home button leaves the hunt for the home screen.
class MarketScalesRun : public MarketRun, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(MarketScalesRun, WeightsStandSideBySideAndTheGameGoesHome) {
    Play("market_scales_apart.txt", GetParam());
    ASSERT_EQ(run_.code, 0) << run_.err;
    EXPECT_FALSE(Contains(run_.err, "error:")) << run_.err;
    ASSERT_EQ(dumps_.size(), 7u);  // and the run's last frame
    const json &key1 = dumps_[0], &key2 = dumps_[1], &two = dumps_[2], &three = dumps_[3], &home = dumps_[5];
    EXPECT_TRUE(Shown(key1, std::string(kVegetables) + "/Home"));
    EXPECT_TRUE(Shown(key2, std::string(kScales) + "/Home"));
    const std::string pan = "Market/Scales/Beam/Empty Pan/Level 1 weight ";
    EXPECT_TRUE(Shown(two, pan + "4"));
    EXPECT_TRUE(Shown(two, pan + "2"));
    // The three blocks' footprints (0.26 + 0.035 × weight wide) do not overlap.
    const std::vector<int> weights = {1, 2, 5};
    for (std::size_t i = 0; i < weights.size(); ++i)
        for (std::size_t j = i + 1; j < weights.size(); ++j) {
            const json& a = Object(three, pan + std::to_string(weights[i]))["position"];
            const json& b = Object(three, pan + std::to_string(weights[j]))["position"];
            const double apart = std::max(std::abs(a[0].get<double>() - b[0].get<double>()),
                                          std::abs(a[2].get<double>() - b[2].get<double>()));
            EXPECT_GE(apart, 0.26 + 0.035 * (weights[i] + weights[j]) / 2 - 0.02) << weights[i] << " and " << weights[j];
        }
    EXPECT_EQ(home["scene"], "HomeScreen");
}

INSTANTIATE_TEST_SUITE_P(Seeds, MarketScalesRun,
                         ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"--seed", "7"}),
                         [](const auto& info) { return info.param.empty() ? std::string("DefaultSeed") : "Seed" + info.param[1]; });

}  // namespace
