// The Garden's treasure hunt played through the sprout program from the hub: the game
// row's second game, taps on the hidden things through the camera, the inventory's
// counts, a hint with its countdown, and the win on the last find.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "e2e/e2e_run.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kSlots = "Manager/Canvas/Treasure Canvas/Inventory/Slot ";

using sprout_e2e::Contains;

class TreasureRun : public sprout_e2e::HubRunTest {
protected:
    TreasureRun() : HubRunTest("treasure") {}

    void Play(const std::string& script, const std::string& dt) { HubRunTest::Play(script, {"--dt", dt}); }
    // A slot's count text, and whether the slot can be seen and pressed.
    static std::string Count(const json& dump, const std::string& kind) {
        return TextOf(dump, kSlots + kind + "/Count");
    }
    static bool SlotVisible(const json& dump, const std::string& kind) {
        const json& slot = Object(dump, kSlots + kind);
        return Component(slot, "Image")["color"][3] == 1 && Component(slot, "Button")["enabled"] == true;
    }
    static int Flying(const json& dump) {
        int n = 0;
        for (const auto& o : dump["objects"])
            if (o["path"] == "Manager/Canvas/Treasure Canvas/Flying Picture") ++n;
        return n;
    }
    // The hunt left with nothing flying, then level 1 again: the flower stands, its slot
    // counts three, nothing is counted.
    static void ExpectLeftThenAFreshStart(const json& left, const json& again) {
        constexpr const char* kHunt = "Manager/Canvas/Treasure Canvas";
        EXPECT_FALSE(Shown(left, kHunt));
        EXPECT_TRUE(Shown(left, "Manager/Canvas/Viz Canvas/Show"));
        EXPECT_EQ(Component(Object(left, "Treasure"), "TreasureManager")["isPlaying"], false);
        EXPECT_EQ(Flying(left), 0);
        EXPECT_TRUE(Shown(again, kHunt));
        EXPECT_TRUE(Shown(again, "Treasure/Level 1 white flower 1"));
        EXPECT_EQ(Count(again, "Whiteflower"), "\nx3");
        EXPECT_EQ(Component(Object(again, "Treasure"), "TreasureManager")["_collected"], 0);
    }
};

// The flights and the hint clock run on game time: at a lower frame rate the same
// script ends the same way.
class TreasureAtFrameRate : public TreasureRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(TreasureAtFrameRate, EveryThingOfLevelOneFoundWithAHintOnTheWay) {
    Play("viz_treasure_level1.txt", GetParam());
    ASSERT_EQ(run_.code, 0) << run_.err;
    EXPECT_FALSE(Contains(run_.err, "error:")) << run_.err;
    ASSERT_EQ(dumps_.size(), 9u);
    const json &row = dumps_[0], &started = dumps_[1], &oneFound = dumps_[2], &hinted = dumps_[3],
               &later = dumps_[4], &flowers = dumps_[5], &butterfly = dumps_[6], &won = dumps_[7];

    // Two games in the row; Treasure's level row has its two levels.
    EXPECT_EQ(TextOf(row, "Manager/Canvas/Viz Canvas/Game Select/Games/Icon/Label"), "Coins");
    EXPECT_EQ(TextOf(row, "Manager/Canvas/Viz Canvas/Level Select/Levels/Icon/Label"), "Level 1");

    // The level starts with one visible slot per kind it hides, counts under them.
    EXPECT_TRUE(Shown(started, "Manager/Canvas/Treasure Canvas"));
    EXPECT_EQ(TextOf(started, "Manager/Canvas/Objective"), "Find three white flowers, a butterfly and a stone");
    EXPECT_EQ(Count(started, "Whiteflower"), "\nx3");
    EXPECT_TRUE(SlotVisible(started, "Whiteflower"));
    EXPECT_TRUE(SlotVisible(started, "Butterfly"));
    EXPECT_TRUE(SlotVisible(started, "Stone"));
    EXPECT_FALSE(SlotVisible(started, "Myna"));
    EXPECT_FALSE(SlotVisible(started, "yellowflower"));
    EXPECT_EQ(TextOf(started, "Manager/Canvas/Treasure Canvas/Hints"), "Hint");
    EXPECT_FALSE(Shown(started, "Treasure/Level 2 myna"));

    // A tapped flower goes away and its picture lands in the slot.
    EXPECT_FALSE(Shown(oneFound, "Treasure/Level 1 white flower 1"));
    EXPECT_EQ(Flying(oneFound), 0);
    EXPECT_EQ(Count(oneFound, "Whiteflower"), "\nx2");

    // Pressing the butterfly's slot shows the marker over the butterfly, then the
    // countdown runs from the gap.
    EXPECT_EQ(Count(hinted, "Whiteflower"), "");
    EXPECT_TRUE(Shown(hinted, "Manager/Canvas/Treasure Canvas/Hint"));
    const json& hunt = Component(Object(hinted, "Treasure"), "TreasureManager");
    EXPECT_EQ(hunt["hintFruit"], "Treasure/Level 1 butterfly");
    EXPECT_EQ(TextOf(hinted, "Manager/Canvas/Treasure Canvas/Hints"), "15s");
    EXPECT_EQ(TextOf(later, "Manager/Canvas/Treasure Canvas/Hints"), "14s");

    // The third flower empties its slot; the level waits for the others.
    EXPECT_FALSE(SlotVisible(flowers, "Whiteflower"));
    EXPECT_EQ(Count(flowers, "Whiteflower"), "");
    EXPECT_FALSE(SlotVisible(butterfly, "Butterfly"));
    EXPECT_TRUE(Shown(butterfly, "Manager/Canvas/Treasure Canvas"));
    EXPECT_FALSE(Shown(butterfly, "Manager/Canvas/Treasure Win"));

    EXPECT_TRUE(Shown(won, "Manager/Canvas/Treasure Win"));
    EXPECT_FALSE(Shown(won, "Manager/Canvas/Treasure Canvas"));
    EXPECT_EQ(TextOf(won, "Manager/Canvas/Treasure Win/Proceed"), "Proceed to level: 2");
    for (const char* t : {"white flower 1", "white flower 2", "white flower 3", "butterfly", "stone"})
        EXPECT_FALSE(Shown(won, std::string("Treasure/Level 1 ") + t)) << t;

    // The start was reported, and every find buzzed the phone after it.
    const std::size_t start = run_.out.find("Started playing the level VizGarden_Treasure_1\n");
    ASSERT_NE(start, std::string::npos) << run_.out;
    std::size_t buzzes = 0;
    for (std::size_t at = run_.out.find("Vibrate\n", start); at != std::string::npos;
         at = run_.out.find("Vibrate\n", at + 1))
        ++buzzes;
    EXPECT_EQ(buzzes, 5u);
}

TEST_F(TreasureRun, APictureStillFlyingWhenTheHuntIsLeftCountsForNothing) {
    Play("viz_treasure_reenter.txt", "0.0166667");
    ASSERT_EQ(run_.code, 0) << run_.err;
    EXPECT_FALSE(Contains(run_.err, "error:")) << run_.err;
    ASSERT_EQ(dumps_.size(), 4u);
    const json &found = dumps_[0], &left = dumps_[1], &again = dumps_[2];

    EXPECT_EQ(Flying(found), 1) << "the flower's picture is on its way";
    EXPECT_FALSE(Shown(found, "Treasure/Level 1 white flower 1"));

    // Leaving ends the flight: the picture goes with the hunt.
    ExpectLeftThenAFreshStart(left, again);
}

TEST_F(TreasureRun, TheBackKeyClosesTheHelpThenLeavesAndAFlightUnderWayCountsForNothing) {
    Play("viz_treasure_back.txt", "0.0166667");
    ASSERT_EQ(run_.code, 0) << run_.err;
    EXPECT_FALSE(Contains(run_.err, "error:")) << run_.err;
    ASSERT_EQ(dumps_.size(), 5u);
    const json &help = dumps_[0], &helpClosed = dumps_[1], &left = dumps_[2], &again = dumps_[3];
    constexpr const char* kHunt = "Manager/Canvas/Treasure Canvas";

    // Innermost first: the help panel closes, the hunt stays.
    EXPECT_TRUE(Shown(help, std::string(kHunt) + "/Hint Help"));
    EXPECT_FALSE(Shown(helpClosed, std::string(kHunt) + "/Hint Help"));
    EXPECT_TRUE(Shown(helpClosed, kHunt));
    EXPECT_EQ(Component(Object(helpClosed, "Treasure"), "TreasureManager")["isPlaying"], true);

    // Then the hunt: back on the main canvas, the flying picture gone with it.
    ExpectLeftThenAFreshStart(left, again);
}

INSTANTIATE_TEST_SUITE_P(Dt, TreasureAtFrameRate, ::testing::Values("0.0166667", "0.0333333"),
                         [](const auto& info) { return info.index == 0 ? std::string("At60") : std::string("At30"); });

}  // namespace
