// The adventure's edges and controls played through the sprout program from the home
// screen: Jump held against the village's edge wall only hops, the player stays over the
// ground inside the walls, and lifting the running thumb first leaves the camera alone.

#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "e2e/e2e_run.hpp"

namespace {

using nlohmann::json;
using sprout_e2e::GameRun;

TEST(AdventureEdges, HoldingJumpAgainstTheEdgeWallOnlyHops) {
    GameRun game("adventure-edge-jump");
    const auto& run = game.Play("HomeScreen", "adventure_edge_jump.txt", {"--seed", "7"});
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(game.dumps().size(), 11u);  // and the one at the end of the run
    for (const json& dump : game.dumps()) {
        SCOPED_TRACE(dump["frame"].get<int>());
        const json& player = GameRun::Object(dump, "Player");
        const json& at = player["position"];
        const json& velocity = GameRun::Component(player, "RigidBody")["velocity"];
        // A jump gives 5.5 units a second upward; jumps piling up gave 90.
        EXPECT_LT(std::abs(velocity[1].get<double>()), 8.0);
        EXPECT_GT(at[1].get<double>(), -1.0) << "fell through the ground";
        EXPECT_LT(std::abs(at[0].get<double>()), 48.0) << "left the village";
        EXPECT_LT(std::abs(at[2].get<double>()), 48.0) << "left the village";
    }
    // It got to the north edge: pressed against the wall, on the rim.
    const json& last = GameRun::Object(game.dumps().back(), "Player")["position"];
    EXPECT_GT(last[2].get<double>(), 45.0);
}

TEST(AdventureEdges, LiftingTheRunningThumbFirstLeavesTheCameraAlone) {
    GameRun game("adventure-two-thumbs");
    const auto& run = game.Play("HomeScreen", "adventure_two_thumbs.txt", {"--seed", "7"});
    ASSERT_EQ(run.code, 0) << run.err;
    ASSERT_EQ(game.dumps().size(), 5u);  // the last at the end of the run, both thumbs up
    double yaw = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const json& dump = game.dumps()[i];
        SCOPED_TRACE(dump["frame"].get<int>());
        const json& field = GameRun::Component(GameRun::Object(dump, "HUD/Touch field"), "FixedTouchField");
        EXPECT_TRUE(field["Pressed"].get<bool>());
        // The right thumb moves 20 pixels at a time, or not at all.
        EXPECT_LE(std::abs(field["TouchDist"][0].get<double>()), 20.0);
        EXPECT_EQ(field["TouchDist"][1].get<double>(), 0.0);
        const json& rig = GameRun::Component(GameRun::Object(dump, "Camera rig"), "ThirdPersonCamera");
        yaw = rig["yaw"].get<double>();
        if (i == 1) {
            EXPECT_NEAR(yaw, 20 * rig["MouseMov"].get<double>(), 1e-3) << "the lift turned nothing";
        }
    }
    // 40 pixels in all, as the right thumb moved.
    const json& rig = GameRun::Component(GameRun::Object(game.dumps().back(), "Camera rig"), "ThirdPersonCamera");
    EXPECT_NEAR(yaw, 40 * rig["MouseMov"].get<double>(), 1e-3);
    EXPECT_EQ(rig["yaw"].get<double>(), yaw);
}

}  // namespace
