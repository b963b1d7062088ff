// The shipped scenes show pictures from the fonts where words and plain shapes stood: an
// icon on every button that goes back, home, to the settings, replays, jumps, hints or
// switches the sound, and emoji for the fruits of the quizzes.

#include <gtest/gtest.h>

#include <map>

#include "app/all_types.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/scenefile/picture_name.hpp"
#include "platform/scenefile/scene_file_source.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

namespace app {
namespace {

// Builds the shipped scenes and checks two kinds of picture in them: the icon child of buttons
// known by name or label, and the emoji on the fruit objects of one quiz scene. Two helpers look
// through a button's direct children for its icon and its label text, and two tables turn what
// they find into the expected sprite path. Counters shared by all scenes show at the end that both
// checks had something to look at.
const engine::Image* IconOf(const engine::GameObject& button) {
    for (const engine::Transform* child : button.transform().children())
        if (child->gameObject().name() == "Icon") return child->gameObject().GetComponent<engine::Image>();
    return nullptr;
}

// Gives an empty string when no direct child named "Label" holds a Text. Such a button matches no
// entry of the label table, so it is passed over and not reported.
std::string LabelOf(const engine::GameObject& button) {
    for (const engine::Transform* child : button.transform().children())
        if (child->gameObject().name() == "Label")
            if (const auto* text = child->gameObject().GetComponent<engine::Text>()) return text->text;
    return {};
}

TEST(ShippedPictures, ButtonsCarryTheirIconsAndFruitsAreEmoji) {
    const std::map<std::string, std::string> byLabel = {{"Back", "icon:back"},         {"Home", "icon:home"},
                                                        {"Settings", "icon:settings"}, {"Replay", "icon:replay"},
                                                        {"Jump", "icon:jump"},         {"?", "icon:hint"}};
    const std::map<std::string, std::string> byName = {{"Sound On", "icon:sound_on"}, {"Sound Off", "icon:sound_off"}};
    RegisterAllTypes();
    engine::Engine engine;
    engine.log().Capture();
    engine::SceneFileSource source(SPROUT_CONTENT_DIR, engine.log());
    int icons = 0, fruits = 0;
    for (const std::string& name : source.buildList().scenes) {
        if (name == "Adventure") continue;  // its HUD has a look of its own
        std::string error;
        auto scene = source.Build(engine, name, error);
        ASSERT_TRUE(scene) << error;
        scene->ForEachObject([&](engine::GameObject& object) {
            if (object.GetComponent<engine::Button>()) {
                std::string want;
                // The object's name is tried before its label, so a button named "Sound On" must
                // have "icon:sound_on" whatever its label says.
                if (auto it = byName.find(object.name()); it != byName.end()) want = it->second;
                else if (auto it2 = byLabel.find(LabelOf(object)); it2 != byLabel.end()) want = it2->second;
                // A button in neither table needs no icon. The return leaves the lambda for this
                // object and the walk goes on with the next one.
                if (want.empty()) return;
                ++icons;
                const engine::Image* icon = IconOf(object);
                // A failure here returns from the lambda, which keeps the null pointer from being
                // read below; the other objects are still checked.
                ASSERT_NE(icon, nullptr) << name << ": " << object.path() << " has no icon";
                EXPECT_EQ(icon->sprite.path, want) << name << ": " << object.path();
                EXPECT_FALSE(icon->raycastTarget) << "the icon would take the button's clicks";
            }
            if (object.name() == "Picture" && name == "VizFruits") {
                ++fruits;
                const auto* image = object.GetComponent<engine::Image>();
                ASSERT_NE(image, nullptr) << object.path();
                EXPECT_TRUE(image->sprite.path.starts_with("emoji:")) << object.path();
                EXPECT_EQ(object.transform().childCount(), 0) << object.path() << " still has its shapes";
            }
        });
    }
    // Both counts must be above zero, or a renamed label or scene could leave the checks with
    // nothing to do and the test would still pass.
    EXPECT_GT(icons, 0);
    EXPECT_GT(fruits, 0);
}

}  // namespace
}  // namespace app
