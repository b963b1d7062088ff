// The Garden's coin game played through the sprout program from the hub, with input
// scripts: the level row, tapped coins, walk-in coins, the win canvas and the
// level-start report.

#include <map>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e/e2e_run.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using sprout_e2e::Contains;

// One run of a script from SceneSelection, with settings and a data folder of its own.
class VizGardenRun : public sprout_e2e::HubRunTest {
protected:
    VizGardenRun() : HubRunTest("viz") {}

    // The text of an object's Text.
    static std::string TextOf(const json& object) {
        for (const auto& c : object.value("components", json::array()))
            if (c["type"] == "Text") return c["text"];
        return "<no text>";
    }

    static std::string Progress(const json& dump) {
        return TextOf(Object(dump, "Manager/Canvas/Coins Canvas/Progress"));
    }
};

constexpr const char* kLevelRow = "Manager/Canvas/Viz Canvas/Level Select/Levels/Icon";
constexpr const char* kWin = "Manager/Canvas/Coins Win";
constexpr const char* kProceed = "Manager/Canvas/Coins Win/Proceed";

TEST_F(VizGardenRun, TappingEveryCoinOfLevelTwoWinsIt) {
    Play("viz_coins_level2.txt");
    ASSERT_EQ(run_.code, 0) << run_.err;
    EXPECT_FALSE(Contains(run_.err, "error:")) << run_.err;
    ASSERT_EQ(dumps_.size(), 7u);
    const json &timer = dumps_[0], &garden = dumps_[1], &row = dumps_[2], &started = dumps_[3], &threeTapped = dumps_[4],
               &won = dumps_[5];

    // The Garden goes through the timer into the visualisation scene, landscape.
    EXPECT_EQ(timer["scene"], "Timer");
    EXPECT_EQ(garden["scene"], "VizGarden");
    EXPECT_TRUE(Shown(garden, "Manager/Canvas/Viz Canvas/Show/Games"));
    EXPECT_FALSE(Shown(garden, "Manager/Canvas/Coins Canvas"));

    // The level row holds one icon a level, in order, the middle one at the screen centre
    // where the script taps.
    for (int i = 0; i < 3; ++i) {
        const json& icon = Object(row, kLevelRow, i);
        EXPECT_TRUE(icon.value("activeInHierarchy", false));
        EXPECT_NEAR(icon["position"][0].get<double>(), 660 + 300 * i, 0.01);
    }
    EXPECT_NEAR(Object(row, kLevelRow, 1)["position"][1].get<double>(), 560, 0.01);
    EXPECT_EQ(TextOf(Object(row, std::string(kLevelRow) + "/Label", 1)), "Level 2");

    // Level 2 shows its four coins and no other level's.
    EXPECT_FALSE(Shown(started, "Manager/Canvas/Viz Canvas"));
    EXPECT_TRUE(Shown(started, "Manager/Canvas/Coins Canvas"));
    EXPECT_EQ(Progress(started), "Coins: 0 / 4");
    EXPECT_EQ(TextOf(Object(started, "Manager/Canvas/Coins Canvas/Level")), "Level: 2");
    EXPECT_EQ(TextOf(Object(started, "Manager/Canvas/Objective")), "Find and tap four coins");
    for (int c = 1; c <= 4; ++c) EXPECT_TRUE(Shown(started, "Coins/Level 2 coin " + std::to_string(c))) << c;
    for (const char* other : {"Coins/Level 1 coin 1", "Coins/Level 3 coin 1", "Coins/Level 3 walk-in coin 1"})
        EXPECT_FALSE(Shown(started, other)) << other;

    // Each tapped coin goes away and counts; the level is not won before the last.
    EXPECT_EQ(Progress(threeTapped), "Coins: 3 / 4");
    EXPECT_FALSE(Shown(threeTapped, kWin));
    EXPECT_TRUE(Shown(threeTapped, "Coins/Level 2 coin 4"));

    EXPECT_TRUE(Shown(won, kWin));
    EXPECT_TRUE(Shown(won, kProceed));
    EXPECT_EQ(TextOf(Object(won, kProceed)), "Proceed to level: 3");
    EXPECT_FALSE(Shown(won, "Manager/Canvas/Coins Canvas"));
    for (int c = 1; c <= 4; ++c) EXPECT_FALSE(Shown(won, "Coins/Level 2 coin " + std::to_string(c))) << c;

    EXPECT_TRUE(Contains(run_.out, "Started playing the level VizGarden_Coins_2\n")) << run_.out;
    std::vector<json> starts = LevelStarts();
    ASSERT_EQ(starts.size(), 1u) << sprout_test::ReadFile(dataDir_ / "analytics.jsonl");
    EXPECT_EQ(starts[0]["params"]["level_name"], "VizGarden_Coins_2");
}

TEST_F(VizGardenRun, AnOpenPanelTakesTheTapsOverTheCoins) {
    Play("viz_coins_under_panel.txt");
    ASSERT_EQ(run_.code, 0) << run_.err;
    EXPECT_FALSE(Contains(run_.err, "error:")) << run_.err;
    ASSERT_EQ(dumps_.size(), 3u);
    const json &underPanel = dumps_[0], &closed = dumps_[1];

    EXPECT_TRUE(Shown(underPanel, "Manager/Canvas/Settings Panel"));
    EXPECT_EQ(Progress(underPanel), "Coins: 0 / 3");
    for (int c = 1; c <= 3; ++c) EXPECT_TRUE(Shown(underPanel, "Coins/Level 1 coin " + std::to_string(c))) << c;

    EXPECT_FALSE(Shown(closed, "Manager/Canvas/Settings Panel"));
    EXPECT_EQ(Progress(closed), "Coins: 1 / 3");
    EXPECT_FALSE(Shown(closed, "Coins/Level 1 coin 1"));
}

TEST_F(VizGardenRun, WalkInCoinsOfLevelThreeCountWhenWalkedIntoNotTapped) {
    Play("viz_coins_level3.txt");
    ASSERT_EQ(run_.code, 0) << run_.err;
    EXPECT_FALSE(Contains(run_.err, "error:")) << run_.err;
    ASSERT_EQ(dumps_.size(), 6u);
    const json &started = dumps_[0], &tapped = dumps_[1], &first = dumps_[2], &second = dumps_[3], &third = dumps_[4];
    auto walkIn = [](int n) { return "Coins/Level 3 walk-in coin " + std::to_string(n); };
    auto playerAt = [&](const json& dump) { return Object(dump, "Player")["position"]; };

    EXPECT_EQ(Progress(started), "Coins: 0 / 5");
    EXPECT_EQ(playerAt(started), json::parse("[0, 0, -8]"));

    // The gold coins count for taps; the silver one tapped stays and does not count.
    EXPECT_EQ(Progress(tapped), "Coins: 2 / 5");
    EXPECT_FALSE(Shown(tapped, "Coins/Level 3 coin 1"));
    EXPECT_FALSE(Shown(tapped, "Coins/Level 3 coin 2"));
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(Shown(tapped, walkIn(n))) << n;

    // Walking ahead reaches the first silver coin only.
    EXPECT_GT(playerAt(first)[2].get<double>(), -8.0);
    EXPECT_EQ(Progress(first), "Coins: 3 / 5");
    EXPECT_FALSE(Shown(first, walkIn(1)));
    EXPECT_TRUE(Shown(first, walkIn(2)));
    EXPECT_TRUE(Shown(first, walkIn(3)));

    EXPECT_GT(playerAt(second)[0].get<double>(), 2.0);
    EXPECT_EQ(Progress(second), "Coins: 4 / 5");
    EXPECT_FALSE(Shown(second, walkIn(2)));
    EXPECT_TRUE(Shown(second, walkIn(3)));
    EXPECT_FALSE(Shown(second, kWin));

    // The last one wins the level.
    EXPECT_LT(playerAt(third)[0].get<double>(), -2.0);
    EXPECT_EQ(Progress(third), "Coins: 5 / 5");
    EXPECT_FALSE(Shown(third, walkIn(3)));
    EXPECT_TRUE(Shown(third, kWin));
    // Level 3 is the coin game's last: the win offers no next level.
    EXPECT_FALSE(Shown(third, std::string(kWin) + "/Next"));
    for (const auto& c : Object(third, kProceed)["components"])
        if (c["type"] == "Text") {
            EXPECT_FALSE(c["enabled"]) << "the proceed line";
        }
    EXPECT_TRUE(Shown(third, std::string(kWin) + "/Back"));

    EXPECT_TRUE(Contains(run_.out, "Started playing the level VizGarden_Coins_3\n")) << run_.out;
    std::vector<json> starts = LevelStarts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["params"]["level_name"], "VizGarden_Coins_3");
}

TEST_F(VizGardenRun, TheGardenShowsTheSameCoinsBeforeTheFirstGameAsAfterBack) {
    Play("viz_coins_back.txt");
    ASSERT_EQ(run_.code, 0) << run_.err;
    ASSERT_GE(dumps_.size(), 3u);
    const json &before = dumps_[0], &playing = dumps_[1], &back = dumps_[2];
    auto coins = [](const json& dump) {
        std::map<std::string, bool> shown;
        for (const auto& o : dump["objects"]) {
            const std::string path = o["path"];
            // The coins themselves, not the faces on them.
            if (path.rfind("Coins/", 0) == 0 && path.find('/', 6) == std::string::npos)
                shown[path] = o["activeInHierarchy"];
        }
        return shown;
    };
    ASSERT_EQ(coins(before).size(), 12u);
    EXPECT_EQ(coins(before), coins(back));
    // The idle garden keeps its coins put away, as the scene placed them; a level shows
    // only its own.
    for (const auto& [path, shown] : coins(before)) EXPECT_FALSE(shown) << path;
    for (const auto& [path, shown] : coins(playing)) EXPECT_EQ(shown, path.rfind("Coins/Level 1 ", 0) == 0) << path;
    EXPECT_TRUE(Shown(back, "Manager/Canvas/Viz Canvas/Show"));
}

}  // namespace
