// Treasure kinds read by name.

#include "viz/viz_fixture.hpp"

#include <set>

#include "minigames/fruit_type.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {
namespace {

using namespace engine;

TEST(MinigameTypes, TreasureKindsAreNumberedInTheirOrder) {
    const auto names = EnumNames(FruitType{});
    // Stops the test on a wrong size, because names[221], the last valid index, is read below.
    ASSERT_EQ(names.size(), 222u);
    EXPECT_STREQ(names[0], "Apple");
    EXPECT_STREQ(names[static_cast<int>(FruitType::Pebble)], "Pebble");
    EXPECT_EQ(static_cast<int>(FruitType::Pebble), 50);
    EXPECT_EQ(static_cast<int>(FruitType::Butterfly), 54);
    EXPECT_EQ(static_cast<int>(FruitType::Whiteflower), 67);
    // Differs from Whiteflower in one capital, so the two names must stay separate values.
    EXPECT_EQ(static_cast<int>(FruitType::WhiteFlower), 109);
    EXPECT_STREQ(names[221], "Moti");
    // Holds strings, not pointers, so equal texts at different addresses would count as
    // duplicates.
    std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size());
}

}  // namespace
}  // namespace game
