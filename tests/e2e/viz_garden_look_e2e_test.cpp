// The garden's look sensitivity as a player meets it: the value stored on the options
// screen and the in-game slider set the same turning speed, and a higher value turns
// faster.

#include "e2e_run.hpp"

namespace {

using namespace sprout_e2e;

// The yaw gained while the script held the look stick (between its two dumps).
double Turned(const GameRun& run) {
    auto yaw = [&](std::size_t i) {
        return GameRun::Component(GameRun::Object(run.dump(i), "Player/View"), "FirstPersonLook")["currentMouseLook"][0]
            .get<double>();
    };
    return yaw(1) - yaw(0);
}

double TurnedWithStored(float sensitivity, const std::string& script = "viz_look.txt") {
    GameRun run("look");
    run.StoreSettings({{"float", {{"volume", 1}, {"sensitivity", sensitivity}}}, {"string", {{"viz", "Garden"}}}});
    const sprout_test::Outcome& r = run.Play("SceneSelection", script);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(run.dump(0)["scene"], "VizGarden");
    return Turned(run);
}

TEST(VizGardenLookEndToEnd, AHigherStoredSensitivityTurnsFaster) {
    const double one = TurnedWithStored(1), five = TurnedWithStored(5), ten = TurnedWithStored(10);
    EXPECT_GT(one, 0);
    EXPECT_NEAR(five, 5 * one, 1e-3 * five);
    EXPECT_NEAR(ten, 2 * five, 1e-3 * ten);
}

TEST(VizGardenLookEndToEnd, TheSliderAtAValueTurnsAsThatValueStored) {
    GameRun run("look-slider");
    run.StoreSettings({{"float", {{"volume", 1}, {"sensitivity", 5}}}});
    ASSERT_EQ(run.Play("SceneSelection", "viz_look_slider.txt").code, 0) << run.outcome().err;
    EXPECT_EQ(run.Settings()["float"]["sensitivity"], 10) << "the slider's top";
    EXPECT_EQ(GameRun::Component(GameRun::Object(run.dump(0), "Manager/Canvas/Settings Panel/Value"), "Text")["text"], "100");
    EXPECT_NEAR(Turned(run), TurnedWithStored(10), 1e-3 * Turned(run));
}

}  // namespace
