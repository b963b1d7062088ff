// The shipped hub played through the sprout program with an input script.

#include <fstream>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/sprout_process.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kScripts = fs::path(SPROUT_TEST_DIR) / "e2e" / "scripts";

// The pointer leads into the dump, which has to outlive it; null means no object has the path.
// Where clones share a path the first one is returned. The dump must have "objects", since
// operator[] on a const json does not handle a missing key.
const json* FindObject(const json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

const json* FindComponent(const json& object, const std::string& type) {
    for (const auto& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One run of hub_carousel.txt gives all the evidence. The dumps are read by position, so a dump
// added to the script before the third one shifts the expectations here.
TEST(HubEndToEnd, DragSnapCentreAndLaunchTheGarden) {
    sprout_test::ScratchFolder scratch("sprout-e2e-hub");
    fs::path dumpFile = scratch.path() / "dump.jsonl", settingsFile = scratch.path() / "settings.json";
    sprout_test::Outcome run = sprout_test::RunProgram(
        SPROUT_BINARY,
        {"--headless", "--content", SPROUT_CONTENT_DIR, "--scene", "SceneSelection", "--input",
         (kScripts / "hub_carousel.txt").string(), "--dump", dumpFile.string(), "--settings", settingsFile.string()},
        scratch.path());
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<json> dumps;
    for (const auto& line : sprout_test::SplitLines(sprout_test::ReadFile(dumpFile))) dumps.push_back(json::parse(line));
    // ASSERT stops the test here; indexing past the end of the vector below would be undefined.
    ASSERT_GE(dumps.size(), 6u);

    auto scroll = [&](const json& dump) -> const json& {
        const json* row = FindObject(dump, "Canvas/Row");
        EXPECT_NE(row, nullptr);
        return *FindComponent(*row, "Scroll");
    };
    // A 300-pixel drag held over ten frames pulls the target 30 + 60 + ... + 300 = 1650
    // left, three spacings, where it snaps; its release on the card it began on is no tap.
    EXPECT_EQ(dumps[0]["scene"], "SceneSelection");
    // Three spacings are 1650, so one is 550. _displayPos has to agree with _pos, which shows that
    // the row has come to rest at its target.
    EXPECT_EQ(scroll(dumps[0])["_pos"], -1650);
    EXPECT_EQ(scroll(dumps[0])["_displayPos"], -1650);
    // Tapping the entry right of the centre brings it over: Temple stands at the screen centre.
    EXPECT_EQ(scroll(dumps[1])["_pos"], -2200);
    // The tap moved the row by one spacing, from -1650 to -2200, and the entry now centred has to
    // stand at x 540, enlarged to 1.5.
    const json* temple = FindObject(dumps[1], "Canvas/Row/Temple");
    ASSERT_NE(temple, nullptr);
    EXPECT_NEAR(temple->at("position")[0].get<double>(), 540, 0.01);
    EXPECT_NEAR(temple->at("scale")[0].get<double>(), 1.5, 1e-4);
    // Dragging far right stops at the first entry.
    EXPECT_EQ(scroll(dumps[2])["_pos"], 0);

    // Tapping the centred Garden launches it through the loader.
    EXPECT_TRUE(Contains(run.out, "index: 0vizGarden\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "Vibrate\n"));
    // The launch hands its choice to the loader through the settings file, under "viz".
    json settings = json::parse(sprout_test::ReadFile(settingsFile));
    EXPECT_EQ(settings["string"]["viz"], "Garden");
    bool reachedTimer = false;
    for (const auto& d : dumps)
        if (d["scene"] == "Timer") reachedTimer = true;
    EXPECT_TRUE(reachedTimer);
    // The visualisation scene loads when it ships; until then the refused load is reported.
    const std::string last = dumps.back()["scene"];
    if (last != "VizGarden") {
        EXPECT_EQ(last, "Timer");
        EXPECT_TRUE(Contains(run.err, "error: scene 'VizGarden' is not in the build list")) << run.err;
    }
}

// "Explore scenes" tapped twice: the second tap lands on the entry centred in the
// carousel that the first opened. It launches only once the hub has been up half a second;
// quick taps on a side entry centre that entry, never the one after it.
TEST(HubEndToEnd, QuickSecondTapsAfterTheHubOpensNeitherLaunchNorOvershoot) {
    // centred is null for the case that launches; otherwise it names the entry that must stand in
    // the middle at the end.
    struct Case {
        const char* what;
        const char* taps;  // after the tap on "Explore scenes" that opens the hub
        const char* scene;
        const char* centred;
    };
    // Waits of 4 and 20 fall before the half second is over and 40 after it, so only the third
    // case launches. The tap at x 540 hits the centred Garden; x 1000 hits its neighbour Fruits,
    // where repeated taps must end too.
    const Case cases[] = {
        {"a double tap", "wait 4\ntap 540 960\n", "SceneSelection", "Garden"},
        {"a slow double tap", "wait 20\ntap 540 960\n", "SceneSelection", "Garden"},
        {"a tap once the hub is up", "wait 40\ntap 540 960\n", "VizGarden", nullptr},
        {"a side entry tapped twice", "wait 10\ntap 1000 960\nwait 3\ntap 1000 960\n", "SceneSelection",
         "Fruits"},
        {"a side entry tapped three times", "wait 40\ntap 1000 960\nwait 1\ntap 1000 960\nwait 6\ntap 1000 960\n",
         "SceneSelection", "Fruits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sprout_test::ScratchFolder scratch("sprout-e2e-hub-taps");
        const fs::path script = scratch.path() / "taps.txt", dumpFile = scratch.path() / "dump.jsonl";
        // Each case opens the hub from the home screen, taps, and then waits 120 so that a moving
        // row or a loading scene has settled before the single dump. The stream is a temporary
        // that closes at the end of the statement, so the script is complete before the program
        // reads it.
        std::ofstream(script) << "wait 2\nclick Canvas/Play\n" << c.taps << "wait 120\ndump\n";
        sprout_test::Outcome run = sprout_test::RunProgram(
            SPROUT_BINARY,
            {"--headless", "--content", SPROUT_CONTENT_DIR, "--scene", "HomeScreen", "--input", script.string(),
             "--dump", dumpFile.string()},
            scratch.path());
        ASSERT_EQ(run.code, 0) << run.err;
        const json last = json::parse(sprout_test::SplitLines(sprout_test::ReadFile(dumpFile)).back());
        EXPECT_EQ(last["scene"], c.scene);
        // After a launch the hub is no longer the scene, so there is no row to look at; the launch
        // line in the output is the check.
        if (!c.centred) {
            EXPECT_TRUE(Contains(run.out, "index: 0vizGarden\n")) << run.out;
            continue;
        }
        // A launch prints an "index: " line, so its absence rules out a launch of any entry, even
        // one that the final scene might not show.
        EXPECT_FALSE(Contains(run.out, "index: ")) << run.out;
        const json* entry = FindObject(last, std::string("Canvas/Row/") + c.centred);
        ASSERT_NE(entry, nullptr);
        EXPECT_NEAR(entry->at("position")[0].get<double>(), 540, 0.5);
    }
}

TEST(HubEndToEnd, TheHomeScreenFillsInItsTexts) {
    sprout_test::ScratchFolder scratch("sprout-e2e-home");
    fs::path dumpFile = scratch.path() / "dump.jsonl";
    sprout_test::Outcome run = sprout_test::RunProgram(
        SPROUT_BINARY,
        {"--headless", "--content", SPROUT_CONTENT_DIR, "--input", (kScripts / "home_start.txt").string(), "--dump",
         dumpFile.string()},
        scratch.path());
    ASSERT_EQ(run.code, 0) << run.err;
    json dump = json::parse(sprout_test::SplitLines(sprout_test::ReadFile(dumpFile)).front());
    EXPECT_EQ(dump["scene"], "HomeScreen") << "the build list's first scene";
    // A missing object reads as "<missing>", so that the comparison fails with a message instead
    // of a null dereference.
    auto text = [&](const std::string& path) {
        const json* o = FindObject(dump, path);
        return o ? FindComponent(*o, "Text")->at("text").get<std::string>() : std::string("<missing>");
    };
    EXPECT_EQ(text("Canvas/Version"), "Version: 0.1.0");
    EXPECT_EQ(text("Canvas/Name"), "Teams");
    EXPECT_EQ(text("Canvas/Email"), "");
}

// The shipped scenes check clean except for the scenes that their buttons and carousel
// entries name before those scenes are built: each of those is reported, exactly once,
// until it joins the build list.
TEST(HubEndToEnd, TheCheckReportsExactlyTheNamedScenesThatAreNotBuilt) {
    struct Named {
        const char* file;
        const char* scene;
    };
    // While Adventure is not in build.json, one report and exit code 1 are expected; once it is
    // listed, expected becomes empty and code 0 is wanted, with no edit here. A newly named scene
    // that is not built needs an entry.
    const Named named[] = {{"HomeScreen.scene.json", "Adventure"}};
    json list = json::parse(sprout_test::ReadFile(fs::path(SPROUT_CONTENT_DIR) / "scenes" / "build.json"));
    std::vector<std::string> expected;
    for (const Named& n : named) {
        bool built = false;
        for (const auto& s : list["scenes"]) built = built || s == n.scene;
        if (!built) expected.push_back(std::string(n.file) + "|" + n.scene);
    }

    sprout_test::ScratchFolder scratch("sprout-e2e-check");
    sprout_test::Outcome run =
        sprout_test::RunProgram(SPROUT_BINARY, {"--check", "--content", SPROUT_CONTENT_DIR}, scratch.path());
    std::vector<std::string> reported;
    for (const std::string& line : sprout_test::SplitLines(run.out)) {
        if (line.rfind("ok: ", 0) == 0) continue;
        bool known = false;
        for (const Named& n : named)
            if (Contains(line, std::string("/") + n.file + ":") &&
                Contains(line, "scene '" + std::string(n.scene) + "', which is not in the build list")) {
                reported.push_back(std::string(n.file) + "|" + n.scene);
                known = true;
            }
        EXPECT_TRUE(known) << "unexpected problem: " << line;
    }
    // Comparing whole vectors catches a scene reported twice as well as one not reported. Order
    // counts too, so entries in named have to follow the order in which the check prints them.
    EXPECT_EQ(reported, expected) << run.out;
    EXPECT_EQ(run.code, expected.empty() ? 0 : 1) << run.out << run.err;
}

// The fixture holds three broken references of different kinds: an asset, the argument of an
// action and a carousel entry. The check has to go on after the first, report them in scene order
// and exit with 1.
TEST(HubEndToEnd, TheCheckFollowsActionListsCarouselEntriesAndAssets) {
    sprout_test::ScratchFolder scratch("sprout-e2e-check-refs");
    const fs::path content = fs::path(SPROUT_TEST_DIR) / "fixtures" / "headless" / "references";
    sprout_test::Outcome run = sprout_test::RunProgram(SPROUT_BINARY, {"--check", "--content", content.string()},
                                                       scratch.path());
    EXPECT_EQ(run.code, 1);
    const std::vector<std::string> lines = sprout_test::SplitLines(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    // The part after the file name is a path into the JSON, counted from zero:
    // /objects/1/components/1/clip is the clip of the second component on the second object.
    EXPECT_TRUE(Contains(lines[0], "Home.scene.json:/objects/1/components/1/clip: asset 'sounds/missing.wav' does not exist"))
        << lines[0];
    EXPECT_TRUE(Contains(lines[1], "Home.scene.json:/objects/2/children/1/components/1/onClick/1/arg: StartLevel loads "
                                   "scene 'VizGardn', which is not in the build list"))
        << lines[1];
    EXPECT_TRUE(Contains(lines[2], "Home.scene.json:/objects/2/children/2/components/0/viz/2: carousel entry 'Fruits' "
                                   "names scene 'VizFruits', which is not in the build list"))
        << lines[2];
}

TEST(HubEndToEnd, AnUnknownSceneNameSaysWhereThePlayerStaysAndWhatIsClose) {
    sprout_test::ScratchFolder scratch("sprout-e2e-unknown");
    const fs::path fixtures = fs::path(SPROUT_TEST_DIR) / "fixtures" / "headless";
    sprout_test::Outcome run = sprout_test::RunProgram(
        SPROUT_BINARY,
        {"--headless", "--content", (fixtures / "references").string(), "--input", (fixtures / "references" / "click_misspelt.txt").string()},
        scratch.path());
    // A refused scene load is an error message, not a failure of the program: the exit code stays
    // 0.
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<std::string> refused;
    for (const std::string& line : sprout_test::SplitLines(run.err))
        if (Contains(line, "VizGardn")) refused.push_back(line);
    ASSERT_EQ(refused.size(), 1u) << run.err;
    EXPECT_EQ(refused[0],
              "error: scene 'VizGardn' is not in the build list; staying in 'Home'; closest names: 'VizGarden', 'Home'");
}

// Timer is opened directly, without the hub, so that settings.json alone decides what it finds. In
// both cases it must give one warning and go to HomeScreen within three frames.
TEST(HubEndToEnd, TheLoaderGoesHomeWhenThereIsNothingToOpen) {
    struct Case {
        const char* what;
        json settings;  // null: no settings file
        const char* says;
    };
    // The loader puts Viz before the stored value: Nowhere is looked up as VizNowhere, just as
    // Garden leads to VizGarden.
    const Case cases[] = {
        {"nothing stored", nullptr, "warning: Timer: no \"viz\" is stored; back to HomeScreen"},
        {"a scene that is not built", {{"string", {{"viz", "Nowhere"}}}},
         "warning: Timer: the stored \"viz\" names 'VizNowhere', which is not in the build list; back to HomeScreen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sprout_test::ScratchFolder scratch("sprout-e2e-timer");
        const fs::path settings = scratch.path() / "settings.json", dump = scratch.path() / "dump.jsonl";
        // A null entry writes no file, yet --settings still names the path, so the program also
        // has to cope with a settings file that does not exist.
        if (!c.settings.is_null()) std::ofstream(settings) << c.settings.dump();
        sprout_test::Outcome run = sprout_test::RunProgram(
            SPROUT_BINARY,
            {"--headless", "--content", SPROUT_CONTENT_DIR, "--scene", "Timer", "--frames", "3", "--settings",
             settings.string(), "--dump", dump.string()},
            scratch.path());
        ASSERT_EQ(run.code, 0) << run.err;
        // The whole of stderr is compared, so a second message fails the test too.
        EXPECT_EQ(sprout_test::SplitLines(run.err), std::vector<std::string>{c.says});
        EXPECT_EQ(json::parse(sprout_test::SplitLines(sprout_test::ReadFile(dump)).back())["scene"], "HomeScreen");
    }
}

TEST(HubEndToEnd, VersionHelpAndAContentFolderWithoutABuildList) {
    sprout_test::ScratchFolder scratch("sprout-e2e-cli");
    sprout_test::Outcome version = sprout_test::RunProgram(SPROUT_BINARY, {"--version"}, scratch.path());
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "sprout " SPROUT_VERSION_TEXT "\n");

    sprout_test::Outcome help = sprout_test::RunProgram(SPROUT_BINARY, {"--help"}, scratch.path());
    EXPECT_EQ(help.code, 0);
    for (const char* says : {"$XDG_CONFIG_HOME/sprout/settings.json", "$XDG_DATA_HOME/sprout", "--screenshot",
                             "kept in memory with --headless", "--verbose", "--version"})
        EXPECT_TRUE(Contains(help.out, says)) << says << "\n" << help.out;

    fs::create_directories(scratch.path() / "empty");
    // The folder is given by a relative name; the message has to repeat it as typed and add the
    // full path that was tried.
    sprout_test::Outcome empty = sprout_test::RunProgram(SPROUT_BINARY, {"--headless", "--content", "empty"},
                                                         scratch.path(), scratch.path());
    // Content that cannot be used ends with 2, while problems found by --check end with 1.
    EXPECT_EQ(empty.code, 2);
    // The temporary folder may be reached through a symbolic link, and the expected message has
    // the resolved path. canonical() throws for a path that does not exist, so it is applied to
    // the scratch folder and the rest is appended.
    const std::string looked = (fs::canonical(scratch.path()) / "empty" / "scenes" / "build.json").string();
    EXPECT_EQ(empty.err, "error: --content empty: no build list at " + looked + "\n");

    // A file where the folder should be, and a folder where the build list should be.
    std::ofstream(scratch.path() / "file") << "x";
    // create_directories makes build.json itself a folder, so the path exists but cannot be read
    // as a list.
    fs::create_directories(scratch.path() / "odd" / "scenes" / "build.json");
    const struct {
        const char* content;
        std::string says;
    } cases[] = {
        {"file", "error: --content file: not a folder (" + (fs::canonical(scratch.path()) / "file").string() + ")\n"},
        {"odd", "error: --content odd: the build list " +
                    (fs::canonical(scratch.path()) / "odd" / "scenes" / "build.json").string() +
                    " is not a regular file\n"},
    };
    for (const auto& c : cases) {
        sprout_test::Outcome r =
            sprout_test::RunProgram(SPROUT_BINARY, {"--headless", "--content", c.content}, scratch.path(), scratch.path());
        EXPECT_EQ(r.code, 2) << c.content;
        EXPECT_EQ(r.err, c.says);
    }
}

// Two runs over the same folder: first --check on a scene that sets pIsConnectedToInternet, which
// must be refused, then a normal run after the scene file has been rewritten without it.
TEST(HubEndToEnd, SceneFilesCannotSetTheConnectivityVerdictButDumpsShowIt) {
    sprout_test::ScratchFolder scratch("sprout-e2e-verdict");
    const fs::path content = scratch.path() / "content";
    fs::create_directories(content / "scenes");
    std::ofstream(content / "scenes" / "build.json") << R"({"first": "Net", "scenes": ["Net"]})";
    std::ofstream(content / "scenes" / "Net.scene.json")
        << R"({"name": "Net", "objects": [{"name": "Connectivity", "components": [
             {"type": "ConnectivityMonitor", "pIsConnectedToInternet": true}]}]})";
    sprout_test::Outcome check = sprout_test::RunProgram(SPROUT_BINARY, {"--check", "--content", content.string()},
                                                         scratch.path());
    EXPECT_EQ(check.code, 1);
    EXPECT_TRUE(Contains(check.out, "Net.scene.json:/objects/0/components/0/pIsConnectedToInternet: "
                                    "'pIsConnectedToInternet' is kept by the program"))
        << check.out;

    // Without it the scene runs, and the dump shows the verdict.
    std::ofstream(content / "scenes" / "Net.scene.json")
        << R"({"name": "Net", "objects": [{"name": "Connectivity", "components": [{"type": "ConnectivityMonitor"}]}]})";
    const fs::path dump = scratch.path() / "dump.jsonl";
    sprout_test::Outcome run = sprout_test::RunProgram(
        SPROUT_BINARY, {"--headless", "--content", content.string(), "--frames", "2", "--dump", dump.string()},
        scratch.path());
    ASSERT_EQ(run.code, 0) << run.err;
    const json last = json::parse(sprout_test::SplitLines(sprout_test::ReadFile(dump)).back());
    const json* monitor = FindComponent(*FindObject(last, "Connectivity"), "ConnectivityMonitor");
    ASSERT_NE(monitor, nullptr);
    // Only the presence of the field is tested; either verdict passes, so the result does not
    // depend on the network of the machine.
    EXPECT_TRUE(monitor->contains("pIsConnectedToInternet"));
}

}  // namespace
