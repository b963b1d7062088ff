// Each input script command, played against a probe that logs what Input reports.

#include <gmock/gmock.h>

#include "app_test_support.hpp"
#include "input_probe.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/screen.hpp"
#include "platform/input/screen_point.hpp"
#include "platform/input/stick_drivers.hpp"
#include "platform/physics/box_collider.hpp"

namespace app::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Plays short input scripts on a headless engine and checks the lines logged on the way against
// exact lists. A fixture's SetUp loads a scene holding an InputProbe, Play runs the script against
// it, and the test then reads the returned log, Errors() and the player's counters. Plain commands
// go through a table of golden cases; frame limits, dumps, object paths, sticks and quitting have
// tests of their own. Resolvers and stick drivers sit in global registries, so a test that adds
// one removes it again after Play.
struct GoldenCase {
    const char* name;
    const char* script;
    // One entry per frame, starting with the frame's number from 1, with the text of log commands
    // in between. Key order within a line is the probe's, not the script's: "key Jump" before "key
    // Cancel" still reads key(Cancel) key(Jump).
    std::vector<std::string> log;
};

// WithParamInterface adds only GetParam, since the engine fixture already brings the test base
// class; TestWithParam would bring in a second one.
class ScriptCommandTest : public HeadlessEngineTest, public ::testing::WithParamInterface<GoldenCase> {
protected:
    void SetUp() override {
        Load([](engine::Scene& s) { s.CreateObject("Probe").AddComponent<InputProbe>(); });
    }
};

TEST_P(ScriptCommandTest, LogsWhatTheFramesReceive) {
    const GoldenCase& c = GetParam();
    // Both lists are compared as one text, so a missing, extra or reordered line fails just as a
    // wrong one does.
    std::vector<std::string> log = Play(c.script);
    EXPECT_EQ(Joined(log), Joined(c.log)) << "script:\n" << c.script;
}

// Each row ends with a frame that logs only the position, which shows that presses, keys and
// scrolling do not linger. A drag over 3 frames presses in frame 1, moves a third of the way in
// each of frames 2 to 4 and releases in frame 5. Its points come from its two ends, not from the
// pointer: a move to (100,100) in frame 3 replaces (20,40), yet frame 4 still reaches (30,60). "at
// 3" counts frames already run, so the tap after it lands in frame 4.
const GoldenCase kGoldenCases[] = {
    {"NothingRunsOneFrame", "", {"1: pos(0,0)"}},
    {"CommentsAndBlankLines", "# only a comment\n\n   # indented\n", {"1: pos(0,0)"}},
    {"DownMoveUp",
     "down 10 20\nwait 1\nmove 30 40\nwait 1\nup\n",
     {"1: down0 held0 pos(10,20)", "2: held0 pos(30,40)", "3: up0 pos(30,40)", "4: pos(30,40)"}},
    {"CommandsBetweenWaitsShareAFrame",
     "down 1 1\nmove 2 2\nmove 3 3\nwait 1\nup\n",
     {"1: down0 held0 pos(3,3)", "2: up0 pos(3,3)", "3: pos(3,3)"}},
    {"TapReleasesNextFrame", "tap 5 6\n", {"1: down0 held0 pos(5,6)", "2: up0 pos(5,6)", "3: pos(5,6)"}},
    {"TapsInARow",
     "tap 5 6\nwait 2\ntap 7 8\n",
     {"1: down0 held0 pos(5,6)", "2: up0 pos(5,6)", "3: down0 held0 pos(7,8)", "4: up0 pos(7,8)", "5: pos(7,8)"}},
    {"DragMovesEvenlyThenReleases",
     "drag 0 0 30 60 3\n",
     {"1: down0 held0 pos(0,0)", "2: held0 pos(10,20)", "3: held0 pos(20,40)", "4: held0 pos(30,60)",
      "5: up0 pos(30,60)", "6: pos(30,60)"}},
    {"CommandsDuringADragComeAfterItsMove",
     "drag 0 0 30 60 3\nwait 2\nmove 100 100\n",
     {"1: down0 held0 pos(0,0)", "2: held0 pos(10,20)", "3: held0 pos(100,100)", "4: held0 pos(30,60)",
      "5: up0 pos(30,60)", "6: pos(30,60)"}},
    {"Touches",
     "touch down 0 10 10\ntouch down 1 50 50\nwait 1\ntouch move 1 60 55\nwait 1\ntouch up 0\ntouch up 1\n",
     {"1: down0 held0 pos(10,10) touch[0 began (10,10) d(0,0)] touch[1 began (50,50) d(0,0)]",
      "2: held0 pos(10,10) touch[0 stationary (10,10) d(0,0)] touch[1 moved (60,55) d(10,5)]",
      "3: up0 pos(10,10) touch[0 ended (10,10) d(0,0)] touch[1 ended (60,55) d(0,0)]", "4: pos(10,10)"}},
    {"RightPressesWhereThePointerIs",
     "move 7 8\nright\n",
     {"1: down1 held1 pos(7,8)", "2: up1 pos(7,8)", "3: pos(7,8)"}},
    {"ScrollAddsUpWithinAFrame",
     "scroll -2.5\nwait 1\nscroll 1\nscroll 1\n",
     {"1: pos(0,0) scroll(-2.5)", "2: pos(0,0) scroll(2)", "3: pos(0,0)"}},
    {"KeyGoesDownForOneFrame",
     "key Cancel\nwait 2\nkey Submit\n",
     {"1: pos(0,0) key(Cancel)", "2: pos(0,0)", "3: pos(0,0) key(Submit)", "4: pos(0,0)"}},
    {"TiltHoldsUntilChanged",
     "tilt 0.5 -1 0\nwait 2\ntilt 0 0 -1\n",
     {"1: pos(0,0) tilt(0.5,-1,0)", "2: pos(0,0) tilt(0.5,-1,0)", "3: pos(0,0)", "4: pos(0,0)"}},
    {"NetworkOffAndOn",
     "network off\nwait 2\nnetwork on\n",
     {"1: pos(0,0) offline", "2: pos(0,0) offline", "3: pos(0,0)", "4: pos(0,0)"}},
    {"LogIsWrittenBeforeItsFrame",
     "log hello   there\nwait 1\nlog second # a comment\nlog score#1\n",
     {"hello   there", "1: pos(0,0)", "second", "score#1", "2: pos(0,0)"}},
    {"AtRunsUpToAnAbsoluteFrame",
     "at 3\ntap 1 1\n",
     {"1: pos(0,0)", "2: pos(0,0)", "3: pos(0,0)", "4: down0 held0 pos(1,1)", "5: up0 pos(1,1)", "6: pos(1,1)"}},
    {"AtTheCurrentFrameChangesNothing",
     "key Jump\nat 0\nkey Cancel\n",
     {"1: pos(0,0) key(Cancel) key(Jump)", "2: pos(0,0)"}},
    {"WaitSecondsRoundsUpToWholeFrames",
     "wait 0.05s\nkey Cancel\n",
     {"1: pos(0,0)", "2: pos(0,0)", "3: pos(0,0)", "4: pos(0,0) key(Cancel)", "5: pos(0,0)"}},
    {"WaitZeroStays", "key Cancel\nwait 0\nwait 0s\nkey Jump\n", {"1: pos(0,0) key(Cancel) key(Jump)", "2: pos(0,0)"}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in GoldenCase's namespace.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

// The row's name becomes the end of the test's name, so it must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Golden, ScriptCommandTest, ::testing::ValuesIn(kGoldenCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ScriptPlayerTest : public HeadlessEngineTest {
protected:
    void SetUp() override {
        Load([](engine::Scene& s) {
            s.CreateObject("Probe").AddComponent<InputProbe>();
            engine::GameObject& canvas = s.CreateObject("Canvas");
            engine::GameObject& button = s.CreateObject("Play", &canvas.transform());
            // The rectangle is what makes Play a UI element. Nothing in this scene lays it out, so
            // a click on it fails unless a test adds a resolver that gives it a point.
            button.rect = engine::RectLayout{};
        });
        // Dumps go to the same log as the probe's lines, so a test can see between which frames a
        // dump was made.
        dumpSink = [](engine::Engine& e) { e.log().Info("dump at " + std::to_string(e.time().frameCount())); };
    }
};

TEST_F(ScriptPlayerTest, DumpShowsTheFramesRunSoFar) {
    // A dump takes no frame: the first runs before frame 1 and reads 0, and the two after the
    // first wait both read 1.
    EXPECT_THAT(Play("dump\nwait 1\ndump\ndump\nwait 1\n"),
                ElementsAre("dump at 0", "1: pos(0,0)", "dump at 1", "dump at 1", "2: pos(0,0)", "3: pos(0,0)"));
}

TEST_F(ScriptPlayerTest, FramesStopTheScriptEarly) {
    // The limit of 2 cuts the wait short, so Cancel is never pressed, but the tap's release still
    // comes in frame 2.
    EXPECT_THAT(Play("tap 1 1\nwait 5\nkey Cancel\n", 2), ElementsAre("1: down0 held0 pos(1,1)", "2: up0 pos(1,1)"));
    EXPECT_EQ(player->framesRun(), 2);
}

// A drag's moves are made as its frames come: one over a billion frames starts at once.
TEST_F(ScriptPlayerTest, AVeryLongDragMovesAFrameAtATime) {
    // The distance equals the number of frames, so the pointer moves one unit a frame and frames 2
    // and 3 read x = 1 and 2. Working out all the moves ahead would need a billion entries before
    // frame 1.
    EXPECT_THAT(Play("drag 0 0 1000000000 0 1000000000\n", 3),
                ElementsAre("1: down0 held0 pos(0,0)", "2: held0 pos(1,0)", "3: held0 pos(2,0)"));
}

TEST_F(ScriptPlayerTest, WhereFramesStopTheScriptStillDumpsAndLogs) {
    // Once frame 2 has run, the commands that need no further frame are still carried out. The tap
    // would first show in frame 3, and the last dump stands behind another wait, so neither leaves
    // a line.
    EXPECT_THAT(Play("wait 2\nlog two\ndump\ntap 1 1\nwait 1\ndump\n", 2),
                ElementsAre("1: pos(0,0)", "2: pos(0,0)", "two", "dump at 2"));
}

TEST_F(ScriptPlayerTest, FramesGoOnAfterTheScript) {
    // Without a limit this script would end after frame 2; a larger count adds idle frames.
    EXPECT_THAT(Play("key Cancel\n", 3), ElementsAre("1: pos(0,0) key(Cancel)", "2: pos(0,0)", "3: pos(0,0)"));
}

TEST_F(ScriptPlayerTest, ClickOnAUiRectangleNothingLaysOutIsAnError) {
    Play("click Canvas/Play\n");
    // The assertion stops the test here when there is no error, because the lines below read
    // Errors()[0].
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], HasSubstr("click Canvas/Play: "));
    EXPECT_THAT(Errors()[0], HasSubstr("UI"));
    EXPECT_THAT(Errors()[0], HasSubstr("(test.txt:1)"));
    EXPECT_EQ(player->failures(), 1);
}

TEST_F(ScriptPlayerTest, ClickOnAMissingPathIsAnError) {
    std::vector<std::string> log = Play("wait 1\nclick Canvas/Nothing\n");
    EXPECT_THAT(Errors(), ElementsAre("click Canvas/Nothing: no object has this path in scene 'Test' (test.txt:2)"));
    EXPECT_THAT(log, ::testing::Contains("2: pos(0,0)"));  // the run goes on
}

TEST_F(ScriptPlayerTest, ClickTapsWhereAResolverPlacesTheObject) {
    // A resolver returns a screen point for an object it can place and nullopt for one it cannot.
    // This one knows only Play and puts it at (300,400), which no layout or camera would give.
    engine::ScreenPointResolvers::Global().Add("test", [](engine::Engine&, engine::GameObject& o, std::string&) {
        return o.name() == "Play" ? std::optional<engine::Vec2>(engine::Vec2(300, 400)) : std::nullopt;
    });
    std::vector<std::string> log = Play("click Canvas/Play\n");
    // The registry outlives the test, so a resolver left in it would also answer for the clicks of
    // later tests.
    engine::ScreenPointResolvers::Global().Remove("test");
    EXPECT_THAT(log, ElementsAre("1: down0 held0 pos(300,400)", "2: up0 pos(300,400)", "3: pos(300,400)"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ScriptPlayerTest, ResolverProblemsAreReported) {
    engine::ScreenPointResolvers::Global().Add("test", [](engine::Engine&, engine::GameObject&, std::string& problem) {
        // A resolver that knows the object but cannot offer a point says why here; the text then
        // stands in the error after the command.
        problem = "the button is covered";
        return std::optional<engine::Vec2>();
    });
    Play("click Canvas/Play\n");
    engine::ScreenPointResolvers::Global().Remove("test");
    EXPECT_THAT(Errors(), ElementsAre("click Canvas/Play: the button is covered (test.txt:1)"));
}

TEST_F(ScriptPlayerTest, DragBetweenObjectsPressesAtTheFirstAndLetsGoAtTheSecond) {
    engine::ScreenPointResolvers::Global().Add("test", [](engine::Engine&, engine::GameObject& o, std::string&) {
        if (o.name() == "From") return std::optional<engine::Vec2>(engine::Vec2(100, 200));
        if (o.name() == "To") return std::optional<engine::Vec2>(engine::Vec2(400, 500));
        return std::optional<engine::Vec2>();
    });
    // Both objects must exist before Play, as the paths are looked up while the script runs.
    engine.scene().CreateObject("From");
    engine.scene().CreateObject("To");
    // From (100,200) to (400,500) in 3 moves is 100 a frame on both axes. The press at the first
    // point takes a frame of its own, so the second is reached in frame 4 and let go in frame 5.
    std::vector<std::string> log = Play("drag From To 3\n");
    engine::ScreenPointResolvers::Global().Remove("test");
    EXPECT_THAT(log, ElementsAre("1: down0 held0 pos(100,200)", "2: held0 pos(200,300)", "3: held0 pos(300,400)",
                                 "4: held0 pos(400,500)", "5: up0 pos(400,500)", "6: pos(400,500)"));
    EXPECT_TRUE(Errors().empty()) << Joined(Errors());
}

TEST_F(ScriptPlayerTest, DragBetweenObjectsNamesWhatCannotBeReached) {
    Play("drag Nowhere Canvas/Play 4\ndrag Probe Gone 4\ndrag Canvas/Play Probe 4\n");
    // A failed drag gives one error, even when both ends are bad: the first names Nowhere and
    // leaves out that Canvas/Play cannot be placed either. The third names the end at fault after
    // the command, since the command alone would not tell which it was.
    EXPECT_THAT(Errors(),
                ElementsAre("drag \"Nowhere\" \"Canvas/Play\" 4: no object has the path 'Nowhere' in scene 'Test' "
                            "(test.txt:1)",
                            "drag \"Probe\" \"Gone\" 4: no object has the path 'Gone' in scene 'Test' (test.txt:2)",
                            HasSubstr("drag \"Canvas/Play\" \"Probe\" 4: 'Canvas/Play': the object is a UI element")));
    EXPECT_EQ(player->failures(), 3);
}

TEST_F(ScriptPlayerTest, StickWithoutADriverIsAnError) {
    Play("stick Canvas/Play 0.5 -1\nstick Canvas/Play release\nstick Nowhere 0 0\n");
    // A missing object and an object without a stick give different errors, and a release fails in
    // the same way as a push.
    EXPECT_THAT(Errors(), ElementsAre("stick Canvas/Play: the object has no on-screen stick (test.txt:1)",
                                      "stick Canvas/Play: the object has no on-screen stick (test.txt:2)",
                                      "stick Nowhere: no object has this path in scene 'Test' (test.txt:3)"));
    EXPECT_EQ(player->failures(), 3);
}

TEST_F(ScriptPlayerTest, StickDriversHoldAndRelease) {
    std::vector<std::string> calls;
    // The driver gets a direction to hold, or nullopt to let go, and returns true to say that it
    // handled the object. It writes to a local vector by reference, so it must be removed before
    // this test returns.
    engine::StickDrivers::Global().Add("test", [&](engine::Engine& e, engine::GameObject& o,
                                                   std::optional<engine::Vec2> d, std::string&) {
        calls.push_back(std::to_string(e.time().frameCount()) + " " + o.path() + " " +
                        (d ? Pair(*d) : std::string("release")));
        return true;
    });
    Play("stick Canvas/Play 0.5 -1\nwait 2\nstick Canvas/Play release\n");
    engine::StickDrivers::Global().Remove("test");
    // Before frames 1 and 3 run: the counter still reads the frame before.
    EXPECT_THAT(calls, ElementsAre("0 Canvas/Play (0.5,-1)", "2 Canvas/Play release"));
    EXPECT_TRUE(Errors().empty());
}

// 3D objects are clicked where the main camera sees their world position.
class ClickThroughCameraTest : public HeadlessEngineTest {
protected:
    void SetUp() override {
        Load([](engine::Scene& s) {
            s.CreateObject("Probe").AddComponent<InputProbe>();
            engine::GameObject& cam = s.CreateObject("Camera");
            cam.SetTag("MainCamera");
            cam.AddComponent<engine::Camera>();
            // The camera stays at the origin and looks along +z, so this object is in the middle
            // of the view.
            s.CreateObject("Ahead").transform().SetLocalPosition({0, 0, 10});
            s.CreateObject("Behind").transform().SetLocalPosition({0, 0, -10});
            // At 100 to the side and only 10 ahead it is about 84 degrees off the view axis: in
            // front of the camera, yet outside the picture.
            s.CreateObject("Aside").transform().SetLocalPosition({100, 0, 10});
            engine::GameObject& off = s.CreateObject("Switched Off");
            // The same place as Ahead, so being inactive is the only reason a click on it can
            // fail.
            off.transform().SetLocalPosition({0, 0, 10});
            off.SetActive(false);
        });
    }
};

TEST_F(ClickThroughCameraTest, TapsAtTheProjectedPoint) {
    std::vector<std::string> log = Play("click Ahead\n");
    // An object on the view axis lands in the middle of the screen, here (540,960).
    EXPECT_THAT(log, ElementsAre("1: down0 held0 pos(540,960)", "2: up0 pos(540,960)", "3: pos(540,960)"));
    EXPECT_TRUE(Errors().empty()) << Joined(Errors());
}

TEST_F(ClickThroughCameraTest, FollowsTheScreenSize) {
    // The size is set before Play, so the projection uses it: the middle of 800 by 600 is
    // (400,300).
    engine::Screen::Of(engine)->SetSize(800, 600);
    EXPECT_THAT(Play("click Ahead\n"), ::testing::Contains("1: down0 held0 pos(400,300)"));
}

TEST_F(ClickThroughCameraTest, PointsItCannotReachAreErrors) {
    Play("click Behind\nclick Aside\nclick Switched Off\nclick Camera\n");
    // Aside is matched only up to the bracket, which keeps the projected coordinates out of the
    // test.
    EXPECT_THAT(Errors(), ElementsAre("click Behind: the object is behind the main camera (test.txt:1)",
                                      HasSubstr("click Aside: the object is off the screen, at ("),
                                      "click Switched Off: the object is not active (test.txt:3)",
                                      "click Camera: the object is the main camera itself (test.txt:4)"));
}

TEST_F(ClickThroughCameraTest, AClickOnAnObjectWithAColliderMustReachThatCollider) {
    engine::GameObject& coin = engine.scene().CreateObject("Coin");
    coin.transform().SetLocalPosition({0, 0, 10});
    coin.AddComponent<engine::BoxCollider>();
    engine::GameObject& wall = engine.scene().CreateObject("Wall");
    wall.transform().SetLocalPosition({0, 0, 5});
    // Half as far away as the coin and 4 by 4 wide, the wall covers the middle of the view, so a
    // ray towards the coin meets it first.
    wall.AddComponent<engine::BoxCollider>().size = {4, 4, 0.5f};
    Play("click Coin\ntap Coin\ndrag Coin Ahead 2\ndrag Ahead Coin 2\n");
    // Both ends of a drag are checked. Ahead is behind the wall too but has no collider to reach,
    // so the errors blame only the coin.
    EXPECT_THAT(Errors(),
                ElementsAre("click Coin: a tap at (540.0, 960.0) lands on 'Wall' first (test.txt:1)",
                            "tap Coin: a tap at (540.0, 960.0) lands on 'Wall' first (test.txt:2)",
                            "drag \"Coin\" \"Ahead\" 2: 'Coin': a tap at (540.0, 960.0) lands on 'Wall' first (test.txt:3)",
                            "drag \"Ahead\" \"Coin\" 2: 'Coin': a tap at (540.0, 960.0) lands on 'Wall' first (test.txt:4)"));
    wall.SetActive(false);
    // The four errors above would otherwise still be in the capture and fail the check for none
    // below.
    engine.log().ClearCaptured();
    player.reset();  // a player leaving unhooks the input source
    std::vector<std::string> log = Play("click Coin\n");
    EXPECT_TRUE(Errors().empty()) << Joined(Errors());
    // No frame number is given, because the engine has already run frames for the first script.
    EXPECT_THAT(log, ::testing::Contains(HasSubstr("down0 held0 pos(540,960)")));
}

TEST_F(ClickThroughCameraTest, ClickReadsThePositionBeforeItsFrame) {
    // Moved during frame 1: the click in frame 2 sees the new place.
    engine::GameObject* ahead = engine.scene().FindByPath("Ahead");
    struct Mover : engine::Component {
        engine::GameObject* target;
        void OnFrame() override {
            // Moves the object 2 to the side at depth 20, still in view but off the middle. A
            // point worked out before frame 1 would remain (540,960).
            if (engine().time().frameCount() == 1) target->transform().SetLocalPosition({-2, 0, 20});
        }
    };
    engine.scene().CreateObject("Mover").AddComponent<Mover>().target = ahead;
    std::vector<std::string> log = Play("wait 1\nclick Ahead\n");
    // Guards log[1] below, which would read past the end of a shorter log.
    ASSERT_GE(log.size(), 2u);
    EXPECT_THAT(log[1], ::testing::StartsWith("2: down0 held0 pos("));
    EXPECT_THAT(log[1], ::testing::Not(HasSubstr("pos(540,960)")));
}

// Asks the game to quit in frame 2.
class Quitter : public engine::Component {
public:
    void OnFrame() override {
        if (engine().time().frameCount() == 2) engine().Quit();
    }
};

TEST_F(ScriptPlayerTest, QuitEndsTheRun) {
    engine.scene().CreateObject("Quitter").AddComponent<Quitter>();
    Play("wait 10\n");
    // Frame 2, in which Quit is called, still counts as run; the other eight frames of the wait
    // are dropped.
    EXPECT_EQ(player->framesRun(), 2);
}

}  // namespace
}  // namespace app::test
