// Scene files and state dumps reach every field of the treasure hunt and the weight
// balance, and treasure kinds read by name.

#include "viz/viz_fixture.hpp"

#include <set>

#include "minigames/fruit_type.hpp"
#include "minigames/minigame_types.hpp"

namespace game {
namespace {

using namespace engine;

TEST(MinigameTypes, EveryFieldKeepsItsDeclaredOrder) {
    RegisterMinigameTypes();
    struct Case {
        const char* type;
        const char* base;
        std::vector<const char*> fields;  // own fields, after the base's
        std::vector<const char*> operations;
    };
    const Case cases[] = {
        {"Treasure", nullptr, {"fruit"}, {}},
        {"Inventory", nullptr, {"fruit", "_toCollect", "button", "image"}, {"Collect"}},
        {"TreasureManager", "Game",
         {"icon", "inventory", "hint", "hintHelp", "hintDisplayTime", "hintGapTime", "hintOffsetSize", "hintsText",
          "hintFruit", "offset", "particles"},
         {"ShowHint", "HideHint", "SetHintHelp", "DisplayHints", "Play", "Back"}},
        {"WeightManager", "Game",
         {"moveSpeed", "rotateSpeed", "balanceRotateAmount", "wLevels", "currentWLevel", "_currentWeight"},
         {"Play", "Reset", "PlaceWeight", "RemoveWeight"}},
        {"WeightLevel", "Level",
         {"presentWeights", "balanceRotater", "fullPan", "emptyPan", "rotateAxis", "totalWeight", "rotateAmount",
          "manager"},
         {"RotateBalance"}},
        {"Weight", nullptr, {"weight", "clickable", "initPos", "initRot", "initParent", "manager", "_placed"}, {}},
    };
    for (const Case& c : cases) {
        const TypeInfo* t = TypeRegistry::Global().Find(c.type);
        ASSERT_NE(t, nullptr) << c.type;
        std::vector<std::string> order;
        t->ForEachField([&](const FieldInfo& f) { order.push_back(f.name); });
        std::vector<std::string> expected;
        if (c.base) {
            const TypeInfo* base = TypeRegistry::Global().Find(c.base);
            ASSERT_NE(base, nullptr) << c.base;
            base->ForEachField([&](const FieldInfo& f) { expected.push_back(f.name); });
        }
        expected.insert(expected.end(), c.fields.begin(), c.fields.end());
        EXPECT_EQ(order, expected) << c.type;
        for (const char* o : c.operations) EXPECT_NE(t->FindOperation(o), nullptr) << c.type << "." << o;
    }
}

TEST(MinigameTypes, TreasureKindsAreNumberedInTheirOrder) {
    const auto names = EnumNames(FruitType{});
    ASSERT_EQ(names.size(), 222u);
    EXPECT_STREQ(names[0], "Apple");
    EXPECT_STREQ(names[static_cast<int>(FruitType::Pebble)], "Pebble");
    EXPECT_EQ(static_cast<int>(FruitType::Pebble), 50);
    EXPECT_EQ(static_cast<int>(FruitType::Butterfly), 54);
    EXPECT_EQ(static_cast<int>(FruitType::Whiteflower), 67);
    EXPECT_EQ(static_cast<int>(FruitType::WhiteFlower), 109);
    EXPECT_STREQ(names[221], "Moti");
    std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size());
}

}  // namespace
}  // namespace game
