// The fruit stall's three quizzes played through the sprout program from the hub with
// an input script: taps for multiple choice, drags between objects for arrange and
// match; and a broken quiz scene refused by --check.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "e2e/e2e_run.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using sprout_e2e::Contains;

const std::string kColours = "Manager/Canvas/Colours/Colours Canvas/Board/Level 1/";
const std::string kBaskets = "Manager/Canvas/Baskets/Baskets Canvas/Board/Level 1/";
const std::string kNames = "Manager/Canvas/Names/Names Canvas/Board/Level 1/";

class VizFruitsRun : public sprout_e2e::HubRunTest {
protected:
    VizFruitsRun() : HubRunTest("fruits") {}

    static int Selected(const json& dump, const std::string& quiz) {
        return Component(Object(dump, "Manager/Canvas/" + quiz), "Quiz").value("selected", -1);
    }
    // "tick", "cross" or "" for an option's marks (set, even where a closed canvas hides them).
    static std::string Marks(const json& dump, const std::string& option) {
        auto set = [&](const std::string& mark) { return Object(dump, option + "/" + mark).value("active", false); };
        return std::string(set("Tick") ? "tick" : "") + (set("Cross") ? "cross" : "");
    }
    static double Distance(const json& a, const json& b) {
        return std::hypot(a[0].get<double>() - b[0].get<double>(), a[1].get<double>() - b[1].get<double>());
    }
};

TEST_F(VizFruitsRun, ThePlayerAnswersAllThreeQuizzesFromTheHub) {
    Play("viz_fruits_quizzes.txt");
    ASSERT_EQ(run_.code, 0) << run_.err;
    EXPECT_FALSE(Contains(run_.err, "error:")) << run_.err;
    ASSERT_EQ(dumps_.size(), 11u);
    const json &arrived = dumps_[0], &colours = dumps_[1], &wrongTap = dumps_[2], &coloursWon = dumps_[3],
               &baskets = dumps_[4], &wrongDrop = dumps_[5], &twoHome = dumps_[6], &basketsWon = dumps_[7],
               &threeLines = dumps_[8], &namesWon = dumps_[9];

    EXPECT_EQ(arrived["scene"], "VizFruits");
    EXPECT_TRUE(Shown(arrived, "Manager/Canvas/Viz Canvas/Show/Games"));

    // Colours: six fruits without marks; the banana's cross; the two red ones win.
    EXPECT_TRUE(Shown(colours, "Manager/Canvas/Colours/Colours Canvas"));
    EXPECT_EQ(TextOf(colours, "Manager/Canvas/Objective"), "Tap every red fruit");
    for (const char* f : {"Banana", "Apple", "Grapes", "Orange", "Strawberry", "Lime"})
        EXPECT_EQ(Marks(colours, kColours + f), "") << f;
    EXPECT_EQ(Marks(wrongTap, kColours + "Banana"), "cross");
    EXPECT_EQ(Selected(wrongTap, "Colours"), 0);
    EXPECT_EQ(Marks(coloursWon, kColours + "Apple"), "tick");
    EXPECT_EQ(Marks(coloursWon, kColours + "Strawberry"), "tick");
    EXPECT_TRUE(Shown(coloursWon, "Manager/Canvas/Colours/Colours Win"));
    EXPECT_FALSE(Shown(coloursWon, "Manager/Canvas/Colours/Colours Canvas"));
    EXPECT_FALSE(Shown(coloursWon, "Manager/Canvas/Colours/Colours Win/Next"));  // its only level

    // Baskets: a wrong drop marks the apple and its basket and sends the apple home.
    EXPECT_EQ(TextOf(baskets, "Manager/Canvas/Objective"), "Drag each fruit into the basket of its colour");
    const json home = Object(baskets, kBaskets + "Apple")["position"];
    EXPECT_EQ(Marks(wrongDrop, kBaskets + "Apple"), "cross");
    EXPECT_EQ(Marks(wrongDrop, kBaskets + "Red basket"), "cross");
    EXPECT_EQ(Marks(wrongDrop, kBaskets + "Yellow basket"), "");
    EXPECT_LT(Distance(Object(wrongDrop, kBaskets + "Apple")["position"], home), 0.01);
    EXPECT_EQ(Marks(twoHome, kBaskets + "Apple"), "tick");
    EXPECT_EQ(Marks(twoHome, kBaskets + "Red basket"), "tick");
    EXPECT_EQ(Marks(twoHome, kBaskets + "Banana"), "tick");
    EXPECT_LT(Distance(Object(twoHome, kBaskets + "Apple")["position"], Object(twoHome, kBaskets + "Red basket")["position"]),
              0.01);
    EXPECT_EQ(Selected(twoHome, "Baskets"), 4);
    EXPECT_FALSE(Shown(twoHome, "Manager/Canvas/Baskets/Baskets Win"));
    EXPECT_EQ(Selected(basketsWon, "Baskets"), 6);
    EXPECT_TRUE(Shown(basketsWon, "Manager/Canvas/Baskets/Baskets Win"));

    // Names: each right match leaves a line from the fruit to its name, as long as the
    // way between them and turned towards the name.
    const std::string line = kNames + "Lines/Line";
    EXPECT_EQ(Count(threeLines, line), 3);
    for (int i = 0; i < 3; ++i) {
        const json& l = Object(threeLines, line, i);
        const json& fruit = Object(threeLines, kNames + std::vector<std::string>{"Banana", "Orange", "Apple"}[i]);
        const json& word =
            Object(threeLines, kNames + "Word " + std::vector<std::string>{"Banana", "Orange", "Apple"}[i]);
        EXPECT_NEAR(l["rect"]["sizeDelta"][0].get<double>(), Distance(fruit["position"], word["position"]), 0.1) << i;
        const double dx = word["position"][0].get<double>() - fruit["position"][0].get<double>();
        const double dy = word["position"][1].get<double>() - fruit["position"][1].get<double>();
        const double turn = std::atan2(dy, dx) * 57.29578;
        EXPECT_NEAR(std::remainder(l["rect"]["rotation"][2].get<double>() - turn, 360.0), 0, 0.01) << i;
        EXPECT_LT(Distance(l["position"], fruit["position"]), 0.01) << i;
    }
    EXPECT_EQ(Marks(threeLines, kNames + "Word Apple"), "tick");
    EXPECT_FALSE(Shown(threeLines, "Manager/Canvas/Names/Names Win"));
    EXPECT_EQ(Count(namesWon, line), 4);
    EXPECT_TRUE(Shown(namesWon, "Manager/Canvas/Names/Names Win"));

    std::vector<json> starts = LevelStarts();
    ASSERT_EQ(starts.size(), 3u) << sprout_test::ReadFile(dataDir_ / "analytics.jsonl");
    EXPECT_EQ(starts[0]["params"]["level_name"], "VizFruits_Colours_1");
    EXPECT_EQ(starts[1]["params"]["level_name"], "VizFruits_Baskets_1");
    EXPECT_EQ(starts[2]["params"]["level_name"], "VizFruits_Names_1");
    EXPECT_TRUE(Contains(run_.out, "Started playing the level VizFruits_Names_1\n")) << run_.out;
}

// A content folder with one scene whose quiz breaks two rules.
TEST(FruitsCheck, ABrokenQuizSceneIsRefusedWithTheObjectsPaths) {
    sprout_test::ScratchFolder scratch("sprout-e2e-quiz-check");
    const fs::path content = scratch.path() / "content";
    fs::create_directories(content / "scenes");
    std::ofstream(content / "scenes" / "build.json") << R"({"first": "Bad", "scenes": ["Bad"]})";
    std::ofstream(content / "scenes" / "Bad.scene.json") << R"({
  "name": "Bad",
  "objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Quiz", "rect": {}, "components": [{"type": "Quiz", "quizType": "MCQ"}], "children": [
      {"name": "Apple", "rect": {}, "components": [{"type": "Image"}, {"type": "MCQ", "isCorrect": true}]},
      {"name": "Pear", "rect": {}, "components": [{"type": "Image"}, {"type": "Arrange"}]}]},
    {"name": "Sort", "rect": {}, "components": [{"type": "Quiz", "quizType": "Arrange"}], "children": [
      {"name": "Plum", "rect": {}, "components": [{"type": "Image"}, {"type": "Arrange"}]}]}]}]
})";
    sprout_test::Outcome run =
        sprout_test::RunProgram(SPROUT_BINARY, {"--check", "--content", content.string()}, scratch.path());
    EXPECT_EQ(run.code, 1) << run.out << run.err;
    EXPECT_TRUE(Contains(run.out, "Arrange on 'Canvas/Quiz/Pear': an option of type Arrange cannot answer the MCQ quiz "
                                  "'Canvas/Quiz'"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "Arrange on 'Canvas/Sort/Plum': the option has no correctOption")) << run.out;
    EXPECT_FALSE(Contains(run.err, "internal error")) << run.err;
}

}  // namespace
