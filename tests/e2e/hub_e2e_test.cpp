// The shipped hub played through the sprout program with an input script.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/sprout_process.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kScripts = fs::path(SPROUT_TEST_DIR) / "e2e" / "scripts";

const json* FindObject(const json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

const json* FindComponent(const json& object, const std::string& type) {
    for (const auto& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(HubEndToEnd, DragSnapCentreAndLaunchTheGarden) {
    sprout_test::ScratchFolder scratch("sprout-e2e-hub");
    fs::path dumpFile = scratch.path() / "dump.jsonl", settingsFile = scratch.path() / "settings.json";
    sprout_test::Outcome run = sprout_test::RunProgram(
        SPROUT_BINARY,
        {"--headless", "--content", SPROUT_CONTENT_DIR, "--scene", "SceneSelection", "--input",
         (kScripts / "hub_carousel.txt").string(), "--dump", dumpFile.string(), "--settings", settingsFile.string()},
        scratch.path());
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<json> dumps;
    for (const auto& line : sprout_test::SplitLines(sprout_test::ReadFile(dumpFile))) dumps.push_back(json::parse(line));
    ASSERT_GE(dumps.size(), 6u);

    auto scroll = [&](const json& dump) -> const json& {
        const json* row = FindObject(dump, "Canvas/Row");
        EXPECT_NE(row, nullptr);
        return *FindComponent(*row, "Scroll");
    };
    // A 300-pixel drag held over ten frames pulls the target two spacings left, where it snaps.
    EXPECT_EQ(dumps[0]["scene"], "SceneSelection");
    EXPECT_EQ(scroll(dumps[0])["_pos"], -1100);
    EXPECT_EQ(scroll(dumps[0])["_displayPos"], -1100);
    // Tapping the entry right of the centre brings it over: Market stands at the screen centre.
    EXPECT_EQ(scroll(dumps[1])["_pos"], -1650);
    const json* market = FindObject(dumps[1], "Canvas/Row/Market");
    ASSERT_NE(market, nullptr);
    EXPECT_NEAR(market->at("position")[0].get<double>(), 540, 0.01);
    EXPECT_NEAR(market->at("scale")[0].get<double>(), 1.5, 1e-4);
    // Dragging far right stops at the first entry.
    EXPECT_EQ(scroll(dumps[2])["_pos"], 0);

    // Tapping the centred Garden launches it through the loader.
    EXPECT_TRUE(Contains(run.out, "index: 0vizGarden\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "Vibrate\n"));
    json settings = json::parse(sprout_test::ReadFile(settingsFile));
    EXPECT_EQ(settings["string"]["viz"], "Garden");
    bool reachedTimer = false;
    for (const auto& d : dumps)
        if (d["scene"] == "Timer") reachedTimer = true;
    EXPECT_TRUE(reachedTimer);
    // The visualisation scene loads when it ships; until then the refused load is reported.
    const std::string last = dumps.back()["scene"];
    if (last != "VizGarden") {
        EXPECT_EQ(last, "Timer");
        EXPECT_TRUE(Contains(run.err, "error: scene 'VizGarden' is not in the build list")) << run.err;
    }
}

TEST(HubEndToEnd, TheHomeScreenFillsInItsTexts) {
    sprout_test::ScratchFolder scratch("sprout-e2e-home");
    fs::path dumpFile = scratch.path() / "dump.jsonl";
    sprout_test::Outcome run = sprout_test::RunProgram(
        SPROUT_BINARY,
        {"--headless", "--content", SPROUT_CONTENT_DIR, "--input", (kScripts / "home_start.txt").string(), "--dump",
         dumpFile.string()},
        scratch.path());
    ASSERT_EQ(run.code, 0) << run.err;
    json dump = json::parse(sprout_test::SplitLines(sprout_test::ReadFile(dumpFile)).front());
    EXPECT_EQ(dump["scene"], "HomeScreen") << "the build list's first scene";
    auto text = [&](const std::string& path) {
        const json* o = FindObject(dump, path);
        return o ? FindComponent(*o, "Text")->at("text").get<std::string>() : std::string("<missing>");
    };
    EXPECT_EQ(text("Canvas/Version"), "Version: 0.1.0");
    EXPECT_EQ(text("Canvas/Name"), "Teams");
    EXPECT_EQ(text("Canvas/Email"), "");
}

TEST(HubEndToEnd, EveryShippedSceneChecksClean) {
    sprout_test::ScratchFolder scratch("sprout-e2e-check");
    sprout_test::Outcome run =
        sprout_test::RunProgram(SPROUT_BINARY, {"--check", "--content", SPROUT_CONTENT_DIR}, scratch.path());
    EXPECT_EQ(run.code, 0) << run.out << run.err;
}

}  // namespace
