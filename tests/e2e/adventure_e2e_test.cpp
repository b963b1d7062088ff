// The adventure played through the sprout program from the home screen's Adventure
// button: running with the floating stick, turning the camera on the touch field and
// throwing stones at the butter pots until the level's target.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e/e2e_run.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using sprout_e2e::Contains;
using sprout_e2e::kScripts;

struct Played {
    sprout_test::Outcome outcome;
    std::vector<std::string> dumpLines;
    std::vector<json> dumps;
    std::string analytics;
};

Played Play(const std::string& script, const std::string& seed) {
    sprout_test::ScratchFolder scratch("sprout-e2e-adventure");
    const fs::path dumpFile = scratch.path() / "dump.jsonl";
    const fs::path data = scratch.path() / "data";
    fs::create_directories(data);
    Played run;
    run.outcome = sprout_test::RunProgram(
        SPROUT_BINARY,
        {"--headless", "--content", SPROUT_CONTENT_DIR, "--scene", "HomeScreen", "--seed", seed, "--settings",
         (scratch.path() / "settings.json").string(), "--data-dir", data.string(), "--input",
         (kScripts / script).string(), "--dump", dumpFile.string()},
        scratch.path());
    run.dumpLines = sprout_test::SplitLines(sprout_test::ReadFile(dumpFile));
    for (const auto& line : run.dumpLines) run.dumps.push_back(json::parse(line));
    run.analytics = sprout_test::ReadFile(data / "analytics.jsonl");
    return run;
}

const json& Object(const json& dump, const std::string& path) { return sprout_e2e::GameRun::Object(dump, path); }
const json& Component(const json& object, const std::string& type) {
    return sprout_e2e::GameRun::Component(object, type);
}

std::string TextOf(const json& dump, const std::string& path) { return Component(Object(dump, path), "Text")["text"]; }

int Broken(const json& dump) {
    int n = 0;
    for (const auto& o : dump["objects"])
        for (const auto& c : o.value("components", json::array()))
            if (c["type"] == "HitObject" && c["ScoreUpdated"].get<bool>()) ++n;
    return n;
}

TEST(AdventureRun, FromTheHomeScreenToTheWinCanvas) {
    Played run = Play("adventure_pots.txt", "7");
    ASSERT_EQ(run.outcome.code, 0) << run.outcome.err;
    EXPECT_FALSE(Contains(run.outcome.err, "error:")) << run.outcome.err;
    ASSERT_EQ(run.dumps.size(), 6u);
    const json &opened = run.dumps[0], &ran = run.dumps[1], &turned = run.dumps[2], &won = run.dumps[3],
               &back = run.dumps[4];

    // The Adventure button opens the village: every pot standing, the HUD counting 0 of 24.
    EXPECT_EQ(opened["scene"], "Adventure");
    EXPECT_EQ(TextOf(opened, "HUD/Counts/Total"), "24");
    EXPECT_EQ(TextOf(opened, "HUD/Counts/Collected"), "0");
    EXPECT_FALSE(Object(opened, "Win canvas")["active"].get<bool>());
    EXPECT_EQ(Broken(opened), 0);
    EXPECT_TRUE(Contains(run.outcome.out, "Started playing the level Adventure\n")) << run.outcome.out;
    EXPECT_TRUE(Contains(run.analytics, "\"level_name\":\"Adventure\"")) << run.analytics;

    // The stick ran the player toward the market, away from the camera.
    const json& start = Object(opened, "Player")["position"];
    const json& there = Object(ran, "Player")["position"];
    EXPECT_GT(there[2].get<double>() - start[2].get<double>(), 2.0);
    EXPECT_NEAR(there[0].get<double>(), start[0].get<double>(), 0.1);
    EXPECT_FALSE(Component(Object(ran, "Player"), "PlayerMovement")["running"].get<bool>()) << "stopped on release";

    // Drags on the touch field turned the camera, and stones broke pots on the way.
    const json& rig = Component(Object(turned, "Camera rig"), "ThirdPersonCamera");
    EXPECT_NE(rig["yaw"].get<double>(), 0);
    const json& counterMid = Component(Object(turned, "GameController"), "ScoreCounter");
    EXPECT_GT(counterMid["CollectedPots"].get<int>(), 3);
    EXPECT_LT(counterMid["CollectedPots"].get<int>(), 8);
    EXPECT_GT(counterMid["Score"].get<int>(), 0);
    EXPECT_EQ(TextOf(turned, "HUD/Counts/Collected"), std::to_string(counterMid["CollectedPots"].get<int>()));
    // Half a second after the last throw the arm is still on its way down from the swing.
    EXPECT_NE(Object(turned, "Player/Right arm")["rotation"], Object(turned, "Player")["rotation"]);
    EXPECT_EQ(Object(ran, "Player/Right arm")["rotation"], Object(ran, "Player")["rotation"]) << "at rest before";

    // The level's target of eight reached: the win canvas is open.
    const json& counter = Component(Object(won, "GameController"), "ScoreCounter");
    EXPECT_EQ(counter["CollectedPots"], 8);
    EXPECT_EQ(counter["Score"], 0) << "completing the level spends the score";
    EXPECT_EQ(counter["FinalScore"], 8);
    EXPECT_EQ(Broken(won), counter["CollectedPots"].get<int>());
    EXPECT_TRUE(Object(won, "Win canvas")["active"].get<bool>());
    EXPECT_EQ(TextOf(won, "HUD/Counts/Collected"), std::to_string(counter["CollectedPots"].get<int>()));

    EXPECT_EQ(back["scene"], "SceneSelection");
}

TEST(AdventureRun, TheSameSeedPlaysTheSameOnEveryRun) {
    Played first = Play("adventure_pots.txt", "7");
    Played second = Play("adventure_pots.txt", "7");
    ASSERT_EQ(first.outcome.code, 0) << first.outcome.err;
    ASSERT_FALSE(first.dumpLines.empty());
    EXPECT_EQ(first.dumpLines, second.dumpLines);
}

}  // namespace
