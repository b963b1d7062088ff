// The coin game: coins collected by tapping them or by walking into them.

#include "viz/viz_fixture.hpp"

#include "minigames/coin.hpp"
#include "minigames/coin_manager.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {
namespace {

using namespace engine;
using testing::BodyParts;
using testing::MakeEvent;
using testing::ExpectNear;
using testing::GameParts;
using testing::VizParts;
using testing::VizTest;

// Where things stand: the camera at the origin looks along +z at the tap coins (z = 5);
// the player stands at x = 10 and walks along +z into the walk coins (z = 3).
constexpr float kWalkLane = 10;

// Each test builds a scene with StartCoins, starts a level with Play and then collects through the
// real input paths: Tap for clickable coins, Walk for trigger coins. What is checked is the coin
// objects' active state, the progress text and the canvases. The members hold pointers into the
// current scene and are filled again by each StartCoins call.
class CoinTest : public VizTest {
protected:
    // The component types must be registered before scenes use them. The call comes before every
    // test, so it has to bear repetition.
    CoinTest() { engine::RegisterQueuedTypes(); }

    // A coin game named Coins; each level lists its coins (clickable or not).
    void StartCoins(std::vector<std::vector<bool>> levels, std::string coinText = "{collected} of {total}",
                    const std::string& sceneName = "VizGarden") {
        Start(sceneName, [&](Scene& s) {
            v = MakeViz(s);
            v.viz->entryTime = 0;
            MainCamera(s);
            body = MakeBody(s, v, Vec3(kWalkLane, 0, 0));
            Controls(s);
            std::vector<std::pair<int, int>> counts;
            // Pairs of level number, counted from 1, and number of objects: {{true, true}, {true}}
            // becomes {1, 2}, {2, 1}. MakeGame creates that many objects per level, which the loop
            // below turns into coins.
            for (std::size_t i = 0; i < levels.size(); ++i)
                counts.push_back({static_cast<int>(i) + 1, static_cast<int>(levels[i].size())});
            g = MakeGame<CoinManager>(s, v, "Coins", 1, counts);
            coins = static_cast<CoinManager*>(g.game);
            text = &Child(s, *g.gameCanvas, "Progress").AddComponent<Text>();
            coins->coinsText = text->refAs<Text>();
            coins->coinText = coinText;
            // The slots run on across levels, so coins of different levels are spread out too, and
            // tap coins and walk coins are counted separately.
            int tapSlot = 0, walkSlot = 0;
            for (std::size_t l = 0; l < levels.size(); ++l)
                for (std::size_t k = 0; k < levels[l].size(); ++k)
                    MakeCoin(*g.objects[l][k], levels[l][k], tapSlot, walkSlot);
        });
        Frames(1);
    }

    static void MakeCoin(GameObject& o, bool clickable, int& tapSlot, int& walkSlot) {
        o.AddComponent<Coin>().clickable = clickable;
        if (clickable) {
            // Slots 0 to 4 give x = -3, -1.5, 0, 1.5 and 3. A sixth tap coin starts again at -3,
            // which works as long as the coin already there is put away, as with coins of another
            // level.
            o.transform().SetPosition(Vec3(-3.0f + 1.5f * static_cast<float>(tapSlot++ % 5), 0, 5));
            o.AddComponent<BoxCollider>();
        } else {
            // Coins stand in a row along the lane at z = 3, 7, 11 and so on, at y = 1. As triggers
            // they report the body without stopping it, so one walk can pass several.
            o.transform().SetPosition(Vec3(kWalkLane, 1, 3.0f + 4.0f * static_cast<float>(walkSlot++)));
            auto& trigger = o.AddComponent<SphereCollider>();
            trigger.isTrigger = true;
        }
    }


    // Walks the player's body along +z at 5 units a second for `seconds`.
    void Walk(float seconds, GameObject* walker = nullptr) {
        // Without an argument the player's body walks; a test may pass another object, which must
        // have a RigidBody.
        RigidBody* rb = walker ? walker->GetComponent<RigidBody>() : body.rigidbody;
        // Rounded to the nearest whole frame, because the division may fall just short of an
        // integer.
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            // Set anew before each frame, so that neither contacts nor gravity change the pace,
            // and one second covers 5 units.
            rb->velocity = Vec3(0, 0, 5);
            Frames(1);
        }
        // Stops the body, so that frames run later, for instance by a tap, do not carry it on.
        rb->velocity = Vec3(0.0f);
    }

    // Levels count from 1 as in Play, coins within a level from 0.
    GameObject* CoinOf(int level, int k) const {
        return g.objects[static_cast<std::size_t>(level - 1)][static_cast<std::size_t>(k)];
    }

    VizParts v;
    BodyParts body;
    GameParts g;
    CoinManager* coins = nullptr;
    Text* text = nullptr;
};

TEST_F(CoinTest, TappingEveryCoinWinsAndTheTextEndsAtTheFullCount) {
    StartCoins({{true, true, true, true, true}, {true}});
    coins->Play(1);
    EXPECT_EQ(text->text, "0 of 5");
    // Four of the five coins leave the level running; the fifth, tapped separately below, ends it.
    for (int k = 0; k < 4; ++k) {
        Tap(*CoinOf(1, k));
        EXPECT_FALSE(CoinOf(1, k)->activeSelf()) << k;
        EXPECT_EQ(text->text, std::to_string(k + 1) + " of 5");
    }
    EXPECT_TRUE(coins->isPlaying);
    Tap(*CoinOf(1, 4));
    EXPECT_FALSE(coins->isPlaying);
    EXPECT_TRUE(g.winCanvas->activeSelf());
    EXPECT_FALSE(g.gameCanvas->activeSelf());
    EXPECT_EQ(g.winText->text, "Proceed to level: 2");
    // The full count must reach the text before the win switches the canvases.
    EXPECT_EQ(text->text, "5 of 5");
}

TEST_F(CoinTest, WalkingIntoCoinsCollectsThem) {
    StartCoins({{false, false}});
    coins->Play(1);
    // A kinematic body would not be carried along by its velocity, and Walk would go nowhere.
    ASSERT_FALSE(body.rigidbody->isKinematic);
    Walk(0.3f);  // the body's front reaches z = 1.5, short of the first coin's volume
    EXPECT_TRUE(CoinOf(1, 0)->activeSelf());
    // Now 0.7 s in all, or 3.5 units, which takes the body past the first coin's centre at z = 3
    // but well short of the second at z = 7.
    Walk(0.4f);
    EXPECT_FALSE(CoinOf(1, 0)->activeSelf());
    EXPECT_EQ(text->text, "1 of 2");
    // In all 1.7 s, or 8.5 units, past the second coin.
    Walk(1.0f);
    EXPECT_FALSE(CoinOf(1, 1)->activeSelf());
    EXPECT_EQ(text->text, "2 of 2");
    EXPECT_TRUE(g.winCanvas->activeSelf());
}

TEST_F(CoinTest, ALevelMixingBothKindsOfCoins) {
    StartCoins({{true, false, true}});
    coins->Play(1);
    Tap(*CoinOf(1, 0));
    // Five units pass the single walk coin at z = 3; both kinds of coin add to the same count.
    Walk(1.0f);
    EXPECT_EQ(text->text, "2 of 3");
    Tap(*CoinOf(1, 2));
    EXPECT_EQ(text->text, "3 of 3");
    EXPECT_TRUE(g.winCanvas->activeSelf());
}

TEST_F(CoinTest, TheWrongWayDoesNothing) {
    // A walk coin tapped, and a tap coin that is a trigger volume walked into.
    StartCoins({{false, true}});
    // The two coins trade places: the clickable one goes onto the lane, the walk coin in front of
    // the camera, so each receives just the event it should ignore.
    CoinOf(1, 1)->transform().SetPosition(Vec3(kWalkLane, 1, 3));
    CoinOf(1, 0)->transform().SetPosition(Vec3(0, 0, 5));
    CoinOf(1, 0)->AddComponent<BoxCollider>();  // something to tap on
    // As a solid box the coin would block the body, and there would be no trigger contact to
    // ignore.
    CoinOf(1, 1)->GetComponent<BoxCollider>()->isTrigger = true;
    coins->Play(1);
    Tap(*CoinOf(1, 0));
    EXPECT_TRUE(CoinOf(1, 0)->activeSelf());
    Walk(1.0f);
    EXPECT_TRUE(CoinOf(1, 1)->activeSelf());
    EXPECT_EQ(text->text, "0 of 2");
}

TEST_F(CoinTest, OnlyThePlayerCollectsByWalking) {
    GameObject* stranger = nullptr;
    StartCoins({{false}});
    stranger = &engine.scene().CreateObject("Stranger");
    // Starts at z = -3 and covers 7.5 units, so it ends at z = 4.5 and has crossed the coin at z =
    // 3. It moves like the player but is not the player's object.
    stranger->transform().SetPosition(Vec3(kWalkLane, 0, -3));
    stranger->AddComponent<CapsuleCollider>().center = Vec3(0, 1, 0);
    auto& rb = stranger->AddComponent<RigidBody>();
    rb.useGravity = false;
    // Off the lane, so that a collected coin could only be the stranger's doing.
    body.object->transform().SetPosition(Vec3(20, 0, 0));  // out of the way
    coins->Play(1);
    Walk(1.5f, stranger);
    EXPECT_TRUE(CoinOf(1, 0)->activeSelf());
    EXPECT_EQ(text->text, "0 of 1");
}

TEST_F(CoinTest, APlayerColliderOnAChildObjectCounts) {
    StartCoins({{false}});
    // The tag sits on the body; the collider that enters is on an untagged child.
    engine.scene().Remove(*body.object->GetComponent<CapsuleCollider>());
    GameObject& shell = engine.scene().CreateObject("Shell", &body.object->transform());
    // The only collider left on the player. Its centre starts at z = 0.4 and reaches 2.9 after
    // half a second, at the coin's height.
    shell.AddComponent<SphereCollider>().center = Vec3(0, 1, 0.4f);
    Frames(1);
    coins->Play(1);
    Walk(0.5f);
    EXPECT_FALSE(CoinOf(1, 0)->activeSelf());
}

TEST_F(CoinTest, CoinsOutsideARunningLevelStay) {
    StartCoins({{true, true}, {true}});
    Tap(*CoinOf(1, 0));  // nothing is being played
    EXPECT_TRUE(CoinOf(1, 0)->activeSelf());

    // A coin that belongs to no level.
    GameObject& stray = engine.scene().CreateObject("Stray");
    // Clear of the row of tap coins at y = 0, so that the tap hits this coin.
    stray.transform().SetPosition(Vec3(3, 2, 5));
    stray.AddComponent<BoxCollider>();
    stray.AddComponent<Coin>().clickable = true;
    Frames(1);
    coins->Play(1);
    Tap(stray);
    EXPECT_TRUE(stray.activeSelf());
    EXPECT_EQ(text->text, "0 of 2");
    EXPECT_FALSE(CoinOf(2, 0)->activeSelf()) << "another level's coins are put away";
}

TEST_F(CoinTest, WalkCoinsWaitForALevel) {
    StartCoins({{false}});
    // The walk passes right through the coin, yet Play was never called, so it has to stay.
    Walk(1.0f);
    EXPECT_TRUE(CoinOf(1, 0)->activeSelf());
}

TEST_F(CoinTest, ALevelWithoutCoinsIsWonAtOnce) {
    StartCoins({{}, {true}});
    // No coin will ever be collected to trigger the win, so it has to come from Play itself; the
    // checks follow without a frame in between. The game canvas is active afterwards, unlike after
    // a win by the last coin.
    coins->Play(1);
    EXPECT_EQ(text->text, "0 of 0");
    EXPECT_FALSE(coins->isPlaying);
    EXPECT_TRUE(g.gameCanvas->activeSelf());
    EXPECT_EQ(g.winText->text, "Proceed to level: 2");
}

TEST_F(CoinTest, TheProgressTemplate) {
    struct Case {
        std::string coinText;
        std::string shown;
    };
    // Every occurrence of a placeholder is replaced, not just the first: with 1 of 3 collected,
    // {total}{total}{collected} reads 331. A placeholder without its closing brace is kept as
    // plain text, and an empty template shows nothing.
    const Case cases[] = {
        {"Collect the coins", "Collect the coins"},
        {"{collected}/{total}, {collected} of {total}", "1/3, 1 of 3"},
        {"{total}{total}{collected}", "331"},
        {"{collected", "{collected"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // A new scene for each row, so every case starts from an uncollected level.
        StartCoins({{true, true, true}}, c.coinText);
        coins->Play(1);
        Tap(*CoinOf(1, 0));
        EXPECT_EQ(text->text, c.shown) << c.coinText;
    }
}

TEST_F(CoinTest, PlayingAgainBringsEveryCoinBackAndRestartsTheCount) {
    StartCoins({{true, true, true}});
    coins->Play(1);
    Tap(*CoinOf(1, 0));
    Tap(*CoinOf(1, 1));
    // Started again in the middle of the level, without Reset or Back. Tapping coin 0 afterwards
    // must count as 1, which shows that neither the old count nor the coin's earlier collection is
    // remembered.
    coins->Play(1);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(CoinOf(1, k)->activeSelf());
    EXPECT_EQ(text->text, "0 of 3");
    Tap(*CoinOf(1, 0));
    EXPECT_EQ(text->text, "1 of 3");
}

TEST_F(CoinTest, ResetShowsEveryCoinAndPutsTheWalkerBack) {
    StartCoins({{false, true}, {true}});
    coins->Play(1);
    Walk(1.0f);
    // Together with the next line this makes sure there is something to undo: a collected coin and
    // a body that has left its place.
    ASSERT_FALSE(CoinOf(1, 0)->activeSelf());
    ASSERT_GT(body.object->transform().position().z, 1);
    // Back is the way out that a player takes: besides resetting coins and walker it brings the
    // viz canvas up again. Coins of level 2, put away by Play(1), have to reappear as well.
    coins->Back();
    for (int l = 1; l <= 2; ++l)
        for (std::size_t k = 0; k < g.objects[static_cast<std::size_t>(l - 1)].size(); ++k)
            EXPECT_TRUE(CoinOf(l, static_cast<int>(k))->activeSelf());
    ExpectNear(body.object->transform().position(), Vec3(kWalkLane, 0, 0));
    EXPECT_FALSE(coins->isPlaying);
    EXPECT_TRUE(v.vizCanvas->activeSelf());
}

TEST_F(CoinTest, ResetWithoutAWalkerStillResetsTheGame) {
    StartCoins({{true}});
    // Takes the walker away with its whole object, so Reset finds nobody to put back and still has
    // to restore the coins.
    engine.scene().Remove(*body.object);
    Frames(1);
    coins->Play(1);
    coins->Reset();
    EXPECT_FALSE(coins->isPlaying);
    EXPECT_TRUE(CoinOf(1, 0)->activeSelf());
}

// The whole road of one level: game row, level row, coins, win canvas, back.
TEST_F(CoinTest, FromTheLevelRowToTheWinCanvasAndBack) {
    StartCoins({{true}, {true, true, true}, {true, false}});
    v.canvas->GameSelect();
    ASSERT_EQ(v.gamesContainer->transform().childCount(), 1);
    EXPECT_EQ(IconLabel(*v.gamesContainer, 0), "Coins");
    Click(*v.gamesContainer, 0);
    ASSERT_EQ(v.levelsContainer->transform().childCount(), 3);
    EXPECT_EQ(IconLabel(*v.levelsContainer, 1), "Level 2");
    // Rows count from 0, so row 1 starts level 2.
    Click(*v.levelsContainer, 1);

    // The name joins scene, game and level number with underscores. The same string goes to the
    // log and, as level_name, to the one analytics event.
    EXPECT_TRUE(Logged("Started playing the level VizGarden_Coins_2"));
    ASSERT_EQ(analytics->events().size(), 1u);
    EXPECT_EQ(analytics->events()[0].params, (AnalyticsParams{{"level_name", "VizGarden_Coins_2"}}));
    EXPECT_FALSE(v.vizCanvas->activeSelf());
    EXPECT_TRUE(g.gameCanvas->activeSelf());
    EXPECT_EQ(text->text, "0 of 3");
    EXPECT_EQ(v.objective->text, "Coins objective 2");
    // Only the chosen level's coins are out; those of the levels before and after it are put away.
    EXPECT_FALSE(CoinOf(1, 0)->activeSelf());
    EXPECT_FALSE(CoinOf(3, 0)->activeSelf());

    for (int k = 0; k < 3; ++k) Tap(*CoinOf(2, k));
    EXPECT_TRUE(g.winCanvas->activeSelf());
    EXPECT_EQ(g.winText->text, "Proceed to level: 3");
    EXPECT_EQ(g.winSound->playCount(), 1);
    EXPECT_EQ(text->text, "3 of 3");

    g.game->NextButton();
    EXPECT_TRUE(v.vizCanvas->activeSelf());
    EXPECT_FALSE(g.winCanvas->activeSelf());
}

TEST(MinigameTypes, CoinTypesAreRegisteredOnTheGameModel) {
    // This test does not use the fixture, whose constructor would otherwise do this.
    engine::RegisterQueuedTypes();
    const TypeInfo* manager = TypeRegistry::Global().Find("CoinManager");
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->base, nullptr);
    EXPECT_EQ(manager->base->name, "Game");
    // Scene files refer to types, fields and operations by such strings, so a renamed member
    // breaks scenes already written even if the code still compiles.
    for (const char* f : {"coinsText", "coinText", "levels", "_collected"})
        EXPECT_NE(manager->FindField(f), nullptr) << f;
    EXPECT_NE(manager->FindOperation("DisplayCoins"), nullptr);
    EXPECT_NE(manager->FindOperation("Back"), nullptr);
    const TypeInfo* coin = TypeRegistry::Global().Find("Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_NE(coin->FindField("clickable"), nullptr);
    EXPECT_NE(coin->FindField("manager"), nullptr);
    EXPECT_NE(coin->FindOperation("Collect"), nullptr);
}

}  // namespace
}  // namespace game
