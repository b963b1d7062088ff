// The finished look as a player meets it: panels that keep the HUD under them from the
// pointer, and narration captions switched from the options screen.

#include "e2e_run.hpp"

namespace {

using namespace sprout_e2e;

constexpr const char* kCaption = "Manager/Canvas/Caption/Plate";
// The line sits under the plate, so tests check the plate for visibility and this path for the
// words on it.
constexpr const char* kLine = "Manager/Canvas/Caption/Plate/Line";

std::string TextOf(const json& dump, const std::string& path) {
    return GameRun::Component(GameRun::Object(dump, path), "Text")["text"];
}

TEST(LookEndToEnd, AnOpenPanelKeepsTheHudUnderItFromThePointer) {
    GameRun run("panel");
    ASSERT_EQ(run.Play("VizGarden", "garden_panel_hud.txt").code, 0) << run.outcome().err;
    // Later checks index two dumps, so a shorter run has to stop here; extra dumps do no harm.
    ASSERT_GE(run.dumps().size(), 2u);
    const json &underRow = run.dump(0), &clear = run.dump(1);
    EXPECT_TRUE(GameRun::Shown(underRow, "Manager/Canvas/Viz Canvas/Game Select"));
    EXPECT_FALSE(GameRun::Shown(underRow, "Manager/Canvas/Settings Panel")) << "the tap reached the HUD";
    // The same panel does open in the second dump, so its absence from the first can't be put down
    // to a panel that never opens.
    EXPECT_TRUE(GameRun::Shown(clear, "Manager/Canvas/Settings Panel"));
}

TEST(LookEndToEnd, TheGardensCaptionsFollowItsNarration) {
    GameRun run("captions");
    ASSERT_EQ(run.Play("VizGarden", "garden_captions.txt").code, 0) << run.outcome().err;
    ASSERT_GE(run.dumps().size(), 4u);
    EXPECT_TRUE(GameRun::Shown(run.dump(0), kCaption));
    EXPECT_EQ(TextOf(run.dump(0), kLine), "Welcome to the garden.");
    EXPECT_TRUE(GameRun::Shown(run.dump(1), kCaption));
    // Only a change of words is required here, so the narration's second line can be reworded
    // without touching this test.
    EXPECT_NE(TextOf(run.dump(1), kLine), "Welcome to the garden.");
    EXPECT_FALSE(GameRun::Shown(run.dump(2), kCaption)) << "the narration is over";
    EXPECT_TRUE(GameRun::Shown(run.dump(3), kCaption));
    // After the plate has gone, the first line is back: the narration starts over from its
    // beginning.
    EXPECT_EQ(TextOf(run.dump(3), kLine), "Welcome to the garden.");
}

TEST(LookEndToEnd, CaptionsSwitchedOffOnTheOptionsScreenStayOffInTheGarden) {
    // One GameRun serves all three plays, so the choice stored by the first reaches the next two;
    // dump numbers start again at 0 with each play.
    GameRun run("captions-off");
    ASSERT_EQ(run.Play("HomeScreen", "home_captions_off.txt").code, 0) << run.outcome().err;
    EXPECT_EQ(TextOf(run.dump(0), "Canvas/Options Panel/Captions/Label"), "Captions: Off");
    EXPECT_EQ(run.Settings()["int"]["captions"], 0);
    ASSERT_EQ(run.Play("VizGarden", "garden_captions.txt").code, 0) << run.outcome().err;
    // The captions test above runs this same script and finds the plate shown in dumps 0 and 1, so
    // the stored 0 is what hides it here.
    EXPECT_FALSE(GameRun::Shown(run.dump(0), kCaption));
    EXPECT_FALSE(GameRun::Shown(run.dump(1), kCaption));
    // The garden's own switch shows the stored choice and turns them back on.
    ASSERT_EQ(run.Play("VizGarden", "garden_settings_captions.txt").code, 0) << run.outcome().err;
    EXPECT_EQ(TextOf(run.dump(0), "Manager/Canvas/Settings Panel/Captions/Label"), "Captions: Off");
    EXPECT_EQ(TextOf(run.dump(1), "Manager/Canvas/Settings Panel/Captions/Label"), "Captions: On");
    EXPECT_EQ(run.Settings()["int"]["captions"], 1);
}

TEST(LookEndToEnd, AWonLevelCarriesATickInTheLevelRowAndStaysWon) {
    GameRun run("won");
    ASSERT_EQ(run.Play("VizGarden", "garden_won_tick.txt").code, 0) << run.outcome().err;
    const json& row = run.dump(0);
    EXPECT_TRUE(GameRun::Shown(row, "Manager/Canvas/Viz Canvas/Level Select"));
    // Every level's icon has this same path, so an index picks the level, counting from 0: index 1
    // is level 2.
    const std::string icons = "Manager/Canvas/Viz Canvas/Level Select/Levels/Icon/Tick";
    EXPECT_TRUE(GameRun::Shown(row, icons)) << "level 1";
    // This reads the tick's own flag, so a hidden parent can't make the check pass.
    EXPECT_FALSE(GameRun::Object(row, icons, 1)["active"].get<bool>()) << "level 2 is not won";
    EXPECT_EQ(run.Settings()["int"]["won:VizGarden_Coins_1"], 1);
    // A level not yet won has no entry at all; a stored 0 would fail here too.
    EXPECT_FALSE(run.Settings()["int"].contains("won:VizGarden_Coins_2"));
}

}  // namespace
