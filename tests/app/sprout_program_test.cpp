// The sprout program itself, run as a user would, on fixture content.

#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/sprout_process.hpp"

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Starts the built sprout binary as a separate process and judges it by what a caller can see:
// exit code, standard output, standard error and the dump files it writes. The fixture gives each
// test a temporary folder, which holds dumps, scripts and altered copies of the fixture content
// and is removed afterwards. Most tests pass arguments to one helper and compare the returned
// outcome. The expected codes differ by kind: 2 for options or scripts refused before the run, 1
// for broken content or a failure during the run, 0 for success.
const fs::path kFixtures = fs::path(SPROUT_TEST_DIR) / "fixtures" / "headless";

using sprout_test::Outcome;

std::string Read(const fs::path& file) { return sprout_test::ReadFile(file); }
std::vector<std::string> Lines(const std::string& text) { return sprout_test::SplitLines(text); }

class SproutProgramTest : public ::testing::Test {
protected:
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and afterwards the
    // string holds the real folder name. Throwing here keeps a test from running without its
    // folder.
    SproutProgramTest() {
        std::string pattern = ::testing::TempDir() + "sprout-program-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
    }
    // The error_code overload is used because a destructor must not throw; a folder that cannot be
    // removed is left behind without failing the test.
    ~SproutProgramTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Runs sprout with `args` in working folder `cwd`, stdout and stderr kept apart.
    Outcome Sprout(std::vector<std::string> args, const fs::path& cwd = {}) {
        return sprout_test::RunProgram(SPROUT_BINARY, std::move(args), dir, cwd);
    }

    std::string Content() const { return (kFixtures / "content").string(); }
    std::string Fixture(const char* name) const { return (kFixtures / name).string(); }

    fs::path dir;
};

TEST_F(SproutProgramTest, HelpListsTheOptions) {
    Outcome r = Sprout({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_THAT(r.out, HasSubstr("--headless"));
    EXPECT_THAT(r.out, HasSubstr("--input FILE"));
    EXPECT_EQ(r.err, "");
}

TEST_F(SproutProgramTest, WithoutHeadlessItPointsToTheHeadlessRun) {
    Outcome r = Sprout({});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(Lines(r.err).size(), 1u);
    EXPECT_THAT(r.err, HasSubstr("no desktop window"));
    EXPECT_THAT(r.err, HasSubstr("sprout --headless"));
}

TEST_F(SproutProgramTest, BadOptionsExitTwo) {
    Outcome r = Sprout({"--headless", "--dt", "-1", "--content", Content()});
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("error: --dt"));
    EXPECT_EQ(r.out, "");
    // A content folder or an input script that does not exist counts as a bad option, hence 2 and
    // not 1.
    EXPECT_EQ(Sprout({"--headless", "--content", (dir / "nowhere").string()}).code, 2);
    EXPECT_EQ(Sprout({"--headless", "--content", Content(), "--input", (dir / "none.txt").string()}).code, 2);
    // The parent folders of the dump are missing and are not created for it, so the option is
    // refused.
    Outcome dump = Sprout({"--headless", "--content", Content(), "--dump", (dir / "no" / "such" / "d.jsonl").string()});
    EXPECT_EQ(dump.code, 2);
    EXPECT_THAT(dump.err, HasSubstr("--dump"));
}

TEST_F(SproutProgramTest, PlaysAScriptAndDumps) {
    fs::path dump = dir / "state.jsonl";
    Outcome r = Sprout({"--headless", "--content", Content(), "--input", Fixture("play.txt"), "--dump", dump.string()}, dir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // ElementsAre fixes both the order and the number of lines, so an extra log line fails the
    // test too.
    EXPECT_THAT(Lines(r.out), ElementsAre("starting", "two frames later", "done"));

    std::vector<std::string> lines = Lines(Read(dump));
    ASSERT_EQ(lines.size(), 2u);
    auto first = nlohmann::json::parse(lines[0]);
    auto last = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(first["frame"], 2);  // after "wait 2"
    EXPECT_EQ(first["scene"], "Start");
    EXPECT_EQ(last["frame"], 63);  // 2 + one second at 1/60, then one more frame
    // 63 frames of 1/60 second make 1.05 seconds. Comparing the dumped text and not the number
    // also checks that no rounding noise is written.
    EXPECT_EQ(last["time"].dump(), "1.05");
    std::vector<std::string> paths;
    // The expected order puts a parent before its children, and inactive objects such as
    // "Board/Hidden" are listed as well.
    for (const auto& o : first["objects"]) paths.push_back(o["path"]);
    EXPECT_THAT(paths, ElementsAre("Board", "Board/Piece", "Board/Hidden", "Canvas", "Canvas/Play"));
    // This compares the raw text up to the objects, because parsing into nlohmann::json sorts the
    // keys and would hide their written order. The time is 2/60 of a second, written as 0.0333333.
    EXPECT_EQ(lines[0].substr(0, lines[0].find(",\"objects\"")), R"({"frame":2,"time":0.0333333,"scene":"Start")");
    // The keys stand in alphabetical order here because the parsed object keeps them sorted; the
    // file itself has another order.
    EXPECT_EQ(first["objects"][1].dump(),
              R"({"active":true,"activeInHierarchy":true,"components":[],"layer":3,"path":"Board/Piece",)"
              R"("position":[2,1,0],"rotation":[0,90,0],"scale":[1,1,1],"tag":"Player"})");
    EXPECT_EQ(first["objects"][2]["activeInHierarchy"], false);
}

// The walk-through scene of docs/headless.md: a ball falls, a button hides it.
TEST_F(SproutProgramTest, TourSceneFallsAndHides) {
    fs::path dump = dir / "tour.jsonl";
    Outcome r = Sprout({"--headless", "--content", Fixture("tour"), "--input", Fixture("tour/tour.txt"), "--dump",
                        dump.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_THAT(Lines(r.out), ElementsAre("ball falling", "ball hidden"));
    std::vector<std::string> lines = Lines(Read(dump));
    ASSERT_EQ(lines.size(), 3u);
    // Finds the ball by path in one line of the dump, so the test does not depend on its index.
    // When no object matches, a null value comes back, and a comparison with true or false then
    // fails.
    auto ball = [&](std::size_t line) {
        nlohmann::json state = nlohmann::json::parse(lines[line]);
        for (const auto& o : state["objects"])
            if (o["path"] == "Ball") return o;
        return nlohmann::json();
    };
    EXPECT_EQ(nlohmann::json::parse(lines[0])["frame"], 30);
    EXPECT_EQ(ball(0)["active"], true);
    EXPECT_LT(ball(0)["position"][1].get<double>(), 3.0);  // fell from 4 for half a second
    EXPECT_EQ(ball(0)["components"][2]["type"], "RigidBody");
    // Thirty frames of 1/60 second are half a second, and 9.81 times 0.5 is 4.905, downwards. The
    // component index 2 rests on the order of the ball's components in the fixture.
    EXPECT_EQ(ball(0)["components"][2]["velocity"].dump(), "[0,-4.905,0]");
    EXPECT_EQ(ball(1)["active"], false);  // the button's onClick ran
    EXPECT_EQ(ball(2)["position"], ball(1)["position"]);  // inactive: no longer simulated
}

TEST_F(SproutProgramTest, SceneFramesSeedAndScreenOptions) {
    fs::path dump = dir / "state.jsonl";
    Outcome r = Sprout({"--headless", "--content", Content(), "--scene", "Second", "--frames", "5", "--dt", "0.5", "--seed",
                    "9", "--screen", "800x600", "--dump", dump.string()});
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<std::string> lines = Lines(Read(dump));
    // Without a script that asks for dumps, a single line is written, and it shows the state after
    // the last frame.
    ASSERT_EQ(lines.size(), 1u);
    // Five frames of 0.5 seconds give the time 2.5. The whole line is compared as text, so the
    // order of the keys counts here.
    EXPECT_EQ(lines[0], R"({"frame":5,"time":2.5,"scene":"Second","objects":[{"path":"Alone","active":true,)"
                        R"("activeInHierarchy":true,"tag":"Untagged","layer":0,"position":[0,0,0],"rotation":[0,0,0],)"
                        R"("scale":[1,1,1],"components":[]}]})");
}

TEST_F(SproutProgramTest, ScriptErrorsStopBeforeTheRun) {
    Outcome r = Sprout({"--headless", "--content", Content(), "--input", Fixture("bad_script.txt")});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");  // nothing ran: "fine" was not logged
    std::string file = Fixture("bad_script.txt");
    // Both mistakes are reported in one run, in file order and with their line numbers, so reading
    // the script goes on after the first bad line.
    EXPECT_THAT(Lines(r.err), ElementsAre("error: " + file + ":3: unknown command 'jump'",
                                          "error: " + file + ":4: tap: expected 'tap X Y', got 1 argument"));
}

TEST_F(SproutProgramTest, ClicksThatCannotLandAreErrors) {
    Outcome r = Sprout({"--headless", "--content", Content(), "--input", Fixture("click.txt")});
    // The script itself is well formed and the clicks fail while it is being played, so the code
    // is 1; a script that cannot be parsed gives 2.
    EXPECT_EQ(r.code, 1);
    std::vector<std::string> err = Lines(r.err);
    // Two errors show that the run went on to the second click after the first one had failed.
    ASSERT_EQ(err.size(), 2u) << r.err;
    EXPECT_THAT(err[0], ::testing::StartsWith("error: click Canvas/Play: "));
    EXPECT_THAT(err[1], ::testing::StartsWith("error: click Board/Piece: "));
}

TEST_F(SproutProgramTest, UnknownSceneExitsOne) {
    Outcome r = Sprout({"--headless", "--content", Content(), "--scene", "Nowhere"});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("error: scene 'Nowhere' is not in the build list"));
    // Nothing is loaded yet: there is no scene to stay in.
    EXPECT_THAT(r.err, ::testing::Not(HasSubstr("staying in")));
}

TEST_F(SproutProgramTest, CheckPassesGoodContent) {
    Outcome r = Sprout({"--check", "--content", Content()});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_THAT(Lines(r.out), ElementsAre(HasSubstr("ok: 2 scenes checked")));
}

TEST_F(SproutProgramTest, CheckListsEveryProblem) {
    Outcome r = Sprout({"--check", "--content", Fixture("broken")});
    EXPECT_EQ(r.code, 1);
    std::vector<std::string> lines = Lines(r.out);
    // The problems go to standard output, one to a line, while the text checked at the end of this
    // test goes to standard error.
    EXPECT_GE(lines.size(), 2u) << r.out;
    std::string all = r.out;
    EXPECT_THAT(all, HasSubstr("Bad.scene.json:"));
    EXPECT_THAT(all, HasSubstr("NoSuchThing"));
    EXPECT_THAT(all, HasSubstr("Missing"));
    // MatchesRegex must match the whole line: a file, a colon, a place that may be empty, then a
    // colon, a space and the message. A colon in the file name or the place would break the
    // pattern.
    for (const std::string& line : lines) EXPECT_THAT(line, ::testing::MatchesRegex("[^:]+:[^:]*: .+")) << line;
    // A set drops repeated lines, so its size equals the number of lines just when no problem is
    // printed twice.
    std::set<std::string> unique(lines.begin(), lines.end());
    EXPECT_EQ(unique.size(), lines.size()) << "a problem is listed twice:\n" << r.out;
    EXPECT_THAT(r.err, HasSubstr("problem"));
}

TEST_F(SproutProgramTest, CheckNamesAnUnknownPictureAtItsField) {
    Outcome r = Sprout({"--check", "--content", Fixture("pictures")});
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    // The place after the file name is a path into the JSON:
    // "/objects/0/children/2/components/0/sprite" is the sprite field of the first component of
    // the third child. The picture file is named by the code point in lower case, so U+1F350 is
    // looked for as 1f350.png.
    EXPECT_THAT(Lines(r.out),
                ElementsAre(HasSubstr("Pictures.scene.json:/objects/0/children/2/components/0/sprite: unknown emoji 'aple'"),
                            HasSubstr("Pictures.scene.json:/objects/0/children/3/components/0/sprite: unknown icon 'house'"),
                            // The apple's picture is drawn ahead in the fixture; this pear's is not.
                            ::testing::AllOf(HasSubstr("Pictures.scene.json:/objects/0/children/4/components/0/sprite: "
                                                       "emoji 'U+1F350' has no picture drawn ahead ("),
                                             HasSubstr("pictures/emoji/1f350.png)"))))
        << r.out;
}

// Limits the wrong way round once made the options screen's slider set itself forever.
TEST_F(SproutProgramTest, ASliderWithReversedLimitsIsRefusedBeforeItRuns) {
    // The same wording is expected from both ways of running: the check puts the file and the
    // field in front of it on standard output, the headless run prints it on standard error.
    const std::string problem = "Slider on 'Canvas/Sensitivity': minValue 10 is above maxValue 0.1";
    Outcome check = Sprout({"--check", "--content", Fixture("reversed_slider")});
    EXPECT_EQ(check.code, 1);
    EXPECT_THAT(check.out, HasSubstr("Options.scene.json:/objects/1/children/0/components/1/minValue: " + problem));
    Outcome run = Sprout({"--headless", "--content", Fixture("reversed_slider"), "--frames", "3"});
    EXPECT_EQ(run.code, 1);
    EXPECT_THAT(run.err, HasSubstr(problem));
}

// About opens a web page; a headless run without --online only says what it would open
// (the opener itself is tested on its own: a run with --online could reach the network).
TEST_F(SproutProgramTest, AHeadlessRunStartsNoWebOpenerUnlessOnline) {
    const fs::path marker = dir / "opened", opener = dir / "opener.sh", script = dir / "about.txt";
    {
        std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> " << marker.string() << "\n";
        std::ofstream(script) << "wait 2\nclick Canvas/About\nwait 2\n";
    }
    // The opener needs the right to be executed; otherwise a failed start would leave no marker
    // either, and the test would prove nothing.
    fs::permissions(opener, fs::perms::owner_all);
    ::setenv("SPROUT_OPENER", opener.c_str(), 1);
    Outcome offline = Sprout({"--headless", "--content", SPROUT_CONTENT_DIR, "--scene", "HomeScreen", "--input",
                              script.string()});
    EXPECT_EQ(offline.code, 0) << offline.err;
    EXPECT_THAT(offline.out,
                HasSubstr("web opener not started (an offline run): it would open https://www.example.com/sprout/about"));
    // The message alone would not show that nothing was started, so the missing marker is checked
    // as well.
    EXPECT_FALSE(fs::exists(marker));
    ::unsetenv("SPROUT_OPENER");
}

// Files given on the command line are read only when they are regular files of a sane
// size: /dev/zero once ran the settings reader out of memory, and a FIFO hung the start.
TEST_F(SproutProgramTest, SettingsAndScriptsThatAreNoFilesAreRefusedAtOnce) {
    // Nothing ever writes to this FIFO, so a plain blocking open for reading would wait without
    // end.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), (dir / "fifo").string()}) {
        Outcome settings = Sprout({"--headless", "--content", Content(), "--frames", "1", "--settings", path});
        // Unreadable settings are reported but do not fail the run, whereas an unreadable script,
        // tried next, stops it with 2.
        EXPECT_EQ(settings.code, 0) << path << settings.err;
        // The expected text stops at "it is a" because the words after it depend on the kind of
        // file, and the loop tries two kinds.
        EXPECT_THAT(settings.err, HasSubstr("error: settings: " + path + ": cannot read: it is a"));
        EXPECT_THAT(settings.err, HasSubstr("the file will not be overwritten"));
        Outcome script = Sprout({"--headless", "--content", Content(), "--input", path});
        EXPECT_EQ(script.code, 2) << path;
        EXPECT_THAT(script.err, HasSubstr("error: --input " + path + ": cannot be read (it is a"));
    }
}

// --check reads the content as the loader does: a scene file that is a FIFO once hung it,
// and an asset linked to a file outside the content folder passed.
TEST_F(SproutProgramTest, CheckReadsOnlyRegularFilesInsideTheContentFolder) {
    const fs::path content = dir / "content", outside = dir / "outside.wav";
    // The test works on a copy, since it replaces scenes and adds a link that must not end up in
    // the fixtures.
    fs::copy(kFixtures / "content", content, fs::copy_options::recursive);
    std::ofstream(outside) << "not a sound";
    fs::create_directories(content / "sounds");
    // The target exists and can be read, so the asset can be refused just for where the link
    // leads.
    fs::create_symlink(outside, content / "sounds" / "linked.wav");
    std::ofstream(content / "scenes" / "Start.scene.json")
        << R"({"name": "Start", "objects": [{"name": "Speaker", "components": [)"
        << R"({"type": "AudioSource", "playOnAwake": false, "clip": "sounds/linked.wav"}]}]})";
    // The regular file has to go first, because mkfifo fails when the name is already taken.
    fs::remove(content / "scenes" / "Second.scene.json");
    ASSERT_EQ(::mkfifo((content / "scenes" / "Second.scene.json").c_str(), 0600), 0);

    Outcome r = Sprout({"--check", "--content", content.string()});
    // Both problems are expected from a single check, so the FIFO must neither block it nor end it
    // before the linked asset is reported.
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr("Second.scene.json"));
    EXPECT_THAT(r.out, HasSubstr("it is a FIFO, not a regular file"));
    EXPECT_THAT(r.out, HasSubstr("asset 'sounds/linked.wav' cannot be read"));
    EXPECT_THAT(r.out, HasSubstr("a symbolic link leads it out of"));
}

// Settings that cannot be saved (here the settings path is a folder) fail the run.
TEST_F(SproutProgramTest, ARunWhoseSettingsCannotBeSavedExitsOne) {
    // A folder under the settings name makes saving fail without changing any permissions, so the
    // test also works for a user whom permissions do not stop.
    fs::create_directories(dir / "settings.json");
    Outcome r = Sprout({"--headless", "--content", SPROUT_CONTENT_DIR, "--scene", "HomeScreen", "--frames", "2",
                        "--settings", (dir / "settings.json").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("not saved"));
    EXPECT_THAT(r.err, HasSubstr("error: settings: the last changes could not be saved to " +
                                 (dir / "settings.json").string()));
}

// Opening a dump empties its file: a dump aimed at a file the run reads is refused, and
// that file keeps its bytes.
TEST_F(SproutProgramTest, ADumpOverAFileTheRunReadsIsRefused) {
    const fs::path content = dir / "content";
    fs::copy(kFixtures / "content", content, fs::copy_options::recursive);
    const fs::path script = dir / "play.txt", settings = dir / "settings.json";
    // The script is copied because the first case aims a dump at it; if the refusal ever failed,
    // the fixture itself would be emptied.
    fs::copy_file(Fixture("play.txt"), script);
    std::ofstream(settings) << R"({"string": {"keep": "me"}})";
    const fs::path scene = content / "scenes" / "Start.scene.json";
    struct Case {
        fs::path dump;
        const char* says;
    };
    // The command stays the same in all three cases apart from the dump target, which is in turn
    // the script, the settings file and a scene.
    for (const Case& c : {Case{script, "it is the --input script"}, Case{settings, "it is the --settings file"},
                          Case{scene, "it is a file of the content folder"}}) {
        // The bytes are taken before the run, so the comparison afterwards shows whether opening
        // the dump touched the file.
        const std::string before = Read(c.dump);
        Outcome r = Sprout({"--headless", "--content", content.string(), "--input", script.string(), "--settings",
                            settings.string(), "--dump", c.dump.string()});
        EXPECT_EQ(r.code, 2) << c.dump;
        EXPECT_THAT(r.err, HasSubstr("error: --dump " + c.dump.string() + ": " + c.says)) << r.err;
        EXPECT_EQ(Read(c.dump), before) << c.dump;
    }
    // A dump that is a new file in a folder of its own is written as before.
    Outcome r = Sprout({"--headless", "--content", content.string(), "--input", script.string(), "--dump",
                        (dir / "d.jsonl").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_FALSE(Read(dir / "d.jsonl").empty());
}

TEST_F(SproutProgramTest, RelativePathsAreFromTheWorkingFolder) {
    // The dump name is relative and the program is started in the test's folder, so the file must
    // appear there and not in the folder of the test runner.
    Outcome r = Sprout({"--headless", "--content", Content(), "--dump", "d.jsonl"}, dir);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Lines(Read(dir / "d.jsonl")).size(), 1u);
}

// Installed as PREFIX/bin/sprout with PREFIX/share/sprout/content, it needs no --content.
TEST_F(SproutProgramTest, FindsTheInstalledContentFromAnyWorkingFolder) {
    fs::create_directories(dir / "prefix" / "bin");
    fs::create_directories(dir / "prefix" / "share" / "sprout");
    fs::copy_file(SPROUT_BINARY, dir / "prefix" / "bin" / "sprout");
    fs::copy(kFixtures / "content", dir / "prefix" / "share" / "sprout" / "content", fs::copy_options::recursive);
    fs::path dump = dir / "d.jsonl";
    std::string binary = (dir / "prefix" / "bin" / "sprout").string();
    // The child process runs the copied binary from "/", so neither the working folder nor an
    // option can lead it to the content. The strings for the call are made before the fork.
    pid_t pid = fork();
    if (pid == 0) {
        // _exit ends the child at once, without running the exit handlers or the fixture's
        // destructor, which would remove the folder the parent still uses. The code 127 marks a
        // failed chdir or exec.
        if (chdir("/") != 0) _exit(127);
        // execl returns only when it fails. Its argument list must end with a null pointer of type
        // char*, hence the cast.
        execl(binary.c_str(), binary.c_str(), "--headless", "--dump", dump.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // WEXITSTATUS has a meaning only for a process that exited by itself, so a child ended by a
    // signal must fail here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::vector<std::string> lines = Lines(Read(dump));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["scene"], "Start");
}

// A build list with problems: each is printed, the run still plays the first scene it
// can, and the exit code says the content is broken.
TEST_F(SproutProgramTest, ARunWithABrokenBuildListPlaysAndExitsOne) {
    struct Case {
        const char* name;
        const char* list;
        const char* problem;  // empty: a sound list
    };
    // The lists with a problem still hold a playable "Start", so the run can begin in each case.
    // "no_first" names no opening scene, and there the expected scene is the first one in the
    // list.
    const Case cases[] = {
        {"sound", R"({"first": "Start", "scenes": ["Start", "Second"]})", ""},
        {"listed_twice", R"({"first": "Start", "scenes": ["Start", "Start"]})", "scene 'Start' is listed twice"},
        {"no_file", R"({"first": "Start", "scenes": ["Start", "Ghost"]})", "scene 'Ghost' has no file"},
        {"a_path", R"({"first": "Start", "scenes": ["Start", "../Start"]})", "cannot name a file"},
        {"empty_name", R"({"first": "Start", "scenes": ["Start", ""]})", "the name is empty"},
        {"unknown_key", R"({"first": "Start", "scenes": ["Start"], "x": 1})", "unknown key 'x'"},
        {"no_first", R"({"scenes": ["Start", "Second"]})", "the build list has no \"first\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case keeps the copies apart: fs::copy without an overwrite option fails on
        // files that already exist.
        const fs::path content = dir / c.name;
        fs::copy(Content(), content, fs::copy_options::recursive);
        std::ofstream(content / "scenes" / "build.json", std::ios::trunc) << c.list;
        const fs::path dump = dir / (std::string(c.name) + ".jsonl");
        Outcome r = Sprout({"--headless", "--content", content.string(), "--frames", "2", "--dump", dump.string()});
        const std::vector<std::string> dumps = Lines(Read(dump));
        // The dump is checked before the exit code, because broken lists must be played as well;
        // the assertion also guards the read of dumps[0].
        ASSERT_EQ(dumps.size(), 1u) << r.err;
        EXPECT_EQ(nlohmann::json::parse(dumps[0])["scene"], "Start") << "the run plays";
        if (*c.problem) {
            EXPECT_EQ(r.code, 1) << r.err;
            EXPECT_THAT(r.err, HasSubstr(c.problem));
            EXPECT_THAT(r.err, HasSubstr("error: the build list " + (content / "scenes" / "build.json").string() +
                                         " has problems"));
        } else {
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(r.err, "");
        }
    }
}

}  // namespace
}  // namespace app
