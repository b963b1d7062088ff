// Every text a player reads stands out from what is behind it: the check on small
// fixture scenes (each fault it must catch), then on every shipped scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/all_types.hpp"
#include "app/text_contrast.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/scenefile/scene_file_source.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using engine::Color;

// Expected values follow the WCAG formula, (lighter + 0.05) / (darker + 0.05) on relative
// luminance. Black on white gives 1.05 / 0.05 = 21, and a colour on itself gives 1. The grey
// 0.4667 has a luminance near 0.184, so white on it is 1.05 / 0.234, about 4.48.
TEST(ContrastRatio, FollowsRelativeLuminance) {
    struct Case {
        Color a, b;
        double ratio;
    };
    const Case cases[] = {
        {{0, 0, 0, 1}, {1, 1, 1, 1}, 21.0},
        {{1, 1, 1, 1}, {0, 0, 0, 1}, 21.0},                  // either order
        {{0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, 1.0},
        {{0.4667f, 0.4667f, 0.4667f, 1}, {1, 1, 1, 1}, 4.48},  // #777 on white, just short of 4.5
        {{1, 1, 1, 1}, {0.95f, 0.72f, 0.2f, 1}, 1.80},         // white on the old yellow buttons
    };
    // The tolerance covers expected ratios written to two decimals.
    for (const Case& c : cases) EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.02);
}

// Builds a small scene from JSON text for each check and returns the problems found as strings, so
// a test can compare whole messages or just count them.
class TextContrastTest : public ::testing::Test {
protected:
    // The component types have to be registered before a scene is built, because the fixtures name
    // them as strings such as "Canvas" and "Image".
    void SetUp() override {
        RegisterAllTypes();
        engine_.log().Capture();
    }

    // A portrait canvas holding `children` (JSON objects), and `templates`.
    std::vector<std::string> Problems(const std::string& children, const std::string& templates = "{}") {
        // The scene itself comes from the text below; the fixture folder is just the content root
        // the source is opened on.
        engine::SceneFileSource source(fs::path(SPROUT_TEST_DIR) / "fixtures" / "content", engine_.log());
        std::vector<engine::LoadProblem> loadProblems;
        // Both arguments are pasted in as raw JSON. `children` lands inside an array, so several
        // objects are joined with commas by the caller and an empty string gives an empty canvas.
        // `templates` must be a whole object, hence the "{}" default.
        const std::string text = R"({"name": "Look", "templates": )" + templates +
                                 R"(, "objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [)" + children + "]}]}";
        auto scene = source.BuildFromText(engine_, text, "look.scene.json", loadProblems);
        // A mistake in a fixture's JSON fails the test here. Otherwise a label that did not load
        // could pass for a label with no contrast problem.
        for (const auto& p : loadProblems) ADD_FAILURE() << p.ToString();
        std::vector<std::string> out;
        if (!scene) return out;
        // Problems are turned into strings while the scene is still alive, as it is dropped when
        // this call returns.
        for (const ContrastProblem& p : CheckTextContrast(*scene)) out.push_back(p.ToString());
        return out;
    }

    // Held by the fixture so that it outlives the scenes, each of which lives for one call of
    // Problems.
    engine::Engine engine_;
};

// JSON for an image with children on it. At 800 by 300 it is larger than the 600 by 100 of a
// Label, and neither sets a position, so the plate lies behind the whole label. `color` is a JSON
// array as text, and an empty `children` makes a plain background.
std::string Plate(const std::string& name, const std::string& color, const std::string& children,
                  bool active = true) {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "rect": {"sizeDelta": [800, 300]}, "components": [{"type": "Image", "color": )" + color +
           R"(}], "children": [)" + children + "]}";
}

// JSON for a text whose name is also its words, which is why messages show it twice, as in Label
// ("Label"). `extra` is pasted straight after the colour, so it must start with a comma. Nothing
// is escaped: a quote in the name would break the JSON. The default size of 40 is held to the body
// text limit.
std::string Label(const std::string& name, const std::string& color, const std::string& extra = "",
                  int size = 40) {
    return R"({"name": ")" + name + R"(", "rect": {"sizeDelta": [600, 100]}, "components": [{"type": "Text", "text": ")" +
           name + R"(", "fontSize": )" + std::to_string(size) + R"(, "color": )" + color + extra + "}]}";
}

const std::string kCream = "[0.98, 0.96, 0.88, 1]";
const std::string kInk = "[0.1, 0.12, 0.1, 1]";
const std::string kYellow = "[0.95, 0.72, 0.2, 1]";
const std::string kDeepGreen = "[0.1, 0.2, 0.15, 1]";

TEST_F(TextContrastTest, LightTextOnALightPlateFails) {
    auto problems = Problems(Plate("Panel", kYellow, Label("Label", kCream)));
    ASSERT_EQ(problems.size(), 1u);
    // Pins the whole message: scene name, path from the root, the text in quotes, then the ratio
    // to two decimals and the limit it missed.
    EXPECT_EQ(problems[0], "Look: Canvas/Panel/Label (\"Label\"): contrast 1.65:1, needs 4.5:1");
}

TEST_F(TextContrastTest, DarkTextOnTheSamePlatePasses) {
    EXPECT_TRUE(Problems(Plate("Panel", kYellow, Label("Label", kInk))).empty());
}

TEST_F(TextContrastTest, LargeTitlesNeedThreeToOne) {
    // Cream on this green is about 3.6:1: enough for a title, not for body text.
    const std::string green = "[0.2, 0.5, 0.3, 1]";
    // Just the font size matters to the outcome here: 64 is held to 3:1 and 40 to 4.5:1. Where
    // between them the limit changes is not pinned.
    EXPECT_TRUE(Problems(Plate("Panel", green, Label("Title", kCream, "", 64))).empty());
    EXPECT_EQ(Problems(Plate("Panel", green, Label("Body", kCream, "", 40))).size(), 1u);
}

TEST_F(TextContrastTest, TextOverThe3dViewNeedsAnOutlineAShadowOrAPlate) {
    // With no image behind it the label has no single backdrop to measure, so the message gives
    // advice instead of a ratio.
    auto bare = Problems(Label("Counter", kYellow));
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_NE(bare[0].find("drawn over the 3D view: give it an outline, a shadow or a plate"), std::string::npos)
        << bare[0];
    EXPECT_TRUE(Problems(Label("Counter", kYellow, R"(, "outlineColor": [0, 0, 0, 1], "outlineWidth": 3)")).empty());
    EXPECT_TRUE(Problems(Label("Counter", kCream, R"(, "shadowColor": [0, 0, 0, 0.9])")).empty());
    EXPECT_TRUE(Problems(Plate("Plate", kDeepGreen, Label("Counter", kCream))).empty());
    // An outline of a colour close to the text's is no help.
    EXPECT_EQ(Problems(Label("Counter", kCream, R"(, "outlineColor": [1, 1, 1, 1], "outlineWidth": 3)")).size(), 1u);
}

TEST_F(TextContrastTest, ASeeThroughPlateIsTriedOverEveryColourOfTheView) {
    // A faint plate lets a bright sky through: cream text on it cannot be read.
    EXPECT_EQ(Problems(Plate("Veil", "[0.1, 0.2, 0.15, 0.3]", Label("Label", kCream))).size(), 1u);
    // By plain alpha blending over white, the plate's green of 0.2 becomes 0.3 * 0.2 + 0.7 = 0.76
    // at alpha 0.3, close to cream, but 0.9 * 0.2 + 0.1 = 0.28 at alpha 0.9, which is still dark.
    EXPECT_TRUE(Problems(Plate("Veil", "[0.1, 0.2, 0.15, 0.9]", Label("Label", kCream))).empty());
}

TEST_F(TextContrastTest, AButtonPlateCountsInItsNormalTint) {
    // The image is white and the button tints it to 0.1 grey. If the tint were left out, cream on
    // white would be about 1.1:1 and the label would be reported.
    const std::string button = R"({"name": "Button", "rect": {"sizeDelta": [400, 120]}, "components": [
        {"type": "Image", "color": [1, 1, 1, 1]}, {"type": "Button", "normalColor": [0.1, 0.1, 0.1, 1]}],
        "children": [)" + Label("Label", kCream) + "]}";
    EXPECT_TRUE(Problems(button).empty());
}

TEST_F(TextContrastTest, AHiddenPanelsTextIsCheckedOnItsOwnPlate) {
    // The panel starts hidden: its label still counts, against the panel.
    EXPECT_EQ(Problems(Plate("Panel", kYellow, Label("Label", kCream), false)).size(), 1u);
    // This shows that the hidden panel is used as the backdrop: without it the cream label would
    // count as bare over the 3D view and be reported.
    EXPECT_TRUE(Problems(Plate("Panel", kDeepGreen, Label("Label", kCream), false)).empty());
}

TEST_F(TextContrastTest, AnEarlierSiblingIsBehindOnlyWhileItShows) {
    // The plates here are siblings of the label, not parents, so the order in the children array
    // decides which is drawn first. A sibling can also be hidden while the label shows, which a
    // parent cannot.
    const std::string label = Label("Label", kCream);
    // A background before the label: behind it.
    EXPECT_TRUE(Problems(Plate("Background", kDeepGreen, "") + "," + label).empty());
    // A hidden one is not there when the label shows.
    EXPECT_EQ(Problems(Plate("Background", kDeepGreen, "", false) + "," + label).size(), 1u);
    // One after the label is drawn over it, not behind it.
    EXPECT_EQ(Problems(label + "," + Plate("Background", kDeepGreen, "")).size(), 1u);
}

// JSON for a CanvasGroup around `children`. `group` holds the component's further members as raw
// JSON and must not be empty, since a comma comes before it.
std::string Group(const std::string& group, const std::string& children) {
    return R"({"name": "Group", "rect": {"sizeDelta": [800, 300]}, "components": [{"type": "CanvasGroup", )" +
           group + R"(}], "children": [)" + children + "]}";
}

TEST_F(TextContrastTest, AGroupsAlphaFadesTheTextAndItsPlates) {
    struct Case {
        const char* what;
        std::string children;
        // True when the check must report nothing.
        bool legible;
    };
    const std::string cream = Label("Label", kCream);
    const std::string outlined = Label("Label", kCream, R"(, "outlineColor": [0, 0, 0, 1], "outlineWidth": 3)");
    // In the fading case the label's green over the plate is 0.35 * 0.96 + 0.65 * 0.2 = 0.47,
    // which leaves a contrast of about 2.9:1. In the nested case the label is drawn at 0.6 * 0.6 =
    // 0.36 and its plate at 0.6. The last label is yellow with no plate, which would be reported
    // if alpha 0 did not take it out.
    const Case cases[] = {
        {"an opaque group", Plate("Panel", kDeepGreen, Group(R"("alpha": 1)", cream)), true},
        {"the text fades into its plate", Plate("Panel", kDeepGreen, Group(R"("alpha": 0.35)", cream)), false},
        {"the plate fades and lets the view through", Group(R"("alpha": 0.35)", Plate("Panel", kDeepGreen, cream)),
         false},
        {"the outline fades with its text", Group(R"("alpha": 0.35)", outlined), false},
        {"faded groups multiply",
         Group(R"("alpha": 0.6)", Plate("Panel", kDeepGreen, Group(R"("alpha": 0.6)", cream))), false},
        {"a group that ignores its parents starts afresh",
         Group(R"("alpha": 0.2)", Group(R"("ignoreParentGroups": true)", Plate("Panel", kDeepGreen, cream))), true},
        {"a disabled group fades nothing",
         Plate("Panel", kDeepGreen, Group(R"("alpha": 0.35, "enabled": false)", cream)), true},
        {"a text in a clear group is never drawn", Group(R"("alpha": 0)", Label("Label", kYellow)), true},
    };
    for (const Case& c : cases) EXPECT_EQ(Problems(c.children).empty(), c.legible) << c.what;
}

TEST_F(TextContrastTest, ColourMarkupInTheTextIsCheckedToo) {
    // The base colour is dark and reads well on cream, so the one problem expected must come from
    // the pale yellow run inside the markup.
    const std::string marked = R"({"name": "Label", "rect": {"sizeDelta": [600, 100]}, "components": [
        {"type": "Text", "text": "Find <color=#FFEE88>three</color>", "fontSize": 40, "color": [0.1, 0.1, 0.1, 1]}]})";
    EXPECT_EQ(Problems(Plate("Panel", kCream, marked)).size(), 1u);
}

TEST_F(TextContrastTest, ATemplatesTextIsCheckedOnTheTemplatesOwnPlates) {
    const std::string icon = Plate("Icon", kYellow, Label("Name", kCream));
    // The canvas is left empty, so the problem can come from the template alone.
    auto problems = Problems("", R"({"Icon": )" + icon + "}");
    ASSERT_EQ(problems.size(), 1u);
    // rfind with position 0 tests for a prefix. The path starts at the template's own root, with
    // no Canvas in front.
    EXPECT_EQ(problems[0].rfind("Look: template Icon: Icon/Name", 0), 0u) << problems[0];
    EXPECT_TRUE(Problems("", R"({"Icon": )" + Plate("Icon", kYellow, Label("Name", kInk)) + "}").empty());
}

TEST_F(TextContrastTest, EveryShippedTextIsLegible) {
    engine::SceneFileSource source(SPROUT_CONTENT_DIR, engine_.log());
    // An empty build list would let the loop pass without checking anything.
    ASSERT_FALSE(source.buildList().scenes.empty());
    for (const std::string& name : source.buildList().scenes) {
        SCOPED_TRACE(name);
        std::string error;
        auto scene = source.Build(engine_, name, error);
        // A scene that cannot be built ends the test here, so the scenes after it go unchecked
        // until it is mended.
        ASSERT_TRUE(scene) << error;
        // Each problem is a failure of its own and does not stop the loop, so one run lists them
        // for all the scenes it reaches.
        for (const ContrastProblem& p : CheckTextContrast(*scene)) ADD_FAILURE() << p.ToString();
    }
}

}  // namespace
}  // namespace app
