// The back key (Escape in the window, `key Cancel` in scripts) through the hub and the
// garden: it does what the screen's visible way back does.

#include "e2e_run.hpp"

namespace {

using namespace sprout_e2e;

constexpr const char* kViz = "Manager/Canvas/Viz Canvas";

TEST(BackKeyEndToEnd, EveryScreenGoesBackTheWayItsControlsDo) {
    GameRun run("back");
    ASSERT_EQ(run.Play("HomeScreen", "back_key.txt").code, 0) << run.outcome().err;
    EXPECT_FALSE(Contains(run.outcome().err, "error:")) << run.outcome().err;
    ASSERT_GE(run.dumps().size(), 12u);
    auto scene = [&](std::size_t i) { return run.dump(i)["scene"].get<std::string>(); };

    // The home screen: nothing to go back to; the options panel closes.
    EXPECT_EQ(scene(0), "HomeScreen");
    EXPECT_FALSE(GameRun::Shown(run.dump(0), "Canvas/Options Panel"));
    EXPECT_TRUE(GameRun::Shown(run.dump(1), "Canvas/Options Panel"));
    EXPECT_FALSE(GameRun::Shown(run.dump(2), "Canvas/Options Panel"));
    EXPECT_EQ(scene(2), "HomeScreen");
    // The carousel goes home.
    EXPECT_EQ(scene(3), "SceneSelection");
    EXPECT_EQ(scene(4), "HomeScreen");

    // The garden: the settings panel closes ...
    const json &settings = run.dump(5), &panelClosed = run.dump(6), &gameRow = run.dump(7), &main = run.dump(8);
    EXPECT_EQ(settings["scene"], "VizGarden");
    EXPECT_TRUE(GameRun::Shown(settings, "Manager/Canvas/Settings Panel"));
    EXPECT_FALSE(GameRun::Shown(panelClosed, "Manager/Canvas/Settings Panel"));
    EXPECT_TRUE(GameRun::Shown(panelClosed, std::string(kViz) + "/Show"));
    // ... the level row gives way to the game row, and that to the main canvas.
    EXPECT_FALSE(GameRun::Shown(gameRow, std::string(kViz) + "/Level Select"));
    EXPECT_TRUE(GameRun::Shown(gameRow, std::string(kViz) + "/Game Select"));
    EXPECT_FALSE(GameRun::Shown(main, std::string(kViz) + "/Game Select"));
    EXPECT_TRUE(GameRun::Shown(main, std::string(kViz) + "/Show"));

    // A level being played ends as its Back button ends it.
    const json &playing = run.dump(9), &left = run.dump(10);
    EXPECT_TRUE(GameRun::Shown(playing, "Manager/Canvas/Coins Canvas"));
    EXPECT_FALSE(GameRun::Shown(left, "Manager/Canvas/Coins Canvas"));
    EXPECT_TRUE(GameRun::Shown(left, std::string(kViz) + "/Show"));
    EXPECT_FALSE(run.Component(run.Object(left, "Coins"), "CoinManager")["isPlaying"]);

    // From the main canvas the key leaves for the carousel.
    EXPECT_EQ(scene(11), "SceneSelection");
}

TEST(BackKeyEndToEnd, TheMarketClosesItsPanelsAndGoesHome) {
    constexpr const char* kCanvas = "Manager/Canvas";
    auto shown = [&](const json& dump, const std::string& path) {
        return GameRun::Shown(dump, std::string(kCanvas) + "/" + path);
    };
    GameRun run("back-market");
    // During a key: the settings panel, then the hint help close; with neither open the
    // key goes home, as the game's Home button does (a key starts only once, so there is
    // no going back to the first screen).
    ASSERT_EQ(run.Play("HomeScreen", "back_key_market.txt").code, 0) << run.outcome().err;
    EXPECT_FALSE(Contains(run.outcome().err, "error:")) << run.outcome().err;
    ASSERT_GE(run.dumps().size(), 5u);
    EXPECT_EQ(run.dump(0)["scene"], "VizMarket");
    EXPECT_TRUE(shown(run.dump(0), "Settings Panel"));
    EXPECT_FALSE(shown(run.dump(1), "Settings Panel"));
    EXPECT_TRUE(shown(run.dump(2), "Vegetables Canvas/Hint Help"));
    EXPECT_FALSE(shown(run.dump(3), "Vegetables Canvas/Hint Help"));
    EXPECT_TRUE(shown(run.dump(3), "Vegetables Canvas/Home"));
    EXPECT_EQ(run.dump(4)["scene"], "HomeScreen");

    // On the first screen it goes home, as the Home button there does.
    ASSERT_EQ(run.Play("HomeScreen", "back_key_market_home.txt").code, 0) << run.outcome().err;
    ASSERT_GE(run.dumps().size(), 2u);
    EXPECT_EQ(run.dump(0)["scene"], "VizMarket");
    EXPECT_TRUE(shown(run.dump(0), "Viz Canvas/Start Panel"));
    EXPECT_EQ(run.dump(1)["scene"], "HomeScreen");
}

}  // namespace
