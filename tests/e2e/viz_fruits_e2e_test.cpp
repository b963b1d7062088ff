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

TEST_F(VizFruitsRun, TheBackKeyGoesBackTheWayEachScreensControlsDo) {
    Play("viz_fruits_back_key.txt");
    ASSERT_EQ(run_.code, 0) << run_.err;
    EXPECT_FALSE(Contains(run_.err, "error:")) << run_.err;
    ASSERT_EQ(dumps_.size(), 8u);  // and the state at the end
    const std::string viz = "Manager/Canvas/Viz Canvas/";
    const json &settingsClosed = dumps_[0], &gameRowClosed = dumps_[1], &levelRowClosed = dumps_[2],
               &main = dumps_[3], &playing = dumps_[4], &left = dumps_[5];
    EXPECT_FALSE(Shown(settingsClosed, "Manager/Canvas/Settings Panel"));
    EXPECT_TRUE(Shown(settingsClosed, viz + "Show"));
    EXPECT_FALSE(Shown(gameRowClosed, viz + "Game Select"));
    EXPECT_TRUE(Shown(gameRowClosed, viz + "Show"));
    EXPECT_FALSE(Shown(levelRowClosed, viz + "Level Select"));
    EXPECT_TRUE(Shown(levelRowClosed, viz + "Game Select"));
    EXPECT_FALSE(Shown(main, viz + "Game Select"));
    EXPECT_TRUE(Shown(main, viz + "Show"));
    EXPECT_TRUE(Shown(playing, "Manager/Canvas/Baskets/Baskets Canvas"));
    EXPECT_FALSE(Shown(left, "Manager/Canvas/Baskets/Baskets Canvas"));
    EXPECT_TRUE(Shown(left, viz + "Show"));
    EXPECT_EQ(left["scene"], "VizFruits");
    EXPECT_EQ(dumps_[6]["scene"], "HomeScreen");
}

// Quick repeated taps: the second and third land where the first tapped, and the panel
// that the first opened or closed has nothing there to press.
TEST_F(VizFruitsRun, QuickRepeatedTapsOpenOrCloseOnePanel) {
    const std::string arrive = "wait 2\ntap 1000 960\nwait 120\ntap 540 960\nwait 2\nwait 3s\n";
    const std::string viz = "Manager/Canvas/Viz Canvas/";
    struct Case {
        const char* what;
        const char* taps;
        const char* shown;  // the one panel of the main canvas shown after the taps
    };
    // Screen y runs up from the bottom: "Play a game" at (960, 340), the game row's Back
    // at (400, 310), the level row's Back at (1520, 310), the middle game icon at (960, 560).
    const Case cases[] = {
        {"Play a game, three times", "tap 960 340\nwait 3\ntap 960 340\nwait 3\ntap 960 340\n", "Game Select"},
        {"the game row's Back, twice",
         "click Manager/Canvas/Viz Canvas/Show/Games\nwait 5\ntap 400 310\nwait 3\ntap 400 310\n", "Show"},
        {"the level row's Back, twice",
         "click Manager/Canvas/Viz Canvas/Show/Games\nwait 5\ntap 960 560\nwait 5\ntap 1520 310\nwait 3\ntap 1520 310\n",
         "Game Select"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path script = fs::path(::testing::TempDir()) / "fruits_quick_taps.txt";
        std::ofstream(script) << arrive << c.taps << "wait 10\ndump\n";
        Play(script.string());
        ASSERT_EQ(run_.code, 0) << run_.err;
        ASSERT_FALSE(dumps_.empty());
        const json& d = dumps_[0];
        EXPECT_EQ(d["scene"], "VizFruits");
        for (const char* panel : {"Show", "Game Select", "Level Select"})
            EXPECT_EQ(Shown(d, viz + panel), std::string(panel) == c.shown) << panel;
        EXPECT_FALSE(Contains(run_.out, "Started playing the level")) << run_.out;
    }
}

// The narration's caption plate stands at the bottom of the screen; each quiz board, and
// so its lowest baskets and cards, ends above it.
TEST_F(VizFruitsRun, TheQuizBoardsEndAboveTheNarrationCaption) {
    Play("viz_fruits_quizzes.txt");
    ASSERT_EQ(run_.code, 0) << run_.err;
    ASSERT_EQ(dumps_.size(), 11u);
    struct Board {
        std::size_t dump;
        const char* game;
        std::string lowest;  // the lowest control on it, centred on its place
    };
    const Board boards[] = {{1, "Colours", kColours + "Banana"},
                            {4, "Baskets", kBaskets + "Yellow basket"},
                            {8, "Names", kNames + "Grapes"}};
    for (const Board& b : boards) {
        SCOPED_TRACE(b.game);
        const json& d = dumps_[b.dump];
        ASSERT_TRUE(Shown(d, std::string("Manager/Canvas/") + b.game + "/" + b.game + " Canvas"));
        // The caption's rectangle rises from the bottom edge: its place on the screen over
        // its anchored height gives the canvas's scale.
        const json& caption = Object(d, "Manager/Canvas/Caption");
        const double scale = caption["position"][1].get<double>() / caption["rect"]["anchoredPosition"][1].get<double>();
        const double captionTop = caption["position"][1].get<double>() + caption["rect"]["sizeDelta"][1].get<double>() * scale;
        auto bottom = [&](const std::string& path) {
            const json& o = Object(d, path);
            return o["position"][1].get<double>() - o["rect"]["sizeDelta"][1].get<double>() * 0.5 * scale;
        };
        EXPECT_GT(bottom(std::string("Manager/Canvas/") + b.game + "/" + b.game + " Canvas/Board"), captionTop);
        EXPECT_GT(bottom(b.lowest), captionTop) << b.lowest;
    }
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
