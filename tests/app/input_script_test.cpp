// Reading input scripts and placing their commands on frames.

#include <gmock/gmock.h>

#include "app/input_script.hpp"

namespace app {
namespace {

using ::testing::ElementsAre;

// Checks input scripts in two stages: ParseInputScript turns text into commands with line numbers,
// or into error messages, and ScheduleScript puts those commands on frames and finds the last
// frame the script reaches. Errors, Parse and Timeline wrap these calls, each starting from empty
// outputs and failing the test when the call does not succeed or fail as its caller expects.
// Describe writes a command back as script text, which serves round trips in the parse tests and
// readable timelines in the schedule tests.
std::vector<std::string> Errors(std::string_view text) {
    InputScript script;
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseInputScript(text, "input.txt", script, errors));
    return errors;
}

// An ASSERT does not compile in a function that returns a value, so a refused script is recorded
// as a failure and whatever was filled in is still returned.
InputScript Parse(std::string_view text) {
    InputScript script;
    std::vector<std::string> errors;
    EXPECT_TRUE(ParseInputScript(text, "input.txt", script, errors)) << ::testing::PrintToString(errors);
    return script;
}

// Each command form reads back as written (normalised).
TEST(InputScriptParse, EveryCommandForm) {
    // Each entry is spelled exactly as Describe prints it. Units survive the trip: "wait 3" stays
    // in frames and "wait 1.5s" in seconds, because the frame length is not known until
    // scheduling.
    const char* forms[] = {
        "wait 3", "wait 1.5s", "wait 0s", "at 7", "down 10 20", "move -5 2.5", "up", "tap 1 2",
        "click Canvas/Panel/Coin 1", "tap Canvas/Panel/Coin 1", "drag 0 0 100 50 4", "touch down 0 10 20", "touch move 2 11 21",
        "touch up 2", "right", "scroll -3", "key Cancel", "tilt 0 -1 0.25", "stick Canvas/Stick 0.5 -1",
        "stick Canvas/Stick release", "network on", "network off", "dump", "log player starts",
    };
    for (const char* form : forms) {
        InputScript s = Parse(form);
        // Must be an ASSERT: the next lines index commands[0], which an empty list does not have.
        ASSERT_EQ(s.commands.size(), 1u) << form;
        EXPECT_EQ(s.commands[0].Describe(), form);
        EXPECT_EQ(s.commands[0].line, 1);
    }
}

TEST(InputScriptParse, PathsKeepSpacesAndMayBeQuoted) {
    EXPECT_EQ(Parse("click   Canvas/Coin 1  ").commands[0].text, "Canvas/Coin 1");
    // The quotes matter here, since an unquoted " #1" would start a comment. The second # lies
    // outside them and does start one.
    EXPECT_EQ(Parse("click \"Canvas/Coin #1\" # the first coin").commands[0].text, "Canvas/Coin #1");
    // An unquoted path before numbers may hold spaces too: the last two words are the deflection,
    // and what stands before them is the path.
    InputScript stick = Parse("stick Canvas/Left Stick -0.5 0.25");
    EXPECT_EQ(stick.commands[0].text, "Canvas/Left Stick");
    EXPECT_EQ(stick.commands[0].a, engine::Vec2(-0.5f, 0.25f));
    EXPECT_EQ(Parse("stick Big release\n").commands[0].kind, ScriptCommand::Kind::StickRelease);
}

// The same word also drags between points, so the arguments decide which form is meant. Without a
// frame count the drag takes 10 frames, and quotes make even "7" and "8" paths rather than
// numbers.
TEST(InputScriptParse, DragBetweenObjectsTakesTwoPathsAndMaybeFrames) {
    struct Case {
        const char* line;
        const char* from;
        const char* to;
        std::int64_t frames;
    };
    const Case cases[] = {
        {"drag Canvas/Apple Canvas/Basket", "Canvas/Apple", "Canvas/Basket", 10},
        {"drag Canvas/Apple Canvas/Basket 4", "Canvas/Apple", "Canvas/Basket", 4},
        {"drag \"Canvas/Level 1/Apple\" \"Canvas/Level 1/Red basket\" 6", "Canvas/Level 1/Apple",
         "Canvas/Level 1/Red basket", 6},
        {"drag \"A #1\"   B # a comment", "A #1", "B", 10},
        {"drag \"7\" \"8\"", "7", "8", 10},
    };
    for (const Case& c : cases) {
        InputScript s = Parse(c.line);
        ASSERT_EQ(s.commands.size(), 1u) << c.line;
        const ScriptCommand& cmd = s.commands[0];
        EXPECT_EQ(cmd.kind, ScriptCommand::Kind::DragPath) << c.line;
        EXPECT_EQ(cmd.text, c.from) << c.line;
        EXPECT_EQ(cmd.target, c.to) << c.line;
        EXPECT_EQ(cmd.frames, c.frames) << c.line;
    }
    // Describe quotes both paths, even C, which was written bare, so this form does not always
    // read back as it was typed.
    EXPECT_EQ(Parse("drag \"A B\" C 3").commands[0].Describe(), "drag \"A B\" \"C\" 3");
}

TEST(InputScriptParse, CommentsAndLineNumbers) {
    InputScript s = Parse("# start\n\ntap 1 1 # first\n\r\n  wait 2\t\r\nlog a#b\n");
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].line, 3);
    EXPECT_EQ(s.commands[1].line, 5);
    EXPECT_EQ(s.commands[2].text, "a#b");
}

// One refused line and its complete message. The text is compared for equality, so a change of
// wording in the parser has to be made here as well.
struct BadLine {
    const char* line;
    const char* error;
};

TEST(InputScriptParse, BadLinesSayWhereAndWhat) {
    const BadLine cases[] = {
        {"jump", "input.txt:1: unknown command 'jump'"},
        {"wait", "input.txt:1: wait: expected 'wait N' or 'wait Ts', got 0 arguments"},
        {"wait 1.5", "input.txt:1: wait: '1.5' is not a whole number of frames (write 1.5s for seconds)"},
        {"wait -2", "input.txt:1: wait: expected a whole number of frames from 0 to 1000000000, got '-2'"},
        {"wait xs", "input.txt:1: wait: 'xs' is not a number of seconds"},
        {"wait -1s", "input.txt:1: wait: -1s is negative"},
        {"wait 1 2", "input.txt:1: wait: expected 'wait N' or 'wait Ts', got 2 arguments"},
        {"at -1", "input.txt:1: at: expected a whole number of frames from 0 to 1000000000, got '-1'"},
        {"tap 10", "input.txt:1: tap: expected 'tap X Y', got 1 argument"},
        {"down 10 y", "input.txt:1: down: 'y' is not a number"},
        {"move nan 1", "input.txt:1: move: 'nan' is not a finite number"},
        // Meant as numbers, not as the path of an object called "inf 5".
        {"tap inf 5", "input.txt:1: tap: 'inf' is not a finite number"},
        {"tap 1e999 5", "input.txt:1: tap: '1e999' is not a finite number"},
        // Numbers become floats, which would make these infinite or 0.
        {"tap 1e300 4", "input.txt:1: tap: '1e300' is out of range (a number from -3.4e38 to 3.4e38, and 0 or at "
                        "least 1.2e-38 in size)"},
        {"drag 0 0 -1e39 1 3", "input.txt:1: drag: '-1e39' is out of range (a number from -3.4e38 to 3.4e38, and 0 or "
                               "at least 1.2e-38 in size)"},
        {"tilt 0 1e-300 0", "input.txt:1: tilt: '1e-300' is out of range (a number from -3.4e38 to 3.4e38, and 0 or at "
                            "least 1.2e-38 in size)"},
        {"touch move 1 5 3.5e38", "input.txt:1: touch: '3.5e38' is out of range (a number from -3.4e38 to 3.4e38, and "
                                  "0 or at least 1.2e-38 in size)"},
        {"scroll 1e-45", "input.txt:1: scroll: '1e-45' is out of range (a number from -3.4e38 to 3.4e38, and 0 or at "
                         "least 1.2e-38 in size)"},
        {"up 1", "input.txt:1: up: expected 'up', got 1 argument"},
        {"click", "input.txt:1: click: missing the object's path"},
        {"click \"A/B", "input.txt:1: click: unbalanced quote in path"},
        {"drag 0 0 10 10", "input.txt:1: drag: expected 'drag X1 Y1 X2 Y2 N', got 4 arguments"},
        {"drag 0 0 10 10 0", "input.txt:1: drag: expected a whole number of frames from 1 to 1000000000, got '0'"},
        {"drag A", "input.txt:1: drag: expected 'drag X1 Y1 X2 Y2 N' or 'drag PATH PATH [N]' (a path with spaces in "
                   "double quotes), got 1 argument"},
        {"drag Canvas/Level 1/Apple Canvas/Basket",
         "input.txt:1: drag: expected 'drag X1 Y1 X2 Y2 N' or 'drag PATH PATH [N]' (a path with spaces in double "
         "quotes), got 3 arguments"},
        {"drag \"A B C", "input.txt:1: drag: unbalanced quote in path"},
        {"drag \"A\"B C", "input.txt:1: drag: a quoted path must be followed by a space"},
        {"drag A B 0", "input.txt:1: drag: expected a whole number of frames from 1 to 1000000000, got '0'"},
        {"drag \"\" B", "input.txt:1: drag: missing the object's path"},
        {"touch press 0 1 1", "input.txt:1: touch: 'press' is not down, move or up"},
        {"touch up 0 1 1", "input.txt:1: touch: expected 'touch up ID', got 4 arguments"},
        {"touch down 0 1", "input.txt:1: touch: expected 'touch down ID X Y', got 3 arguments"},
        {"touch down -1 1 1", "input.txt:1: touch: '-1' is not a touch id (0..1000)"},
        {"scroll", "input.txt:1: scroll: expected 'scroll DY', got 0 arguments"},
        {"key", "input.txt:1: key: expected 'key NAME', got 0 arguments"},
        {"tilt 0 1", "input.txt:1: tilt: expected 'tilt X Y Z', got 2 arguments"},
        {"stick S 2 0", "input.txt:1: stick: deflection 2 0 is outside -1..1"},
        {"stick S", "input.txt:1: stick: expected 'stick PATH X Y' or 'stick PATH release', got 1 argument"},
        {"stick 0.5 0.5", "input.txt:1: stick: expected 'stick PATH X Y' or 'stick PATH release', got 2 arguments"},
        {"stick \"\" 0.5 0.5", "input.txt:1: stick: missing the object's path"},
        {"network maybe", "input.txt:1: network: 'maybe' is not on or off"},
        {"dump now", "input.txt:1: dump: expected 'dump', got 1 argument"},
    };
    // ElementsAre with one element also requires that a bad line gives exactly one error, with no
    // follow-up messages.
    for (const BadLine& c : cases) EXPECT_THAT(Errors(c.line), ElementsAre(c.error)) << c.line;
    // The length is passed because a string_view made from the bare literal would end at the NUL
    // byte. The 11 bytes are 3 for "up" and its newline, 5 for "tap 1", the NUL, a space and the
    // 2.
    EXPECT_THAT(Errors(std::string_view("up\ntap 1\0 2", 11)), ElementsAre("input.txt:2: the line holds a NUL byte"));
}

TEST(InputScriptParse, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
    // A hex escape in a literal takes in every hex digit that follows, so the word after \xBF must
    // not begin with a to f; "wait" ends the escape at its w.
    InputScript s = Parse("\xEF\xBB\xBFwait 2\nkey Cancel\n");
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].Describe(), "wait 2");
    EXPECT_THAT(Errors("wait 1\n\xEF\xBB\xBFwait 2\n"), ElementsAre("input.txt:2: unknown command '\xEF\xBB\xBFwait'"));
}

// Parsing goes on after a bad line, and the errors come out in script order, so one run shows all
// of them.
TEST(InputScriptParse, EveryBadLineIsReported) {
    EXPECT_THAT(Errors("tap 1 1\njump\nwait 2\nfly away\n"),
                ElementsAre("input.txt:2: unknown command 'jump'", "input.txt:4: unknown command 'fly'"));
}

// Returns each scheduled command as "frame command". Waits and at lines move the script's position
// and do not appear themselves. The last frame is handed out just when the caller passes a pointer
// for it.
std::vector<std::string> Timeline(std::string_view text, double dt, std::int64_t* last = nullptr) {
    ScriptTimeline t;
    std::vector<std::string> errors;
    EXPECT_TRUE(ScheduleScript(Parse(text), dt, t, errors)) << ::testing::PrintToString(errors);
    std::vector<std::string> out;
    for (const TimedCommand& c : t.commands) out.push_back(std::to_string(c.frame) + " " + c.command.Describe());
    if (last) *last = t.lastFrame;
    return out;
}

TEST(InputScriptSchedule, CommandsLandOnFrames) {
    std::int64_t last = 0;
    // A command lands on the frame after the script's position. From 0, key is on frame 1; wait 2
    // puts tap on 3; at 10 puts dump on 11; 1.5 s at 0.5 s a frame is 3 more, so the position is
    // 13 and up is on 14.
    EXPECT_THAT(Timeline("key Cancel\nwait 2\ntap 1 1\nat 10\ndump\nwait 1.5s\nup\n", 0.5, &last),
                ElementsAre("1 key Cancel", "3 tap 1 1", "11 dump", "14 up"));
    EXPECT_EQ(last, 14);
}

struct LastFrameCase {
    const char* script;
    std::int64_t last;
};

// Some commands reach past the frame they start on: a tap needs 2 frames, and a drag of N frames
// ends at N + 2, so 4 gives 6 and the default 10 gives 12. A dump or log alone adds nothing. A
// drag does not hold up the script: the wait after it counts from 0, and the result is the larger
// of 6 and 9, not their sum.
TEST(InputScriptSchedule, LastFrameCoversWhatCommandsReach) {
    const LastFrameCase cases[] = {
        {"", 0},        {"wait 10", 10},       {"dump", 0},    {"log x", 0},     {"key Cancel", 1},
        {"tap 1 1", 2}, {"right", 2},          {"click A", 2}, {"drag 0 0 1 1 4", 6}, {"drag A B 4", 6}, {"drag A B", 12}, {"at 5", 5},
        {"at 5\nup", 6}, {"drag 0 0 1 1 4\nwait 9", 9},
    };
    for (const LastFrameCase& c : cases) {
        // Starts at -1 so that a value never written cannot pass for the expected 0.
        std::int64_t last = -1;
        Timeline(c.script, 0.02, &last);
        EXPECT_EQ(last, c.last) << c.script;
    }
}

// More frames than a run can count is an error, not a shorter wait.
TEST(InputScriptSchedule, AWaitBeyondTheLastFrameIsAnError) {
    ScriptTimeline t;
    std::vector<std::string> errors;
    // At 0.02 s a frame, the limit of 1000000000 frames is 2e7 s. The third wait reaches it
    // exactly and is accepted; 2.1e7 s would be 1050000000 frames. Both refused waits are
    // reported, not just the first.
    EXPECT_FALSE(ScheduleScript(Parse("wait 1e39s\nwait 2.1e7s\nwait 2e7s\n"), 0.02, t, errors));
    EXPECT_THAT(errors, ElementsAre("input.txt:1: wait 1e+39s: more than 1000000000 frames of 0.02 s",
                                    "input.txt:2: wait 2.1e+07s: more than 1000000000 frames of 0.02 s"));
}

TEST(InputScriptSchedule, AtBackwardsIsAnError) {
    ScriptTimeline t;
    std::vector<std::string> errors;
    // at names an absolute frame, and the wait has already moved the position to 5, so frame 3
    // cannot be reached any more.
    EXPECT_FALSE(ScheduleScript(Parse("wait 5\nat 3\n"), 0.02, t, errors));
    EXPECT_THAT(errors, ElementsAre("input.txt:2: at 3: the script is already past it, at frame 5"));
}

// A part of a frame counts as a whole one: 0.05 s at 0.02 is 2.5 frames and becomes 3, and 0.001 s
// becomes 1, while 0 stays 0.
TEST(InputScriptSchedule, SecondsBecomeWholeFrames) {
    struct Case {
        double seconds, dt;
        std::int64_t frames;
    };
    // The float frame times test rounding noise. 0.02 as a float is slightly under 0.02, so 1 s
    // comes to a little over 50 frames, and plain rounding up would give 51. 1/60 as a float is
    // slightly over, so 100 s comes to just under 6000, and cutting off the fraction would give
    // 5999.
    const Case cases[] = {
        {1.5, 1.0 / 60, 90}, {1.5, static_cast<float>(1.0 / 60), 90}, {1, 0.02, 50},
        {1, static_cast<float>(0.02), 50}, {0.05, 0.02, 3}, {0.001, 0.02, 1}, {0, 0.02, 0},
        {100, static_cast<float>(1.0 / 60), 6000},
    };
    for (const Case& c : cases) EXPECT_EQ(FramesFor(c.seconds, c.dt), c.frames) << c.seconds << " s at " << c.dt;
}

}  // namespace
}  // namespace app
