// Quizzes written as scene files: what a content author gets wrong is refused at load
// (and by `sprout --check`), naming the object.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/scenefile/scene_file_source.hpp"

namespace game {
namespace {

using nlohmann::json;

// Every object under the canvas gets one of these. The size is the same for all, since the load
// checks tested here turn on components and references, not on layout.
json Rect(double x, double y) {
    return {{"anchoredPosition", {x, y}}, {"sizeDelta", {120, 120}}};
}

// The Image goes first, so the option's own component is at index 1. The broken cases edit
// ["components"][1] and expect "/components/1" in the messages, so this order must hold.
json Option(const std::string& name, json component, double x, double y) {
    return {{"name", name}, {"rect", Rect(x, y)}, {"components", json::array({{{"type", "Image"}}, component})}};
}

// A canvas with three quizzes, one of each kind, each one level with its options.
json GoodScene() {
    // The quiz object carries both the Quiz and its Level, and the Level names its panel by the
    // full path from the root. Renaming any object on that path breaks the reference. Pear leaves
    // isCorrect out and so stands for a wrong answer.
    json colours = {{"name", "Colours"},
                    {"rect", Rect(0, 0)},
                    {"components",
                     json::array({{{"type", "Quiz"}, {"quizType", "MCQ"}},
                                  {{"type", "Level"}, {"number", 1}, {"objects", json::array({{{"ref", "Canvas/Colours/Level"}}})}}})},
                    {"children",
                     json::array({{{"name", "Level"},
                                   {"rect", Rect(0, 0)},
                                   {"children", json::array({Option("Apple", {{"type", "MCQ"}, {"isCorrect", true}}, 0, 0),
                                                             Option("Pear", {{"type", "MCQ"}}, 200, 0)})}}})}};
    // Basket is child 0 and is the place; Plum is child 1 and is the item, naming Basket as its
    // partner by path and component. The cases below reach the item through index 1.
    json baskets = {{"name", "Baskets"},
                    {"rect", Rect(0, 0)},
                    {"components",
                     json::array({{{"type", "Quiz"}, {"quizType", "Arrange"}},
                                  {{"type", "Level"}, {"number", 1}, {"objects", json::array({{{"ref", "Canvas/Baskets/Level"}}})}}})},
                    {"children",
                     json::array({{{"name", "Level"},
                                   {"rect", Rect(0, 0)},
                                   {"children",
                                    json::array({Option("Basket", {{"type", "Arrange"}}, 0, -200),
                                                 Option("Plum",
                                                        {{"type", "Arrange"},
                                                         {"correctOption", {{"ref", "Canvas/Baskets/Level/Basket"},
                                                                            {"component", "Arrange"}}}},
                                                        0, 200)})}}})}};
    // A match quiz needs two things more than the others: a spawn node on the quiz, here Lines,
    // and a lineTemplate on each item. Lines comes before Level, so the panel is child 1 here and
    // child 0 in the other two quizzes.
    json names = {{"name", "Names"},
                  {"rect", Rect(0, 0)},
                  {"components",
                   json::array({{{"type", "Quiz"}, {"quizType", "Match"}, {"spawn", {{"ref", "Canvas/Names/Lines"}}}},
                                {{"type", "Level"}, {"number", 1}, {"objects", json::array({{{"ref", "Canvas/Names/Level"}}})}}})},
                  {"children",
                   json::array({{{"name", "Lines"}, {"rect", Rect(0, 0)}},
                                {{"name", "Level"},
                                 {"rect", Rect(0, 0)},
                                 {"children",
                                  json::array({Option("Word", {{"type", "Match"}}, 300, 0),
                                               Option("Kiwi",
                                                      {{"type", "Match"},
                                                       {"lineTemplate", {{"template", "Line"}}},
                                                       {"correctOption",
                                                        {{"ref", "Canvas/Names/Level/Word"}, {"component", "Match"}}}},
                                                      -300, 0)})}}})}};
    // The order colours, baskets, names fixes the child indices 0, 1 and 2 that the pointers below
    // and the expected locations use. The template's key "Line" is what Kiwi's lineTemplate refers
    // to.
    return {{"name", "Quizzes"},
            {"templates",
             {{"Line", {{"name", "Line"}, {"rect", Rect(0, 0)}, {"components", json::array({{{"type", "Image"}}})}}}}},
            {"objects",
             json::array({{{"name", "Canvas"},
                           {"components", json::array({{{"type", "Canvas"}}})},
                           {"children", json::array({colours, baskets, names})}}})}};
}

// JSON pointers into GoodScene.
const json::json_pointer kColoursLevel("/objects/0/children/0/children/0/children");
const json::json_pointer kBasketsLevel("/objects/0/children/1/children/0/children");
// Goes through children/1 where the other two use children/0, because child 0 of Names is the
// Lines node.
const json::json_pointer kNamesLevel("/objects/0/children/2/children/1/children");

class QuizSceneCheckTest : public ::testing::Test {
protected:
    // The types must be registered before a scene is read, since the file names its components by
    // strings such as "Quiz" and "MCQ".
    QuizSceneCheckTest() : source(std::filesystem::path(SPROUT_TEST_DIR) / "fixtures" / "content", engine.log()) {
        engine::RegisterQueuedTypes();
        engine.log().Capture();
    }

    // Turns the edited JSON back into text and loads it as a file would be, then gives each
    // problem as one string. An empty result means the scene was accepted.
    std::vector<std::string> Problems(const json& scene) {
        std::vector<engine::LoadProblem> problems;
        // The name given here is what the reported locations begin with, as in
        // "quiz.scene.json:/objects/0". No such file is read, as the text is passed in.
        auto built = source.BuildFromText(engine, scene.dump(), "quiz.scene.json", problems);
        std::vector<std::string> out;
        for (const auto& p : problems) out.push_back(p.ToString());
        return out;
    }

    // Must stay declared before source: members are built in order of declaration, and source is
    // given this engine's log.
    engine::Engine engine;
    engine::SceneFileSource source;
};

// The base for the broken cases: since the untouched scene loads without a problem, whatever they
// report comes from their one edit.
TEST_F(QuizSceneCheckTest, AWellFormedSceneOfEachKindLoads) {
    EXPECT_THAT(Problems(GoodScene()), ::testing::IsEmpty());
}

TEST_F(QuizSceneCheckTest, BrokenQuizzesAreRefusedWithTheObjectsPath) {
    using ::testing::HasSubstr;
    // breakIt makes one edit to a copy of the good scene, and expected is part of one problem's
    // text, so the start of a location may be left out.
    struct Case {
        const char* what;
        std::function<void(json&)> breakIt;
        std::string expected;  // "location: message part"
    };
    const Case cases[] = {
        {"an MCQ quiz holding an arrange option",
         [](json& s) { s[kColoursLevel][1]["components"][1] = {{"type", "Arrange"}}; },
         "quiz.scene.json:/objects/0/children/0/children/0/children/1/components/1: Arrange on "
         "'Canvas/Colours/Level/Pear': an option of type Arrange cannot answer the MCQ quiz 'Canvas/Colours', whose "
         "options are MCQ"},
        {"an arrange quiz holding an MCQ option",
         [](json& s) { s[kBasketsLevel].push_back(Option("Stray", {{"type", "MCQ"}}, 300, 0)); },
         "/objects/0/children/1/children/0/children/2/components/1: MCQ on 'Canvas/Baskets/Level/Stray': an option "
         "of type MCQ cannot answer the Arrange quiz 'Canvas/Baskets', whose options are dragged or dropped on"},
        {"a draggable item with no partner that no item names",
         [](json& s) { s[kBasketsLevel][1]["components"][1].erase("correctOption"); },
         "/objects/0/children/1/children/0/children/0/components/1/correctOption: Arrange on "
         "'Canvas/Baskets/Level/Basket': the option has no correctOption and is no item's correctOption"},
        {"an item that is its own partner",
         [](json& s) { s[kBasketsLevel][1]["components"][1]["correctOption"]["ref"] = "Canvas/Baskets/Level/Plum"; },
         "Arrange on 'Canvas/Baskets/Level/Plum': the option is its own correctOption"},
        {"a partner under another quiz",
         [](json& s) {
             // The component changes together with the path, because Basket carries an Arrange.
             // Asking it for a Match would test a bad reference instead of a partner outside the
             // quiz.
             s[kNamesLevel][1]["components"][1]["correctOption"] = {{"ref", "Canvas/Baskets/Level/Basket"},
                                                                    {"component", "Arrange"}};
         },
         "Match on 'Canvas/Names/Level/Kiwi': the option's correctOption 'Canvas/Baskets/Level/Basket' is outside its "
         "quiz 'Canvas/Names'"},
        {"a place named by two items",
         [](json& s) {
             // Copied by value before the push, which may move the array's elements. The copy
             // keeps Plum's correctOption, so Plum and Fig both name Basket, which gives the 2 in
             // the message.
             json second = s[kBasketsLevel][1];
             second["name"] = "Fig";
             s[kBasketsLevel].push_back(second);
         },
         "Arrange on 'Canvas/Baskets/Level/Basket': the option is the correctOption of 2 items"},
        {"a match item without a line template",
         [](json& s) { s[kNamesLevel][1]["components"][1].erase("lineTemplate"); },
         "/components/1/lineTemplate: Match on 'Canvas/Names/Level/Kiwi': the match item has no lineTemplate"},
        {"a match quiz without spawn",
         [](json& s) { s["objects"][0]["children"][2]["components"][0].erase("spawn"); },
         "/objects/0/children/2/components/0/spawn: Quiz on 'Canvas/Names': the Match quiz has no spawn"},
        {"an option under no quiz",
         [](json& s) {
             // Added after the three quizzes, so it becomes child 3 of the canvas, as the expected
             // location says.
             s["objects"][0]["children"].push_back(Option("Loose", {{"type", "MCQ"}, {"isCorrect", true}}, 0, 300));
         },
         "/objects/0/children/3/components/1: MCQ on 'Canvas/Loose': the option is not under a Quiz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene for each case, so one edit cannot carry over into the next.
        json scene = GoodScene();
        c.breakIt(scene);
        std::vector<std::string> problems = Problems(scene);
        // Contains, not an exact list, because one edit can cause several problems: without Plum's
        // correctOption, both Plum and Basket are left with no partner.
        EXPECT_THAT(problems, ::testing::Contains(HasSubstr(c.expected))) << ::testing::PrintToString(problems);
    }
}

// With Plum's reference unresolved, Basket too is named by no item, yet that must not be reported.
// Just the bad reference is, so the author sees the cause without the problems that follow from
// it.
TEST_F(QuizSceneCheckTest, RulesAcrossObjectsWaitForAFileThatReadsCleanly) {
    json scene = GoodScene();
    scene[kBasketsLevel][1]["components"][1]["correctOption"]["ref"] = "Canvas/Nowhere";
    std::vector<std::string> problems = Problems(scene);
    // Stops here when the count is wrong, since problems[0] is read next.
    ASSERT_EQ(problems.size(), 1u) << ::testing::PrintToString(problems);
    EXPECT_THAT(problems[0], ::testing::HasSubstr("Canvas/Nowhere"));
}

}  // namespace
}  // namespace game
