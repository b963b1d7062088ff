// The shipped orchard range, loaded from its file: its three shooting games in order,
// the targets each level needs (fruits for the slingshot and the first-person game,
// letters that spell each word), and a level played from the level row.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "minigames/alphabet.hpp"
#include "minigames/alphabet_manager.hpp"
#include "minigames/fps_shooter_manager.hpp"
#include "minigames/shooter_fruit.hpp"
#include "minigames/shooter_manager.hpp"
#include "platform/analytics/analytics.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/device/device_services.hpp"
#include "platform/device/reachability.hpp"
#include "platform/input/input.hpp"
#include "platform/media/content_folder.hpp"
#include "platform/net/web_requests.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/tap_router.hpp"
#include "platform/scenefile/scene_file_source.hpp"
#include "platform/scenefile/text_character.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/settings/settings_module.hpp"
#include "platform/stack/module_stack.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"
#include "support/shipped_scene_test.hpp"
#include "viz/viz_manager.hpp"

namespace game {
namespace {

using namespace engine;

// Checks the content of the scene file more than the play. Most tests walk the manager's list of
// games and the objects of their levels; the last goes through the buttons up to a shot. They
// address the games by index, 0 for the slingshot, 1 for the first-person game and 2 for the
// letters, so the order in the scene matters.
class VizRangeTest : public sprout_test::ShippedSceneTest {
protected:
    static constexpr float kFrame = 0.02f;

    VizRangeTest() : ShippedSceneTest({"VizRange", kFrame}) {}
    // Works the button directly and runs one frame, after making sure that the object and its
    // parents are active.
    void Press(const std::string& path) {
        auto* b = Object(path).GetComponent<Button>();
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(Object(path).activeInHierarchy()) << path << " is not on screen";
        b->Press();
        Frames(1);
    }
};

TEST_F(VizRangeTest, ThreeShootingGamesInOrderWithThreeLevelsEach) {
    VizManager* viz = engine.scene().FindFirst<VizManager>();
    ASSERT_NE(viz, nullptr);
    ASSERT_EQ(viz->games.size(), 3u);
    const char* names[] = {"Slingshot", "Targets", "Letters"};
    for (int i = 0; i < 3; ++i) {
        Game* g = viz->games[static_cast<std::size_t>(i)].get();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->gameName, names[i]);
        ASSERT_EQ(g->levels.size(), 3u) << names[i];
        // What the three games share is checked through their common base; the exact type of each
        // is checked after the loop.
        auto* shooter = dynamic_cast<Shooter*>(g);
        ASSERT_NE(shooter, nullptr) << names[i];
        // A bullet that can fly and hit: tagged, with a body and a collider.
        const GameObject* bullet = shooter->bulletTemplate.get();
        ASSERT_NE(bullet, nullptr) << names[i];
        EXPECT_TRUE(bullet->CompareTag("Bullet"));
        EXPECT_NE(bullet->GetComponent<RigidBody>(), nullptr);
        EXPECT_NE(bullet->GetComponent<Collider>(), nullptr);
        EXPECT_NE(shooter->bulletSpawn.get(), nullptr);
        EXPECT_NE(shooter->displayText.get(), nullptr);
    }
    // Pins the type to the index, since the names alone would not show that an entry runs the
    // wrong kind of game.
    EXPECT_NE(dynamic_cast<ShooterManager*>(viz->games[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<FPSShooterManager*>(viz->games[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<AlphabetManager*>(viz->games[2].get()), nullptr);
}

TEST_F(VizRangeTest, FruitLevelsHoldFruitsOfTheirGameAtGrowingDistances) {
    VizManager* viz = engine.scene().FindFirst<VizManager>();
    const Vec3 player = Object("Player").transform().position();
    for (int game = 0; game < 2; ++game) {
        // Starts at zero, so the first slingshot level has to stand more than 2 units from the
        // player.
        float nearest = 0;
        for (const auto& l : viz->games[static_cast<std::size_t>(game)].get()->levels) {
            // Larger than any distance in the scene, so the first fruit replaces it.
            float closest = 1e9f;
            for (const auto& o : l.get()->objects) {
                ASSERT_NE(o.get(), nullptr);
                const auto* fruit = o.get()->GetComponent<ShooterFruit>();
                ASSERT_NE(fruit, nullptr) << o.get()->path();
                // The flag has to match the game that holds the fruit: set in game 1, clear in
                // game 0.
                EXPECT_EQ(fruit->FPS, game == 1) << o.get()->path();
                EXPECT_NE(o.get()->GetComponent<RigidBody>(), nullptr) << o.get()->path();
                closest = std::min(closest, glm::length(o.get()->transform().position() - player));
            }
            if (game == 0) {
                // Each level is compared with the one before it: if the nearest fruit of one
                // stands at 6, that of the next has to be beyond 8. The first-person levels are
                // free of this rule.
                EXPECT_GT(closest, nearest + 2) << "each slingshot level stands further away";
            }
            nearest = closest;
        }
    }
}

TEST_F(VizRangeTest, LetterLevelsSpellTheirWordsInTheOrderOfTheirObjects) {
    VizManager* viz = engine.scene().FindFirst<VizManager>();
    // One word for each level, in level order; a level added to the scene needs its word here.
    const char* words[] = {"CAT", "SUN", "BOOK"};
    int level = 0;
    for (const auto& l : viz->games[2].get()->levels) {
        std::string spelled;
        for (const auto& o : l.get()->objects) {
            // An empty reference and an object without a letter both give null, so the one
            // assertion below covers them.
            const auto* letter = o.get() ? o.get()->GetComponent<Alphabet>() : nullptr;
            ASSERT_NE(letter, nullptr);
            // Letters are joined in the order of the level's objects, so swapping two objects in
            // the scene changes the word. BOOK needs two separate objects for its two Os.
            spelled += TextCharacterToUtf8(letter->character);
            EXPECT_TRUE(letter->stick) << "a letter board holds the pellets";
            EXPECT_GT(o.get()->transform().childCount(), 3) << "drawn with bars on a board";
        }
        EXPECT_EQ(spelled, words[level++]);
    }
}

TEST_F(VizRangeTest, ALetterLevelFromTheLevelRowOpensItsCanvasAndWaitsForAShot) {
    Frames(5);
    Press("Manager/Canvas/Viz Canvas/Show/Games");
    GameObject& games = Object("Manager/Canvas/Viz Canvas/Game Select/Games");
    ASSERT_EQ(games.transform().childCount(), 3);
    // Games and levels are picked by their place in the row: entry 2 is the letters game, and
    // entry 2 of its levels is BOOK.
    games.transform().GetChild(2)->gameObject().GetComponent<Button>()->Press();
    Frames(1);
    GameObject& levels = Object("Manager/Canvas/Viz Canvas/Level Select/Levels");
    ASSERT_EQ(levels.transform().childCount(), 3);
    levels.transform().GetChild(2)->gameObject().GetComponent<Button>()->Press();
    Frames(2);
    auto* letters = engine.scene().FindFirst<AlphabetManager>();
    EXPECT_TRUE(letters->isPlaying);
    EXPECT_TRUE(Object("Manager/Canvas/Letters Canvas").activeInHierarchy());
    // Nothing has been hit yet, so both fields are still blank after their labels.
    EXPECT_EQ(Object("Manager/Canvas/Letters Canvas/Progress").GetComponent<Text>()->text, "Letter:     Word: ");
    EXPECT_EQ(Object("Manager/Canvas/Objective").GetComponent<Text>()->text, "Spell BOOK: shoot B, O, O, K in order");
    // A bullet has to be loaded before Fire is pressed, or the check after the shot would pass
    // without one.
    ASSERT_NE(letters->bullet.get(), nullptr);
    // The spawn point hangs on the camera, so it moves and turns with the player's view.
    EXPECT_EQ(letters->bulletSpawn.get()->transform().parent(), &Camera::main(engine)->transform());
    for (const auto& o : letters->currentLevel.get()->objects) EXPECT_TRUE(o.get()->activeInHierarchy());
    Press("Manager/Canvas/Letters Canvas/Fire");
    // The manager lets go of the bullet as it is fired, and one frame later no new one has been
    // loaded.
    EXPECT_EQ(letters->bullet.get(), nullptr) << "fired";
}

}  // namespace
}  // namespace game
