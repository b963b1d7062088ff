/*
 * Runs a row of five icons through engine frames and checks where it comes to rest, how entries
 * scale and which taps launch a scene. Two positions drive everything: pos() is the target,
 * displayPos() is what is shown, and the second glides towards the first. Entries stand 550 apart,
 * so entry i is centred when the row is at -550 * i. Tests open a hub with StartHub, move it by
 * pointer events, button presses or direct setters, then let frames pass before reading it. The
 * last test covers Timer, which turns the suffix stored by a launch into a scene name.
 */
#include "shell_fixture.hpp"

#include <cmath>

#include "platform/ui/button.hpp"
#include "shell/screen_data.hpp"
#include "shell/scroll.hpp"
#include "shell/timer.hpp"

namespace game {
namespace {

using namespace engine;
using testing::ShellTest;

class ScrollTest : public ShellTest {
protected:
    // currentLevel is static and outlives each scene and fixture, so a value left behind would
    // open the next test's hub on another entry.
    void SetUp() override { ScreenData::currentLevel = 0; }
    void TearDown() override { ScreenData::currentLevel = 0; }

    // A hub with five entries; only the first has a suffix unless told otherwise.
    Scroll* StartHub(std::vector<std::string> viz = {"Garden", "", "", "", ""}, float edgeError = 0) {
        // Points into the scene built below. Opening the hub again replaces that scene, so callers
        // must go on with the newly returned pointer.
        Scroll* scroll = nullptr;
        Start("SceneSelection", [&](Scene& s) {
            GameObject& managerObject = s.CreateObject("Manager");
            auto& manager = managerObject.AddComponent<ScreenManager>();
            GameObject& row = s.CreateObject("Row");
            scroll = &row.AddComponent<Scroll>();
            scroll->script = manager.refAs<ScreenManager>();
            scroll->viz = viz;
            scroll->edgeError = edgeError;
            scroll->speed = 10;  // a fifth of the way each 0.02 s frame
            for (int i = 0; i < 5; ++i) {
                // Nothing here parents the icons to the row; Scroll puts its own children there,
                // and the tests reach those through Entry().
                GameObject& icon = s.CreateTemplateObject("Icon " + std::to_string(i));
                icon.AddComponent<Button>();
                scroll->games.push_back(icon.ref());
            }
        });
        // Counts as the first frame after opening, which tests that measure time since the opening
        // have to subtract.
        Frames(1);
        return scroll;
    }
    Transform& Entry(Scroll* s, int i) { return *s->transform().GetChild(i); }
    // Gives up silently after maxFrames, so callers assert the resting place themselves. With a
    // fifth of the gap closed each frame, 550 shrinks below 0.001 in about 60 frames.
    void Settle(Scroll* s, int maxFrames = 4000) {
        for (int i = 0; i < maxFrames && std::abs(s->displayPos() - s->pos()) > 1e-3f; ++i) Frames(1);
    }
};

TEST_F(ScrollTest, BuildPlacesEntriesAtSpacingsAndScalesByDistance) {
    Scroll* scroll = StartHub();
    ASSERT_EQ(scroll->transform().childCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(Entry(scroll, i).localPosition().x, 550.0f * i);
    EXPECT_FLOAT_EQ(Entry(scroll, 0).localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(Entry(scroll, 1).localScale().x, 1.0f);
    // Half a spacing along, entries 0 and 1 stand at -275 and 275, so both get half of the extra
    // 0.5. Entry 2 stands at 825, more than one spacing away, and keeps scale 1.
    scroll->SetDisplayPos(-275);
    EXPECT_FLOAT_EQ(Entry(scroll, 0).localScale().x, 1.25f);
    EXPECT_FLOAT_EQ(Entry(scroll, 1).localScale().y, 1.25f);
    EXPECT_FLOAT_EQ(Entry(scroll, 2).localScale().z, 1.0f);
    EXPECT_TRUE(scroll->moved);
}

TEST_F(ScrollTest, TargetClampsToTheRowAndSnapsToWholeEntriesHalvesToEven) {
    struct Case {
        float edgeError;
        float target;
        float clamped;
        float snapped;
    };
    // The target may run from -2200 (entry 4) to 0, widened by edgeError at both ends: with 300,
    // -2600 stops at -2500. Snapping then picks an entry that exists: -2500 / 550 is about -4.5,
    // rounds to -5 and is held to entry 4, -2200.
    const Case cases[] = {
        {0, -800, -800, -550},   {0, -825, -825, -1100},  // -1.5 spacings: even neighbour -2
        {0, -275, -275, 0},      // -0.5: even neighbour 0
        {0, -3000, -2200, -2200}, {0, 400, 0, 0},
        {300, 290, 290, 0},      // k = 1 clamped to 0
        {300, -2600, -2500, -2200},
    };
    for (const Case& c : cases) {
        Scroll* scroll = StartHub({"Garden"}, c.edgeError);
        // SetPos clamps and EndDrag snaps at once, so no frame is needed between the calls and the
        // checks.
        scroll->SetPos(c.target);
        EXPECT_FLOAT_EQ(scroll->pos(), c.clamped) << c.target;
        scroll->EndDrag();
        EXPECT_FLOAT_EQ(scroll->pos(), c.snapped) << c.target;
        EXPECT_TRUE(scroll->moved);
    }
}

TEST_F(ScrollTest, DragMovesTheTargetByTheFingerOffsetAndSnapsAfterRelease) {
    Scroll* scroll = StartHub();
    Press({600, 900});
    Frames(1);
    // The press position stays the reference for the whole drag, which is why holding still below
    // adds the same -300 a second time.
    EXPECT_FLOAT_EQ(scroll->prevPos, 600);
    MoveTo({300, 900});
    Frames(1);
    EXPECT_FLOAT_EQ(scroll->pos(), -300);
    EXPECT_FALSE(scroll->moved);
    Frames(1);  // held still: the whole offset again
    EXPECT_FLOAT_EQ(scroll->pos(), -600);
    // Release reports position 0, 0. Taken as one more drag step it would add -600, and the row
    // would snap to -1100 instead of -550.
    Release();
    Frames(1);
    Settle(scroll);
    // The snap is looked for only after the shown row has caught up and one more frame has run.
    // -600 / 550 is about -1.09, which rounds to entry 1.
    Frames(1);
    EXPECT_FLOAT_EQ(scroll->pos(), -550);
    EXPECT_TRUE(scroll->moved);
    Settle(scroll);
    EXPECT_NEAR(Entry(scroll, 1).localPosition().x, 0, 0.01);
}

TEST_F(ScrollTest, TapNearTheCentreLaunchesAndFartherCentres) {
    Scroll* scroll = StartHub();
    // 9.4 rounds to 9: launch.
    scroll->SetDisplayPos(9.4f);
    scroll->CheckForLevelCenter(&Entry(scroll, 0).gameObject());
    // The line joins index and suffix without a separator.
    EXPECT_TRUE(Logged("index: 0vizGarden"));
    EXPECT_EQ(settings->GetString("viz"), "Garden");
    Frames(1);
    EXPECT_EQ(engine.scene().name(), "Timer");

    // The first launch logged the same line, which would defeat the check for its absence below.
    engine.log().ClearCaptured();
    scroll = StartHub();
    // 9.5 rounds to 10: centred instead; the target is already where entry 0 stands
    // centred, so the glide brings it there.
    scroll->SetDisplayPos(9.5f);
    scroll->CheckForLevelCenter(&Entry(scroll, 0).gameObject());
    EXPECT_FALSE(Logged("index: 0vizGarden"));
    EXPECT_FLOAT_EQ(scroll->pos(), 0);
}

TEST_F(ScrollTest, QuickRepeatedTapsOnAnEntryCentreThatEntry) {
    struct Case {
        int startAt;  // the entry centred when the hub opens
        int entry;    // the entry tapped
        int taps;
        int framesBetween;
    };
    // The shown row lags behind the target while it glides; taps in that time aim at
    // the same entry, never past it.
    const Case cases[] = {
        {0, 1, 2, 0}, {0, 1, 2, 3}, {0, 2, 3, 2}, {0, 4, 2, 5}, {0, 3, 1, 0},
        {3, 0, 2, 3},  // leftwards
        {2, 3, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "entry " << c.entry << ", " << c.taps << " taps " << c.framesBetween
                                        << " frames apart, from " << c.startAt);
        // The hub opens centred on the entry recorded here, so this sets the starting point
        // without any gliding.
        ScreenData::currentLevel = c.startAt;
        // Every entry has a suffix, so a tap wrongly taken as a launch would show up as a change
        // of scene.
        Scroll* scroll = StartHub({"A", "B", "C", "D", "E"});
        Button* button = Entry(scroll, c.entry).gameObject().GetComponent<Button>();
        for (int t = 0; t < c.taps; ++t) {
            // With 0 frames between them, the taps all arrive before the row has moved at all.
            if (t > 0) Frames(c.framesBetween);
            button->Press();
        }
        // The target must come from the entry's index, not from its offset on screen. In case {0,
        // 1, 2, 3} the row shows about -268 at the second tap and entry 1 stands near 282;
        // subtracting that from the target of -550 would give about -832.
        EXPECT_FLOAT_EQ(scroll->pos(), -550.0f * c.entry);
        Settle(scroll);
        EXPECT_NEAR(Entry(scroll, c.entry).localPosition().x, 0, 0.01);
        EXPECT_EQ(engine.scene().name(), "SceneSelection");
    }
}

TEST_F(ScrollTest, AReleaseThatEndsADragIsNoTap) {
    struct Case {
        float strayX;  // how far the pointer went from its press, pixels
        bool tap;
    };
    // The limit lies between 20 and 25 pixels and holds in both directions.
    for (Case c : {Case{0, true}, Case{15, true}, Case{-20, true}, Case{25, false}, Case{-300, false}}) {
        SCOPED_TRACE(c.strayX);
        Scroll* scroll = StartHub({"A", "B", "C", "D", "E"});
        Press({540, 960});
        Frames(1);
        MoveTo({540 + c.strayX, 960});
        Frames(1);
        MoveTo({540, 960});  // back over the press: what counts is how far it went
        Frames(1);
        // The stray has itself dragged the target, to -300 in the last case, so a refused tap is
        // checked against this value and not against 0.
        const float before = scroll->pos();
        // Pressed while the pointer is still down, so the press and its farthest stray are still
        // on record.
        Entry(scroll, 1).gameObject().GetComponent<Button>()->Press();
        EXPECT_FLOAT_EQ(scroll->pos(), c.tap ? -550 : before);
        // The input module outlives the hub, so the pointer must be up before the next case
        // presses again.
        Release();
        Frames(1);
    }
}

TEST_F(ScrollTest, TheCentredEntryIgnoresTheSecondTapOfTheTapThatOpenedTheHub) {
    struct Case {
        bool openedByTap;  // the hub loaded in the frame of a release
        int framesAfter;   // 0.02 s frames between the hub opening and the tap
        bool launches;
    };
    // The centred entry ignores taps for half a second after a hub opened by a tap: 24 frames of
    // 0.02 s fall inside, 26 outside. The exact limit of 25 is left out.
    const Case cases[] = {
        {true, 1, false}, {true, 5, false}, {true, 24, false},  // 0.48 s
        {true, 26, true},                                        // 0.52 s
        {true, 100, true}, {false, 1, true},                     // a run that starts on the hub
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.openedByTap ? "opened by a tap, " : "started on the hub, ")
                                        << c.framesAfter << " frames");
        engine.log().ClearCaptured();
        Start("HomeScreen", [](Scene&) {});
        Frames(1);
        // The release is handled in the last frame before the hub starts, as when a tap on the
        // previous screen opens it.
        if (c.openedByTap) {
            Press({540, 1210});
            Frames(1);
            Release();
            Frames(1);
        }
        Scroll* scroll = StartHub({"Garden", "B"});  // runs one frame
        // StartHub has already run one of the frames, so framesAfter 1 adds none.
        Frames(c.framesAfter - 1);
        Entry(scroll, 0).gameObject().GetComponent<Button>()->Press();
        EXPECT_EQ(Logged("index: 0vizGarden"), c.launches);
        // A tap off the centre still centres its entry at once.
        if (!c.launches) {
            Entry(scroll, 1).gameObject().GetComponent<Button>()->Press();
            EXPECT_FLOAT_EQ(scroll->pos(), -550);
        }
    }
}

TEST_F(ScrollTest, TappingAnOffCentreEntryCentresItThenASecondTapLaunches) {
    Scroll* scroll = StartHub({"A", "B", "C", "D", "E"});
    Button* second = Entry(scroll, 2).gameObject().GetComponent<Button>();
    second->Press();
    EXPECT_FLOAT_EQ(scroll->pos(), -1100);
    Settle(scroll);
    EXPECT_NEAR(Entry(scroll, 2).localPosition().x, 0, 0.01);
    // A tap that merely centres an entry does not record it; the tap on the centred entry below
    // does.
    EXPECT_EQ(ScreenData::currentLevel, 0);
    second->Press();
    EXPECT_TRUE(Logged("index: 2vizC"));
    EXPECT_EQ(ScreenData::currentLevel, 2);
}

TEST_F(ScrollTest, EmptySuffixNeverLaunchesButIsRemembered) {
    Scroll* scroll = StartHub({"Garden", ""});
    scroll->SetPos(-550);
    Settle(scroll);
    Entry(scroll, 1).gameObject().GetComponent<Button>()->Press();
    Frames(1);
    EXPECT_EQ(engine.scene().name(), "SceneSelection");
    EXPECT_EQ(ScreenData::currentLevel, 1);
    EXPECT_FALSE(settings->HasKey("viz"));

    // Entry 3 lies beyond the two suffixes given and is treated like an empty one.
    scroll->SetPos(-1650);
    Settle(scroll);
    Entry(scroll, 3).gameObject().GetComponent<Button>()->Press();
    Frames(1);
    EXPECT_EQ(ScreenData::currentLevel, 3);
    EXPECT_EQ(engine.scene().name(), "SceneSelection");
}

TEST_F(ScrollTest, TheLastTappedEntrySurvivesAReloadAndIsCentredAtOnce) {
    Scroll* scroll = StartHub();  // entry 3 has no suffix: the tap only records it
    scroll->SetPos(-1650);
    Settle(scroll);
    Entry(scroll, 3).gameObject().GetComponent<Button>()->Press();
    EXPECT_EQ(ScreenData::currentLevel, 3);
    scroll = StartHub();
    // A glide from 0 would have covered only a fifth of the way, -330, in the one frame StartHub
    // runs.
    EXPECT_FLOAT_EQ(scroll->displayPos(), -1650);
    EXPECT_FLOAT_EQ(scroll->pos(), -1650);
    EXPECT_FLOAT_EQ(Entry(scroll, 3).localPosition().x, 0);
    EXPECT_FLOAT_EQ(Entry(scroll, 3).localScale().x, 1.5f);
}

TEST_F(ScrollTest, TimerLoadsVizFollowedByTheStoredSuffix) {
    struct Case {
        const char* stored;  // null: key missing
        const char* scene;
    };
    // A name the build list does not hold goes home with one warning instead of leaving
    // the player on the loader.
    for (Case c : {Case{"Garden", "VizGarden"}, Case{nullptr, "Viz"}, Case{"Nowhere", "HomeScreen"}}) {
        engine.log().ClearCaptured();
        // Removes the suffix of the case before, without which the missing-key case would still
        // find one.
        settings->DeleteAll();
        if (c.stored) settings->SetString("viz", c.stored);
        Start("Timer", [&](Scene& s) {
            auto& manager = s.CreateObject("Manager").AddComponent<ScreenManager>();
            s.CreateObject("Loader").AddComponent<Timer>().script = manager.refAs<ScreenManager>();
        });
        Frames(1);
        EXPECT_EQ(engine.scene().name(), c.scene);
        const bool home = std::string(c.scene) == "HomeScreen";
        // Only the fallback to the home scene warns; a missing key is an ordinary load of "Viz",
        // which the build list holds.
        EXPECT_EQ(engine.log().Lines(LogLevel::Warning).size(), home ? 1u : 0u);
        EXPECT_TRUE(engine.log().Lines(LogLevel::Error).empty());
    }
}

}  // namespace
}  // namespace game
