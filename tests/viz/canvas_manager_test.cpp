// The canvas flow: loading, placing, the main canvas, the game row and the level row.

#include "viz_fixture.hpp"

#include "platform/ui/canvas.hpp"

namespace game {
namespace {

using namespace engine;
using testing::GameParts;
using testing::ProbeGame;
using testing::VizParts;
using testing::VizTest;

TEST_F(VizTest, AfterCreationOnlyTheLoadingCanvasShows) {
    VizParts v;
    // The true makes the scene begin with the loading step. No frame is run before the checks, so
    // the canvases must be right as soon as the scene has started.
    Start("Viz3", [&](Scene& s) { v = MakeViz(s, true); });
    EXPECT_TRUE(v.loading->activeSelf());
    EXPECT_FALSE(v.placing->activeSelf());
    EXPECT_FALSE(v.vizCanvas->activeSelf());

    v.canvas->Detected();
    EXPECT_TRUE(v.placing->activeSelf());
    EXPECT_FALSE(v.loading->activeSelf());
}

TEST_F(VizTest, PlacedOpensTheMainCanvasRunsThePlacedActionsAndNarrates) {
    VizParts v;
    GameObject* marker = nullptr;
    Start("Viz3", [&](Scene& s) {
        v = MakeViz(s, true);
        marker = &s.CreateObject("Marker");
        // Starts hidden, so that finding it active later proves the placed action ran.
        marker->SetActive(false);
        Action a;
        a.target = marker->ref();
        // The action names its operation by text and carries one bool argument, standing for
        // marker.SetActive(true).
        a.objectOperation = "SetActive";
        a.arg.kind = ArgKind::Bool;
        a.arg.b = true;
        a.hasArg = true;
        v.canvas->placedFunctions.actions.push_back(a);
    });
    Frames(1);
    v.canvas->Detected();
    // The model is spawned before Placed is called, in the order detect, spawn, place.
    v.vizManager->Spawn(nullptr);
    v.canvas->Placed();
    EXPECT_FALSE(v.placing->activeSelf());
    EXPECT_TRUE(v.vizCanvas->activeSelf());
    EXPECT_TRUE(v.show->activeSelf());
    EXPECT_FALSE(v.gameSelect->activeSelf());
    EXPECT_FALSE(v.levelSelect->activeSelf());
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_EQ(v.narration->playCount(), 1);
}

TEST_F(VizTest, IconRowsAreCentredOnTheirContainers) {
    struct Case {
        int games;
        int levels;
        float distance;
        std::vector<float> gameX;
        std::vector<float> levelX;
    };
    // Icon i of n stands at (i - (n - 1) / 2) * distance. Four icons at 300 start at -1.5 * 300 =
    // -450, and a single icon stands at 0.
    const Case cases[] = {
        {3, 4, 300, {-300, 0, 300}, {-450, -150, 150, 450}},
        {1, 1, 300, {0}, {0}},
        {2, 3, 100, {-50, 50}, {-100, 0, 100}},
    };
    for (const Case& c : cases) {
        VizParts v;
        Start("Viz3", [&](Scene& s) {
            v = MakeViz(s, false, c.distance);
            for (int i = 0; i < c.games; ++i) {
                std::vector<std::pair<int, int>> levels;
                for (int l = 1; l <= c.levels; ++l) levels.push_back({l, 1});
                MakeGame(s, v, "G" + std::to_string(i), i, levels);
            }
        });
        Frames(1);
        ASSERT_EQ(v.gamesContainer->transform().childCount(), c.games);
        for (int i = 0; i < c.games; ++i) {
            EXPECT_FLOAT_EQ(IconX(*v.gamesContainer, i), c.gameX[static_cast<std::size_t>(i)]);
            EXPECT_EQ(IconLabel(*v.gamesContainer, i), "G" + std::to_string(i));
            EXPECT_EQ(IconPicture(*v.gamesContainer, i), "images/G" + std::to_string(i) + ".png");
        }
        v.canvas->GameSelect();
        // Opens the last game, so the level icons must carry that game's picture and not the first
        // one's.
        Click(*v.gamesContainer, c.games - 1);
        ASSERT_EQ(v.levelsContainer->transform().childCount(), c.levels);
        for (int i = 0; i < c.levels; ++i) {
            EXPECT_FLOAT_EQ(IconX(*v.levelsContainer, i), c.levelX[static_cast<std::size_t>(i)]);
            EXPECT_EQ(IconLabel(*v.levelsContainer, i), "Level " + std::to_string(i + 1));
            EXPECT_EQ(IconPicture(*v.levelsContainer, i), "images/G" + std::to_string(c.games - 1) + ".png");
        }
    }
}

TEST_F(VizTest, IconPositionsHoldUnderACanvasLayout) {
    // Icons as UI rectangles under a canvas: the layout pass keeps where the row put them.
    VizParts v;
    Start("Viz3", [&](Scene& s) {
        v = MakeViz(s);
        GameObject& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        canvas.rect = RectLayout{};
        // The false keeps the local placement instead of the world one, so the container simply
        // takes its place under the canvas.
        v.gamesContainer->transform().SetParent(&canvas.transform(), false);
        v.gamesContainer->rect = RectLayout{};
        v.icon->rect = RectLayout{};
        for (int i = 0; i < 3; ++i) MakeGame(s, v, "G" + std::to_string(i), i, {{1, 1}});
    });
    // Several frames, so that a layout pass that moved the icons would have had time to do so.
    Frames(3);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(IconX(*v.gamesContainer, i), 300.0f * (i - 1)) << i;
}

TEST_F(VizTest, AKeyedSceneHasNoGameRowAndNoShowPanel) {
    VizParts v;
    Start("Viz3", [&](Scene& s) {
        v = MakeViz(s);
        // A game is present all the same, so the empty row comes from this flag and not from a
        // lack of games.
        v.canvas->keyed = true;
        MakeGame(s, v, "Quiz", 1, {{1, 1}});
    });
    Frames(1);
    EXPECT_EQ(v.gamesContainer->transform().childCount(), 0);
    EXPECT_TRUE(v.vizCanvas->activeSelf());
    EXPECT_FALSE(v.show->activeSelf());
}

TEST_F(VizTest, OpeningAnotherGameShowsOnlyItsLevels) {
    VizParts v;
    Start("Viz3", [&](Scene& s) {
        v = MakeViz(s);
        MakeGame(s, v, "A", 1, {{1, 1}, {2, 1}, {3, 1}});
        // Levels 7 and 8 tell the level's own number apart from its place in the row, which would
        // give 1 and 2.
        MakeGame(s, v, "B", 2, {{7, 1}, {8, 1}});
    });
    Frames(1);
    v.canvas->GameSelect();
    EXPECT_FALSE(v.show->activeSelf());
    EXPECT_TRUE(v.gameSelect->activeSelf());
    Click(*v.gamesContainer, 0);
    EXPECT_TRUE(Logged("Sound"));
    EXPECT_FALSE(v.gameSelect->activeSelf());
    EXPECT_TRUE(v.levelSelect->activeSelf());
    // New icons are there within the click itself, while old ones leave at the end of a frame.
    // That is why this count needs no frame and the one after the second click does.
    EXPECT_EQ(v.levelsContainer->transform().childCount(), 3);

    v.canvas->GameSelect();
    EXPECT_TRUE(v.gameSelect->activeSelf());
    EXPECT_FALSE(v.levelSelect->activeSelf());
    Click(*v.gamesContainer, 1);
    Frames(1);  // the old row is gone at the end of the frame
    ASSERT_EQ(v.levelsContainer->transform().childCount(), 2);
    EXPECT_EQ(IconLabel(*v.levelsContainer, 0), "Level 7");
    EXPECT_EQ(IconLabel(*v.levelsContainer, 1), "Level 8");
}

TEST_F(VizTest, AGameWithoutLevelsGivesAnEmptyRow) {
    VizParts v;
    Start("Viz3", [&](Scene& s) {
        v = MakeViz(s);
        MakeGame(s, v, "Empty", 1, {});
    });
    Frames(1);
    v.canvas->GameSelect();
    // The level panel still opens, with nothing in it.
    Click(*v.gamesContainer, 0);
    EXPECT_TRUE(v.levelSelect->activeSelf());
    EXPECT_EQ(v.levelsContainer->transform().childCount(), 0);
}

TEST_F(VizTest, ALevelIconPlaysTheLevelAndReportsItsName) {
    VizParts v;
    GameParts quiz;
    Start("Viz3", [&](Scene& s) {
        v = MakeViz(s);
        // Puts another game first, so that icon 1 must lead to Quiz and a mix-up of games would
        // show.
        MakeGame(s, v, "Coins", 1, {{1, 1}});
        quiz = MakeGame(s, v, "Quiz", 2, {{1, 1}, {2, 2}});
    });
    Frames(1);
    v.canvas->GameSelect();
    Click(*v.gamesContainer, 1);
    Click(*v.levelsContainer, 1);

    EXPECT_FALSE(v.vizCanvas->activeSelf());
    EXPECT_TRUE(quiz.game->isPlaying);
    EXPECT_EQ(quiz.game->currentLevel.get(), quiz.levels[1]);
    EXPECT_EQ(quiz.game->levelNumber, 2);
    EXPECT_TRUE(quiz.gameCanvas->activeSelf());
    EXPECT_EQ(v.objective->text, "Quiz objective 2");

    // The reported name joins scene, game and level number with underscores; the log line and the
    // analytics event carry the same one.
    EXPECT_TRUE(Logged("Started playing the level Viz3_Quiz_2"));
    // Exactly one event: opening the rows before must not have reported anything.
    ASSERT_EQ(analytics->events().size(), 1u);
    EXPECT_EQ(analytics->events()[0].name, kLevelStartEvent);
    EXPECT_EQ(analytics->events()[0].params, (AnalyticsParams{{"level_name", "Viz3_Quiz_2"}}));
}

TEST_F(VizTest, BackFromAGameRestoresTheShowState) {
    VizParts v;
    GameParts quiz;
    Start("Viz3", [&](Scene& s) {
        v = MakeViz(s);
        quiz = MakeGame(s, v, "Quiz", 1, {{1, 2}});
    });
    Frames(1);
    v.canvas->GameSelect();
    Click(*v.gamesContainer, 0);
    Click(*v.levelsContainer, 0);
    // Back drops the open level row and returns to the show panel, unlike the win canvas's next
    // button, which keeps the row open.
    quiz.game->Back();
    EXPECT_TRUE(v.vizCanvas->activeSelf());
    EXPECT_TRUE(v.show->activeSelf());
    EXPECT_FALSE(v.gameSelect->activeSelf());
    EXPECT_FALSE(v.levelSelect->activeSelf());
    EXPECT_EQ(v.objective->text, "Explore the model");
}

TEST_F(VizTest, TheWinCanvasNextButtonReturnsToTheOpenLevelRow) {
    VizParts v;
    GameParts quiz;
    Start("Viz3", [&](Scene& s) {
        v = MakeViz(s);
        quiz = MakeGame(s, v, "Quiz", 1, {{1, 1}});
    });
    Frames(1);
    v.canvas->GameSelect();
    Click(*v.gamesContainer, 0);
    Click(*v.levelsContainer, 0);
    EXPECT_EQ(v.objective->text, "Quiz objective 1");
    // Collecting the level's object wins it, which is the state NextButton is pressed in.
    quiz.game->Collect(quiz.objects[0][0], true);
    quiz.game->NextButton();
    EXPECT_TRUE(v.vizCanvas->activeSelf());
    EXPECT_TRUE(v.levelSelect->activeSelf());
    EXPECT_FALSE(quiz.winCanvas->activeSelf());
    EXPECT_EQ(v.objective->text, "Explore the model") << "no level is being played";
}

TEST_F(VizTest, AWonLevelIsStoredAndTickedInTheLevelRow) {
    VizParts v;
    GameParts quiz;
    Start("Viz3", [&](Scene& s) {
        v = MakeViz(s);
        // The icon's tick, hidden until its level is won.
        GameObject& tick = s.CreateTemplateObject("Tick");
        // The tick is added behind the child the icon already has, so it is child 1 in each icon
        // made from the template.
        tick.transform().SetParent(&v.icon->transform(), false);
        tick.SetActive(false);
        quiz = MakeGame(s, v, "Quiz", 1, {{1, 1}, {2, 1}});
    });
    // Wins are stored under scene, game and level number. A lookup by number alone would wrongly
    // tick Quiz's level 2.
    settings->SetInt("won:Viz3_Other_2", 1);  // another game's level of the same number
    Frames(1);
    v.canvas->GameSelect();
    Click(*v.gamesContainer, 0);
    // Looks the icon up afresh on each call, since the row is rebuilt further down and a kept
    // pointer would belong to an old icon.
    auto ticked = [&](int i) { return v.levelsContainer->transform().GetChild(i)->GetChild(1)->gameObject().activeSelf(); };
    EXPECT_FALSE(ticked(0));
    EXPECT_FALSE(ticked(1));
    EXPECT_FALSE(settings->HasKey("won:Viz3_Quiz_2"));

    Click(*v.levelsContainer, 1);
    // The win is stored at this moment, before the player leaves the level through NextButton.
    quiz.game->Collect(quiz.objects[1][0], true);
    EXPECT_EQ(settings->GetInt("won:Viz3_Quiz_2"), 1);
    EXPECT_FALSE(settings->HasKey("won:Viz3_Quiz_1"));
    quiz.game->NextButton();
    EXPECT_TRUE(ticked(1)) << "back at the level row, the win shows";
    EXPECT_FALSE(ticked(0));
    v.canvas->GameSelect();
    Click(*v.gamesContainer, 0);
    // Lets the icons of the earlier row go, so that children 0 and 1 are the new ones.
    Frames(1);
    ASSERT_EQ(v.levelsContainer->transform().childCount(), 2);
    EXPECT_FALSE(ticked(0));
    EXPECT_TRUE(ticked(1)) << "a row made afresh shows it too";
}

TEST_F(VizTest, RescanGoesBackToLoadingAndReloadsTheScene) {
    VizParts v;
    Start("Viz3", [&](Scene& s) { v = MakeViz(s, true); });
    Frames(1);
    v.canvas->Detected();
    v.canvas->Rescan();
    // Read before the next frame, because the reload then replaces the scene that v points into.
    EXPECT_TRUE(v.loading->activeSelf());
    EXPECT_FALSE(v.placing->activeSelf());
    Frames(1);
    // The single entry is the reload, carried out in the frame after Rescan under the scene's own
    // name.
    EXPECT_EQ(scenes->built, std::vector<std::string>{"Viz3"});
}

TEST_F(VizTest, IconRowsWithoutATemplateSayWhy) {
    Start("Viz3", [&](Scene& s) {
        VizParts v = MakeViz(s);
        // Clears the template the row icons are made from. The game below gives the row something
        // to show, so the lack is noticed and must be reported as an error.
        v.canvas->icon = {};
        MakeGame(s, v, "Quiz", 1, {{1, 1}});
    });
    Frames(1);
    ASSERT_FALSE(Errors().empty());
    EXPECT_THAT(Errors()[0], ::testing::HasSubstr("no icon template"));
}

}  // namespace
}  // namespace game
