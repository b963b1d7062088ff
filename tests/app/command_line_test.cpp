// Reading the command line: modes, values, and usage errors.

#include <gmock/gmock.h>

#include <initializer_list>

#include "app/command_line.hpp"

namespace app {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Feeds argument lists to ParseCommandLine and checks what comes back: the options when parsing
// succeeds, or the exit code and message when the program should stop. The tests take a false
// exitCode as success, 0 as help shown, and 2 as a usage error. The helper puts a program name in
// front, as argv has in main, so a test lists just what a user would type.
// BadOptionsAreUsageErrors builds its argv itself, because its rows hold vectors and the helper
// takes an initializer_list.
CommandLine Parse(std::initializer_list<const char*> args) {
    std::vector<const char*> argv{"sprout"};
    argv.insert(argv.end(), args.begin(), args.end());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLineTest, Defaults) {
    CommandLine cl = Parse({"--headless"});
    // Stops here on a refused command line, printing the parser's message, since the options
    // checked below would mean nothing.
    ASSERT_FALSE(cl.exitCode) << cl.message;
    const Options& o = cl.options;
    EXPECT_EQ(o.mode, Options::Mode::Headless);
    EXPECT_FALSE(o.scene);
    EXPECT_FALSE(o.frames);
    EXPECT_FLOAT_EQ(o.dt, 1.0f / 60.0f);
    EXPECT_EQ(o.seed, 0u);
    EXPECT_EQ(o.screenWidth, 1080);
    EXPECT_EQ(o.screenHeight, 1920);
    EXPECT_FALSE(o.settings || o.dataDir || o.input || o.dump || o.content);
    EXPECT_FALSE(o.online);
    EXPECT_FALSE(o.ar);
    // With the program name as the sole argument the mode is Desktop, so a window is what a user
    // gets without asking for a mode.
    EXPECT_EQ(Parse({}).options.mode, Options::Mode::Desktop);
    EXPECT_EQ(Parse({"--check"}).options.mode, Options::Mode::Check);
}

// The values differ from those in Defaults, so an option that was read but not stored would show.
// The screen is the default with its sides exchanged, which also catches width and height being
// mixed up.
TEST(CommandLineTest, EveryHeadlessOption) {
    CommandLine cl = Parse({"--headless", "--scene", "Garden", "--frames", "120", "--dt", "0.02", "--seed", "42",
                            "--screen", "1920x1080", "--settings", "s.json", "--data-dir", "data", "--input",
                            "play.txt", "--dump", "out.jsonl", "--content", "content", "--online", "--ar"});
    ASSERT_FALSE(cl.exitCode) << cl.message;
    const Options& o = cl.options;
    EXPECT_EQ(o.scene, "Garden");
    EXPECT_EQ(o.frames, 120);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.screenWidth, 1920);
    EXPECT_EQ(o.screenHeight, 1080);
    EXPECT_EQ(o.settings, "s.json");
    EXPECT_EQ(o.dataDir, "data");
    EXPECT_EQ(o.input, "play.txt");
    EXPECT_EQ(o.dump, "out.jsonl");
    EXPECT_EQ(o.content, "content");
    EXPECT_TRUE(o.online);
    EXPECT_TRUE(o.ar);
    // Unlike --frames and --input, which are refused without --headless, --ar is accepted in
    // desktop mode.
    EXPECT_TRUE(Parse({"--ar"}).options.ar) << "the window too";
    EXPECT_EQ(Parse({"--headless", "--analytics-url", "https://127.0.0.1:9/e"}).options.analyticsUrl,
              "https://127.0.0.1:9/e");
    // Covers the --name=value spelling with two edge values: 0 is a valid frame count, and
    // 4294967295 is the largest seed, one below the value refused in the table of bad options.
    EXPECT_EQ(Parse({"--headless", "--frames=0", "--seed=4294967295"}).options.frames, 0);
}

TEST(CommandLineTest, HelpExitsZeroWithTheOptions) {
    CommandLine cl = Parse({"--help"});
    EXPECT_EQ(cl.exitCode, 0);
    for (const char* opt : {"--headless", "--check", "--scene", "--frames", "--dt", "--seed", "--screen", "--settings",
                            "--data-dir", "--input", "--dump", "--content", "--online", "--ar"})
        EXPECT_THAT(cl.message, HasSubstr(opt));
}

// One refused command line: args leaves out the program name, and says is a fragment that the
// error message must contain, not the whole message.
struct BadArgs {
    std::vector<const char*> args;
    const char* says;
};

TEST(CommandLineTest, BadOptionsAreUsageErrors) {
    // Rows come in groups: malformed values, missing values, unknown words, then options that do
    // not go together. 1e-300 and 1e-7 are above 0 yet still refused, because the least frame time
    // is 0.000001.
    const BadArgs cases[] = {
        {{"--headless", "--frames", "-1"}, "--frames: expected a whole number of frames"},
        {{"--headless", "--frames", "ten"}, "got 'ten'"},
        {{"--headless", "--frames", "1.5"}, "--frames"},
        {{"--headless", "--dt", "0"}, "--dt: expected a frame time in seconds above 0"},
        {{"--headless", "--dt", "inf"}, "--dt"},
        {{"--headless", "--dt", "abc"}, "got 'abc'"},
        {{"--headless", "--dt", "1e-300"}, "--dt: expected a frame time in seconds above 0 (at least 0.000001)"},
        {{"--headless", "--dt", "1e-7"}, "got '1e-7'"},
        {{"--headless", "--seed", "-3"}, "--seed: expected a whole number from 0 to 4294967295"},
        {{"--headless", "--seed", "4294967296"}, "--seed"},
        {{"--headless", "--screen", "1080"}, "--screen: expected WIDTHxHEIGHT"},
        {{"--headless", "--screen", "0x100"}, "--screen"},
        {{"--headless", "--screen", "100x100000"}, "--screen"},
        {{"--headless", "--scene", ""}, "--scene: expected a scene name"},
        {{"--headless", "--dump", ""}, "--dump: expected a path"},
        {{"--headless", "--scene"}, "--scene"},
        {{"--headless", "--bogus"}, "--bogus"},
        {{"--headless", "stray"}, "stray"},
        {{"--headless", "--check"}, "--headless and --check cannot be combined"},
        {{"--check", "--scene", "A"}, "--check takes only --content, not --scene"},
        {{"--check", "--online"}, "--check takes only --content, not --online"},
        {{"--check", "--ar"}, "--check takes only --content, not --ar"},
        {{"--headless", "--analytics-url", "ftp://host/x"}, "--analytics-url: expected an http:// or https:// address"},
        {{"--check", "--analytics-url", "http://127.0.0.1:1/"}, "--check takes only --content, not --analytics-url"},
        {{"--frames", "3"}, "--frames works only with --headless"},
        {{"--input", "a.txt"}, "--input works only with --headless"},
    };
    for (const BadArgs& c : cases) {
        std::vector<const char*> argv{"sprout"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        CommandLine cl = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        // The arguments are printed with each failure, since the checks let the loop go on and the
        // row could not be told otherwise.
        std::string shown = ::testing::PrintToString(c.args);
        EXPECT_EQ(cl.exitCode, 2) << shown;
        EXPECT_THAT(cl.message, StartsWith("error: ")) << shown;
        EXPECT_THAT(cl.message, HasSubstr(c.says)) << shown;
        EXPECT_THAT(cl.message, HasSubstr("sprout --help")) << shown;
    }
}

}  // namespace
}  // namespace app
