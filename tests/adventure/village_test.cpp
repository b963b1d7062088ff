// The shipped village, loaded from its file: running along each of its edges keeps the
// player on the ground inside the walls, every roof stops the camera, and the HUD
// tells the level's goal.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "adventure/cam_collision.hpp"
#include "adventure/fixed_button.hpp"
#include "adventure/joystick_man.hpp"
#include "adventure/player_movement.hpp"
#include "adventure/score_counter.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scenefile/scene_file_source.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/stack/module_stack.hpp"
#include "platform/ui/joystick.hpp"
#include "platform/ui/text.hpp"
#include "support/shipped_scene_test.hpp"

namespace game {
namespace {

using namespace engine;

class VillageTest : public sprout_test::ShippedSceneTest {
protected:
    static constexpr float kFrame = 1.0f / 60;
    static constexpr float kWallInside = 48;  // the edge walls' inner faces, on x and z

    VillageTest() : ShippedSceneTest({"Adventure", kFrame, 7, 1920, 1080}) {}
    template <class T>
    T& Part(const std::string& path) {
        T* c = Object(path).GetComponent<T>();
        if (!c) ADD_FAILURE() << "no component on " << path;
        return *c;
    }
    // The height of the village's ground under (x, z); nothing when (x, z) is off it.
    std::optional<float> GroundAt(float x, float z) {
        const GameObject& ground = Object("Ground");
        for (const RaycastHit& hit : PhysicsWorld::Of(engine)->RaycastAll(Vec3(x, 200, z), Vec3(0, -1, 0), 400))
            if (hit.gameObject == &ground) return hit.point.y;
        return std::nullopt;
    }

};

struct EdgeRun {
    const char* name;
    Vec2 from;       // x, z where the run starts, a few units inside the edge
    float heading;   // degrees: into the wall at a slant, so the player slides along it
};

class RunAlongTheEdge : public VillageTest, public ::testing::WithParamInterface<EdgeRun> {};

// The player pushes at a slant into the edge wall for 10 seconds, sliding along it up
// the village's rim and into the corner, as a child holding the stick would.
TEST_P(RunAlongTheEdge, KeepsThePlayerOnTheGroundInsideTheWalls) {
    const EdgeRun& run = GetParam();
    GameObject& player = Object("Player");
    auto& movement = Part<PlayerMovement>("Player");
    auto& body = Part<RigidBody>("Player");
    const std::optional<float> start = GroundAt(run.from.x, run.from.y);
    ASSERT_TRUE(start);
    player.transform().SetPosition(Vec3(run.from.x, *start + 0.05f, run.from.y));
    body.velocity = Vec3(0.0f);
    Frames(30);  // lands
    // The stick held off-centre: the player turns to the heading and runs.
    Part<JoystickMan>("HUD/Move area").IsPressing = true;
    auto& stick = Part<Joystick>("HUD/Move area");
    const float cameraHeading = movement.cameraT.get()->transform().eulerAngles().y;
    const float turn = glm::radians(run.heading - cameraHeading);
    stick.Hold(Vec2(std::sin(turn), std::cos(turn)));
    const int frames = static_cast<int>(10 / kFrame);
    float lowest = 1e9f, lowestOverGround = 1e9f, farthest = 0;
    for (int i = 0; i < frames; ++i) {
        Frames(1);
        const Vec3 at = player.transform().position();
        lowest = std::min(lowest, at.y);
        farthest = std::max({farthest, std::abs(at.x), std::abs(at.z)});
        if (const std::optional<float> ground = GroundAt(at.x, at.z))
            lowestOverGround = std::min(lowestOverGround, at.y - *ground);
    }
    EXPECT_GT(lowest, -1) << "fell below the village";
    EXPECT_GT(lowestOverGround, -0.5f) << "sank into the ground";
    EXPECT_LT(farthest, kWallInside) << "went out of the village";
    EXPECT_GT(movement.currentSpeed, 5) << "it was running all along";
}

INSTANTIATE_TEST_SUITE_P(Edges, RunAlongTheEdge,
                         ::testing::Values(EdgeRun{"North", {20, 42}, 30}, EdgeRun{"East", {42, -20}, 60},
                                           EdgeRun{"South", {-20, -42}, 210}, EdgeRun{"West", {-42, 20}, 300},
                                           EdgeRun{"NorthWest", {-20, 42}, 330}, EdgeRun{"SouthEast", {20, -42}, 150}),
                         [](const auto& info) { return std::string(info.param.name); });

// The camera's sweep, with the scene's own radius and layers, stops at every roof when
// it comes down onto it from above, before reaching the walls' box.
TEST_F(VillageTest, EveryRoofStopsTheCamera) {
    const auto& cam = Part<CamCollision>("Player/Eyes");
    int roofs = 0;
    for (const Transform* house : Object("Houses").transform().children()) {
        SCOPED_TRACE(house->gameObject().name());
        const Transform* roofPose = house->Find("Roof");
        ASSERT_NE(roofPose, nullptr);
        const GameObject* roof = &roofPose->gameObject();
        ++roofs;
        const Vec3 ridge = roof->transform().position();
        RaycastHit hit;
        ASSERT_TRUE(PhysicsWorld::Of(engine)->SphereCast(ridge + Vec3(0, 6, 0), cam.radius, Vec3(0, -1, 0), hit, 12,
                                                         static_cast<LayerMask>(cam.mask)));
        EXPECT_EQ(hit.gameObject, roof);
        // Off the roof's ridge (a cube turned 45 degrees: its top edge is half a diagonal up).
        const float top = ridge.y + roof->transform().lossyScale().x * 0.7072f;
        EXPECT_GT(hit.point.y, top - 0.5f);
    }
    EXPECT_EQ(roofs, 7);
}

TEST_F(VillageTest, TheGoalLineTellsThePotsTheLevelTakes) {
    const auto& counter = Part<ScoreCounter>("GameController");
    ASSERT_GT(counter.FinalScore, 0);
    ASSERT_LT(counter.FinalScore, counter.count) << "the level is won before every pot is broken";
    EXPECT_EQ(Part<Text>("HUD/Goal").text, "Break " + std::to_string(counter.FinalScore) + " pots to win!");
    EXPECT_TRUE(Object("HUD/Goal").activeInHierarchy());
    EXPECT_EQ(Part<Text>("HUD/Counts/Total").text, std::to_string(counter.count));
}

TEST_F(VillageTest, ThePromptIsPutAwayWhileTheWinCardIsOpen) {
    GameObject& prompt = Object("HUD/PickUpText");
    prompt.SetActive(true);  // a star is on offer
    Frames(1);
    EXPECT_TRUE(prompt.activeSelf());
    auto& counter = Part<ScoreCounter>("GameController");
    counter.CollectedPots = counter.FinalScore;
    Frames(1);
    EXPECT_TRUE(Object("Win canvas").activeInHierarchy());
    EXPECT_FALSE(prompt.activeSelf());
    // A star placed while the card is open shows no prompt either.
    prompt.SetActive(true);
    counter.CollectedPots = counter.FinalScore + 1;
    Frames(1);
    EXPECT_FALSE(prompt.activeSelf());
}

TEST_F(VillageTest, APlayerFallenOutOfTheWorldIsPutBackAtTheStart) {
    GameObject& player = Object("Player");
    const Vec3 start = player.transform().position();
    // Under the ground, outside the walls, as if it had got through.
    player.transform().SetPosition(Vec3(60, -5, 60));
    Frames(1);
    EXPECT_GT(glm::length(player.transform().position() - start), 1) << "not yet far down";
    Frames(300);  // falls on
    EXPECT_LT(glm::length(player.transform().position() - start), 0.5f);
    EXPECT_LT(std::abs(Part<RigidBody>("Player").velocity.y), 3) << "it arrives at rest";
    Frames(60);
    EXPECT_LT(glm::length(player.transform().position() - start), 0.5f) << "and stands there";
}

}  // namespace
}  // namespace game
