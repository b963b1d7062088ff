/*
 * Feeds command lines to the parser and checks the result without opening a window. Accepted lines
 * are judged by the options they fill in, refused ones by an exit code of 2 and a message that
 * names the option at fault, and the help text by an exit code of 0. A small helper supplies the
 * program name, so the tests list just the arguments.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "app/command_line.hpp"

namespace app {
namespace {

using ::testing::HasSubstr;

// Takes the arguments by value because it puts the program name in front, in the place of argv[0],
// before passing them on.
CommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "sprout");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(DesktopOptionsTest, ScreenshotRunsTakeFramesTimeAndScript) {
    CommandLine cl =
        Parse({"--screenshot", "shot.png", "--frames", "30", "--dt", "0.02", "--input", "s.txt", "--scene", "Demo"});
    // The options are read only from an accepted line; a refused one stops the test here and shows
    // the parser's message.
    ASSERT_FALSE(cl.exitCode) << cl.message;
    const Options& o = cl.options;
    // A screenshot is an option of the window mode and not a mode of its own.
    EXPECT_EQ(o.mode, Options::Mode::Desktop);
    EXPECT_EQ(o.screenshot, std::filesystem::path("shot.png"));
    EXPECT_EQ(o.frames, 30);
    EXPECT_TRUE(o.dtGiven);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_EQ(o.input, std::filesystem::path("s.txt"));
    EXPECT_FALSE(o.noDraw);
    EXPECT_FALSE(o.frameStats);
}

TEST(DesktopOptionsTest, FrameStatsWithAndWithoutDrawing) {
    CommandLine cl = Parse({"--frame-stats", "--no-draw", "--frames", "600"});
    ASSERT_FALSE(cl.exitCode) << cl.message;
    EXPECT_TRUE(cl.options.frameStats);
    EXPECT_TRUE(cl.options.noDraw);
    // dtGiven tells a step that was typed from the default, which the value of dt alone could not
    // do.
    EXPECT_FALSE(cl.options.dtGiven);
}

TEST(DesktopOptionsTest, MisplacedWindowOptionsAreUsageErrors) {
    struct Case {
        std::vector<const char*> args;
        const char* says;
    };
    // The cases cover an option without the mode it needs, two options that exclude each other,
    // and values that are empty, not a number or out of range. "--frames 0" is a valid number, and
    // is refused because a screenshot needs a frame to show.
    const Case cases[] = {
        {{"--frames", "3"}, "--frames works only with --headless, --screenshot or --frame-stats"},
        {{"--dt", "0.1"}, "--dt works only with --headless, --screenshot or --frame-stats"},
        {{"--screenshot", "a.png", "--dump", "d.jsonl"}, "--dump works only with --headless"},
        {{"--no-draw"}, "--no-draw works only with --frame-stats"},
        {{"--frame-stats", "--no-draw", "--screenshot", "a.png"}, "--no-draw and --screenshot cannot be combined"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot works only in the window"},
        {{"--check", "--frame-stats"}, "--frame-stats works only in the window"},
        {{"--headless", "--no-draw"}, "--no-draw works only in the window"},
        {{"--screenshot", ""}, "--screenshot: expected a path"},
        {{"--screenshot", "a.png", "--frames", "x"}, "--frames: expected a whole number"},
        {{"--screenshot", "a.png", "--frames", "0"}, "--screenshot needs at least one frame"},
    };
    for (const Case& c : cases) {
        CommandLine cl = Parse(c.args);
        std::string shown = ::testing::PrintToString(c.args);
        // The arguments are printed with each failure, since the cases share these two lines.
        EXPECT_EQ(cl.exitCode, 2) << shown;
        EXPECT_THAT(cl.message, HasSubstr(c.says)) << shown;
    }
}

TEST(DesktopOptionsTest, HelpNamesTheWindowOptions) {
    CommandLine cl = Parse({"--help"});
    EXPECT_EQ(cl.exitCode, 0);
    // The file placeholder is part of the text looked for, so the help must also show that
    // --screenshot takes a value.
    for (const char* option : {"--screenshot FILE", "--frame-stats", "--no-draw"})
        EXPECT_THAT(cl.message, HasSubstr(option));
}

}  // namespace
}  // namespace app
