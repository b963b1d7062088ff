// The game and level model shared by every mini-game.

#include "viz_fixture.hpp"

namespace game {
namespace {

using namespace engine;
using testing::GameParts;
using testing::ProbeGame;
using testing::VizParts;
using testing::VizTest;

// Each test builds one scene with StartGame, acts on the game through its public calls (Play,
// Collect, SetCount, Back and the key functions), and then reads back flags, canvases, texts and
// the sound's play count. The ProbeGame writes down the names of the hooks it runs, so a test can
// check their order as well as their results.
class GameTest : public VizTest {
protected:
    // One game named Quiz with the given levels (number, count of objects).
    void StartGame(std::vector<std::pair<int, int>> levels) {
        // The callback fills v and g while the scene is being built, before any frame has run. A
        // second StartGame in the same test assigns both again, so pointers taken from the first
        // one must not be used after it.
        Start("Viz3", [&](Scene& s) {
            v = MakeViz(s);
            g = MakeGame(s, v, "Quiz", 1, std::move(levels));
        });
        Frames(1);
        // Drops what was recorded during creation and the first frame, so the exact comparisons of
        // calls start at the test's own first action.
        game()->calls.clear();
    }
    // static_cast makes no run-time check, so this relies on g.game really being a ProbeGame.
    ProbeGame* game() const { return static_cast<ProbeGame*>(g.game); }
    // The index is the zero-based place in the list given to StartGame, not the level number or
    // the sorted place. With levels 3, 1, 2, Attached(2) is the level numbered 2.
    Level* Attached(int i) const { return g.levels[static_cast<std::size_t>(i)]; }
    std::vector<int> Numbers() const {
        std::vector<int> n;
        for (const auto& l : g.game->levels) n.push_back(l.get()->number);
        return n;
    }

    VizParts v;
    // g.objects is in attachment order too: with levels 5, 3, 4, the objects of level 3 are
    // g.objects[1].
    GameParts g;
};

TEST_F(GameTest, LevelsAreSortedByNumberAndLookedUpByIt) {
    StartGame({{3, 1}, {1, 1}, {2, 1}});
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(g.game->GetLevel(2), Attached(2));
    EXPECT_EQ(g.game->GetLevel(4), nullptr);
}

TEST_F(GameTest, EqualLevelNumbersKeepTheOrderTheSwapsLeave) {
    // Attached as A(2), B(2), C(1): C swaps with A, then B stays before A.
    StartGame({{2, 1}, {2, 2}, {1, 1}});
    // A stable sort would give C, A, B and fail the checks below. This is an ASSERT because they
    // index places 1 and 2.
    ASSERT_EQ(Numbers(), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(g.game->levels[1].get(), Attached(1));
    EXPECT_EQ(g.game->levels[2].get(), Attached(0));
    // With duplicate numbers the lookup returns the first match in sorted order, here B, although
    // A was attached earlier.
    EXPECT_EQ(g.game->GetLevel(2), Attached(1));
}

TEST_F(GameTest, BeforeTheFirstFrameTheGameIsIdleWithItsCanvasesHidden) {
    StartGame({{1, 2}, {2, 2}});
    EXPECT_FALSE(g.game->isPlaying);
    EXPECT_FALSE(g.gameCanvas->activeSelf());
    EXPECT_FALSE(g.winCanvas->activeSelf());
    // Objects of both levels are still shown, as hiding starts only when a level is played.
    for (auto& objs : g.objects)
        for (GameObject* o : objs) EXPECT_TRUE(o->activeSelf());
}

TEST_F(GameTest, PlayShowsOnlyTheLevelsObjectsAndOpensTheGameCanvas) {
    StartGame({{1, 2}, {2, 3}});
    g.game->Play(2);
    EXPECT_EQ(game()->calls, (std::vector<std::string>{"Play"}));
    EXPECT_TRUE(g.game->isPlaying);
    EXPECT_EQ(g.game->currentLevel.get(), Attached(1));
    EXPECT_EQ(g.game->levelNumber, 2);
    // The count starts at zero for the level just opened.
    EXPECT_EQ(game()->count(), 0);
    for (GameObject* o : g.objects[0]) EXPECT_FALSE(o->activeSelf());
    for (GameObject* o : g.objects[1]) EXPECT_TRUE(o->activeSelf());
    EXPECT_TRUE(g.gameCanvas->activeSelf());
    EXPECT_FALSE(g.winCanvas->activeSelf());
    EXPECT_EQ(g.levelText->text, "Level: 2");
}

TEST_F(GameTest, PlayingAnUnknownLevelNumberDoesNothing) {
    StartGame({{1, 2}});
    g.game->Play(9);
    // Not even the Play hook ran, so an unknown number is turned away before anything changes.
    EXPECT_TRUE(game()->calls.empty());
    EXPECT_FALSE(g.game->isPlaying);
    EXPECT_EQ(g.game->currentLevel.get(), nullptr);
}

TEST_F(GameTest, ALevelWithoutObjectsIsWonAtOnceAndLeavesTheGameCanvasOpen) {
    StartGame({{1, 0}, {2, 1}});
    g.game->Play(1);
    // The count of 0 already equals the level's 0 objects, so the win happens inside Play, after
    // the Play hook.
    EXPECT_EQ(game()->calls, (std::vector<std::string>{"Play", "Win"}));
    EXPECT_FALSE(g.game->isPlaying);
    EXPECT_EQ(g.winText->text, "Proceed to level: 2");
    EXPECT_EQ(g.winSound->playCount(), 1);
    // Play goes on after the win inside it: the game canvas opens, the win canvas closes.
    EXPECT_TRUE(g.gameCanvas->activeSelf());
    EXPECT_FALSE(g.winCanvas->activeSelf());
}

TEST_F(GameTest, CollectCountsOnlyObjectsOfTheRunningLevel) {
    StartGame({{1, 3}, {2, 2}});
    GameObject* first = g.objects[0][0];
    GameObject* other = g.objects[1][0];

    // Collect answers whether the object belongs to the level now running. Before Play there is
    // none, so even an object of level 1 is refused.
    EXPECT_FALSE(g.game->Collect(first, true)) << "no level is running";
    g.game->Play(1);
    EXPECT_FALSE(g.game->Collect(other, true));
    EXPECT_FALSE(g.game->Collect(nullptr, true));
    EXPECT_EQ(game()->count(), 0);

    EXPECT_TRUE(g.game->Collect(first, false));
    EXPECT_EQ(game()->count(), 0) << "collect false only asks";

    EXPECT_TRUE(g.game->Collect(first, true));
    EXPECT_TRUE(g.game->Collect(first, true));  // not remembered: counts twice
    EXPECT_EQ(game()->count(), 2);
    EXPECT_TRUE(g.game->isPlaying);
    // The third counted call brings the count to the level's 3 objects and wins, though only two
    // different objects were passed. A mini-game has to keep a collected object from being passed
    // again.
    EXPECT_TRUE(g.game->Collect(g.objects[0][2], true));
    EXPECT_EQ(game()->count(), 3);
    EXPECT_FALSE(g.game->isPlaying);
    EXPECT_EQ(game()->calls, (std::vector<std::string>{"Play", "Win"}));
    EXPECT_FALSE(g.game->Collect(first, true)) << "the level is over";
}

TEST_F(GameTest, OnlyLandingOnTheCountWins) {
    StartGame({{1, 3}});
    g.game->Play(1);
    // The win test is equality, not "at least": 5 is past the 3 objects and the level runs on,
    // while going back to 3 wins. Code that raises the count by more than one can step over the
    // win.
    game()->SetCount(5);
    EXPECT_TRUE(g.game->isPlaying);
    game()->SetCount(3);
    EXPECT_FALSE(g.game->isPlaying);
    EXPECT_EQ(game()->calls, (std::vector<std::string>{"Play", "Win"}));
}

TEST_F(GameTest, WinningShowsTheWinCanvasTheProceedLineAndTheSound) {
    StartGame({{4, 1}, {5, 1}});
    g.game->Play(4);
    ASSERT_TRUE(g.game->Collect(g.objects[0][0], true));
    EXPECT_FALSE(g.gameCanvas->activeSelf());
    EXPECT_TRUE(g.winCanvas->activeSelf());
    EXPECT_EQ(g.winText->text, "Proceed to level: 5");
    EXPECT_TRUE(g.winText->enabled);
    EXPECT_EQ(g.winSound->playCount(), 1);
    // The win canvas needs at least four children, since the fourth is switched by index.
    EXPECT_TRUE(g.winCanvas->transform().GetChild(3)->gameObject().activeSelf());
}

TEST_F(GameTest, WinningTheLastLevelHidesTheFourthChildAndTheProceedLine) {
    // Whatever the last level's number: 5 of levels up to 5, 2 of levels 1 and 2, and a
    // level whose next number is missing (3 of 1, 3, 5).
    struct Case {
        std::vector<std::pair<int, int>> levels;
        int won;
        bool last;
    };
    // The field last means that no level numbered won + 1 exists. Winning 1 of 1, 2, 6 finds level
    // 2 and is not last, while winning 5 of 3, 4, 5 looks for 6 and finds none.
    const Case cases[] = {
        {{{5, 1}, {3, 1}, {4, 1}}, 5, true}, {{{1, 1}, {2, 1}}, 2, true}, {{{1, 1}, {3, 1}, {5, 1}}, 3, true},
        {{{1, 1}, {2, 1}, {6, 1}}, 1, false}, {{{5, 1}, {6, 1}}, 5, false},
    };
    for (const Case& c : cases) {
        StartGame(c.levels);
        // A marker that shows whether the win wrote the text: on a last level the line is only
        // disabled and keeps its old words.
        g.winText->text = "before";
        g.game->Play(c.won);
        // Taken through currentLevel because the won level sits at a different place in each case.
        // Each level has one object, so this single collect wins.
        g.game->Collect(g.game->currentLevel.get()->objects[0].get(), true);
        SCOPED_TRACE("winning level " + std::to_string(c.won));
        EXPECT_TRUE(g.winCanvas->activeSelf());
        EXPECT_EQ(g.winCanvas->transform().GetChild(3)->gameObject().activeSelf(), !c.last);
        EXPECT_TRUE(g.winCanvas->transform().GetChild(2)->gameObject().activeSelf());
        EXPECT_EQ(g.winText->enabled, !c.last);
        EXPECT_EQ(g.winText->text, c.last ? "before" : "Proceed to level: " + std::to_string(c.won + 1));
        EXPECT_EQ(g.winSound->playCount(), 1);
    }
}

TEST_F(GameTest, AWinWithANextLevelBringsTheProceedLineBack) {
    StartGame({{5, 1}, {3, 1}, {4, 1}});
    // Winning 5 switches the proceed line and the fourth child off. The later win of 3 has to
    // switch both on again, or they would stay hidden for the rest of the session.
    g.game->Play(5);
    g.game->Collect(g.objects[0][0], true);
    ASSERT_FALSE(g.winText->enabled);
    g.game->Play(3);
    g.game->Collect(g.objects[1][0], true);
    EXPECT_TRUE(g.winCanvas->transform().GetChild(3)->gameObject().activeSelf());
    EXPECT_TRUE(g.winText->enabled);
    EXPECT_EQ(g.winText->text, "Proceed to level: 4");
}

TEST_F(GameTest, AKeyedWinHandsOverToTheKey) {
    for (bool display : {true, false}) {
        StartGame({{1, 1}});
        GameObject& keyObject = engine.scene().CreateObject("Key");
        Key& key = keyObject.AddComponent<Key>();
        // The key's fields are set before key.StartGame, which plays key.level on the game and
        // makes the game hold the key.
        key.game = g.game->refAs<Game>();
        key.level = 1;
        key.display = display;
        g.winText->text = "untouched";

        key.StartGame();
        EXPECT_EQ(g.game->key.get(), &key);
        EXPECT_TRUE(g.game->isPlaying);
        EXPECT_FALSE(key.Win());

        g.game->Collect(g.objects[0][0], true);
        EXPECT_TRUE(key.Win());
        EXPECT_FALSE(g.game->isPlaying);
        // With display true both canvases are closed after the win, with display false both are
        // open. In either case the usual win text and sound are left out.
        EXPECT_EQ(g.gameCanvas->activeSelf(), !display) << "display " << display;
        EXPECT_EQ(g.winCanvas->activeSelf(), !display) << "display " << display;
        EXPECT_EQ(g.winText->text, "untouched");
        EXPECT_EQ(g.winSound->playCount(), 0);

        // The win canvas's button moves the sequence on: both canvases close.
        g.game->StartNextKey();
        EXPECT_FALSE(g.gameCanvas->activeSelf());
        EXPECT_FALSE(g.winCanvas->activeSelf());
    }
}

TEST_F(GameTest, KeyStartNextKeyBeforeTheWinIsIgnored) {
    StartGame({{1, 1}});
    Key& key = engine.scene().CreateObject("Key").AddComponent<Key>();
    key.game = g.game->refAs<Game>();
    key.level = 1;
    key.StartGame();
    // The level is still running, so the call must leave the game canvas open.
    g.game->StartNextKey();
    EXPECT_TRUE(g.gameCanvas->activeSelf());
}

TEST_F(GameTest, BackPutsEveryObjectBackAsTheScenePlacedIt) {
    // Level 1 placed shown, level 2 placed hidden (out of the way of the scene's other
    // games until it is played).
    Start("Viz3", [&](Scene& s) {
        v = MakeViz(s);
        g = MakeGame(s, v, "Quiz", 1, {{1, 2}, {2, 2}});
        // Hidden while the scene is built, so this is the state the game has to remember for level
        // 2.
        for (GameObject* o : g.objects[1]) o->SetActive(false);
    });
    Frames(1);
    g.game->Play(2);
    EXPECT_FALSE(g.objects[0][0]->activeSelf());
    EXPECT_TRUE(g.objects[1][0]->activeSelf());
    g.game->Back();
    // Play(2) turned both levels' states round. Back must return each object to its own starting
    // state, so simply showing everything would fail on level 2.
    for (GameObject* o : g.objects[0]) EXPECT_TRUE(o->activeSelf());
    for (GameObject* o : g.objects[1]) EXPECT_FALSE(o->activeSelf());
}

TEST_F(GameTest, BackEndsTheLevelShowsEveryObjectAndReturnsToTheMainCanvas) {
    StartGame({{1, 2}, {2, 2}});
    g.game->Play(2);
    // These three lines set the opposite of what Back should leave, so the checks on them cannot
    // pass by leftover state.
    v.vizCanvas->SetActive(false);
    v.gameSelect->SetActive(true);
    v.objective->text = "Quiz objective 2";

    g.game->Back();
    EXPECT_EQ(game()->calls, (std::vector<std::string>{"Play", "Reset", "Prepare"}));
    EXPECT_FALSE(g.game->isPlaying);
    for (auto& objs : g.objects)
        for (GameObject* o : objs) EXPECT_TRUE(o->activeSelf());
    EXPECT_FALSE(g.gameCanvas->activeSelf());
    EXPECT_FALSE(g.winCanvas->activeSelf());
    EXPECT_TRUE(v.vizCanvas->activeSelf());
    EXPECT_TRUE(v.show->activeSelf());
    EXPECT_FALSE(v.gameSelect->activeSelf());
    EXPECT_EQ(v.objective->text, "Explore the model");
}

TEST_F(GameTest, PlayingALevelAgainBringsBackItsCollectedObjects) {
    StartGame({{1, 2}});
    g.game->Play(1);
    g.game->Collect(g.objects[0][0], true);
    g.objects[0][0]->SetActive(false);  // as a mini-game hides what it collected
    // Played again with the level still running at a count of 1 and no Back between. Play alone
    // must show the object again and reset the count, or the next collect would win too early.
    g.game->Play(1);
    EXPECT_TRUE(g.objects[0][0]->activeSelf());
    EXPECT_EQ(game()->count(), 0);
    EXPECT_TRUE(g.game->isPlaying);
}

TEST_F(GameTest, NextButtonAndPostWinSwitchTheCanvases) {
    StartGame({{1, 1}});
    g.game->Play(1);
    g.game->Collect(g.objects[0][0], true);
    v.vizCanvas->SetActive(false);
    g.game->NextButton();
    EXPECT_FALSE(g.winCanvas->activeSelf());
    EXPECT_TRUE(v.vizCanvas->activeSelf());

    // Opens the game canvas again, so that PostWin has something to close.
    g.game->Play(1);
    g.game->PostWin();
    EXPECT_FALSE(g.gameCanvas->activeSelf());
    EXPECT_FALSE(g.winCanvas->activeSelf());
}

TEST_F(GameTest, MobileAndComputerObjectsSwitchAtCreation) {
    GameObject *mobile = nullptr, *computer = nullptr;
    Start("Viz3", [&](Scene& s) {
        v = MakeViz(s);
        g = MakeGame(s, v, "Quiz", 1, {{1, 1}});
        mobile = &s.CreateObject("Mobile");
        mobile->SetActive(false);
        computer = &s.CreateObject("Computer");
        g.game->mobileObjects = {mobile->ref()};
        g.game->computerObjects = {computer->ref()};
    });
    // No frame has run yet, so the switch belongs to the creation step. Both objects began in the
    // opposite state, and the lists were filled after the game was made but still inside the
    // callback.
    EXPECT_TRUE(mobile->activeSelf());
    EXPECT_FALSE(computer->activeSelf());
}

}  // namespace
}  // namespace game
