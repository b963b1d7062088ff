// The content folder: the build list, scenes by name, checking everything, and scene
// loads driven by the engine.

#include <cstdlib>

#include "platform/core/scene.hpp"
#include "platform/scenefile/loader_test.hpp"

namespace engine::loadertest {
namespace {

namespace fs = std::filesystem;
using fixture::Label;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A content folder written by the test, removed afterwards.
class TempContent {
public:
    // mkdtemp writes the random part over the six X characters in the string's own buffer. The
    // pattern must therefore be a mutable string, and it becomes dir_ only after the call, when it
    // holds the real name.
    TempContent() {
        std::string pattern = ::testing::TempDir() + "sprout-content-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "templates");
    }
    // The error_code overload keeps a failed removal from throwing, since an exception leaving a
    // destructor would end the whole test run.
    ~TempContent() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // next line of a test runs. Binary mode keeps the bytes as given, which the byte positions
    // expected for malformed text rely on. ofstream creates no folders, so the relative path has
    // to lie in one the constructor made.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(dir_ / relative, std::ios::binary) << text;
    }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

// Broken and Cycle are listed although neither can be built. The list itself still counts as free
// of problems, because faults inside a scene come out of Build and CheckAll instead.
TEST_F(LoaderTest, ReadsTheBuildList) {
    EXPECT_TRUE(source->buildListProblems().empty()) << ::testing::PrintToString(Lines(source->buildListProblems()));
    EXPECT_EQ(source->buildList().first, "Alpha");
    EXPECT_THAT(source->buildList().scenes, ElementsAre("Alpha", "Beta", "Hop", "Broken", "Cycle"));
    EXPECT_TRUE(engine.log().Lines(LogLevel::Error).empty());
}

TEST_F(LoaderTest, BuildsAListedSceneByName) {
    std::string error;
    // Build hands back a scene that the caller owns and does not put it into the engine. Its
    // objects and templates can be looked up all the same.
    std::unique_ptr<Scene> scene = source->Build(engine, "Alpha", error);
    ASSERT_TRUE(scene) << error;
    EXPECT_EQ(scene->name(), "Alpha");
    EXPECT_EQ(Get<Label>(*scene, "Hud").text, "alpha");
    EXPECT_NE(scene->FindTemplate("Coin"), nullptr);
}

TEST_F(LoaderTest, RefusesNamesOutsideTheBuildListWithoutReadingFiles) {
    // Secret.scene.json exists, but only listed names are read.
    ASSERT_TRUE(fs::exists(FixtureContent() / "scenes/Secret.scene.json"));
    // Each name fails in its own way: Secret has a file but no entry, "../scenes/Alpha" would lead
    // to a real file if it were joined to the folder, the empty name has nothing to match, and
    // "alpha" differs from a listed name by case alone, which some file systems would ignore.
    for (const std::string name : {"Secret", "../scenes/Alpha", "", "alpha"}) {
        std::string error;
        EXPECT_EQ(source->Build(engine, name, error), nullptr) << name;
        EXPECT_THAT(error, HasSubstr("is not in the build list")) << name;
    }
}

TEST_F(LoaderTest, FailedBuildGivesEveryProblemOnItsOwnLine) {
    std::string error;
    EXPECT_EQ(source->Build(engine, "Broken", error), nullptr);
    std::string file = source->DisplayPath("scenes/Broken.scene.json");
    // Reading goes on after the first problem. The unknown type of component 0 does not hide the
    // dangling reference of component 1, and the two lines are joined by a newline with none at
    // the end.
    EXPECT_EQ(error, file + ":/objects/0/components/0/type: unknown component type 'Nope'\n" + file +
                         ":/objects/0/components/1/target: no object with the id or path 'ghost'");
}

TEST_F(LoaderTest, ASceneLoadsAnotherFromACreationStep) {
    // The engine takes over the source here, so the fixture's pointer must not be used again in
    // this test.
    engine.SetSceneSource(std::move(source));
    ASSERT_TRUE(engine.LoadNow("Hop"));
    EXPECT_EQ(engine.scene().name(), "Hop");
    // LoadNow has already made Hop the current scene. The load that Hop asks for while it is being
    // created is merely noted, and the switch to Beta waits for the next Frame.
    EXPECT_TRUE(engine.hasPendingLoad());  // asked for in Door's creation step
    engine.Frame(0.02f);
    EXPECT_EQ(engine.scene().name(), "Beta");
    EXPECT_EQ(Get<Label>(engine.scene(), "Hello").text, "beta");
    // The second scene was started as well as built: its component has been through its creation
    // step.
    EXPECT_TRUE(Get<Label>(engine.scene(), "Hello").wasCreated());
    EXPECT_TRUE(engine.log().Lines(LogLevel::Error).empty());
}

TEST_F(LoaderTest, AFailedLoadLeavesTheCurrentSceneRunning) {
    // The display path has to be fetched before the source is moved into the engine on the next
    // line.
    std::string brokenFile = source->DisplayPath("scenes/Broken.scene.json");
    engine.SetSceneSource(std::move(source));
    ASSERT_TRUE(engine.LoadNow("Alpha"));
    // This reference is kept across the failed load. Comparing addresses later shows that the very
    // same component survived, where comparing names would also accept a scene rebuilt from its
    // file.
    Label& hud = Get<Label>(engine.scene(), "Hud");

    // Load returns true even though Broken cannot be built: it accepts the request, and the
    // failure shows up in the following Frame as a log entry.
    ASSERT_TRUE(engine.Load("Broken"));
    engine.Frame(0.02f);
    EXPECT_EQ(engine.scene().name(), "Alpha");
    EXPECT_EQ(&Get<Label>(engine.scene(), "Hud"), &hud);
    EXPECT_FALSE(hud.isRemoved());
    EXPECT_TRUE(hud.wasStarted());
    std::vector<std::string> errors = engine.log().Lines(LogLevel::Error);
    // Broken has two problems, but a failed load makes a single error entry. The substring match
    // below leaves room for other words around the problem text.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr(brokenFile + ":/objects/0/components/0/type: unknown component type 'Nope'"));

    // And a template cycle fails the same way, without taking the scene down.
    ASSERT_TRUE(engine.Load("Cycle"));
    engine.Frame(0.02f);
    EXPECT_EQ(engine.scene().name(), "Alpha");
}

TEST_F(LoaderTest, CheckAllReportsEveryProblemOfTheContent) {
    Engine scratch;
    // Capturing starts before the check, so that anything logged while the scenes are built would
    // show in the last assertion.
    scratch.log().Capture();
    std::vector<LoadProblem> all = source->CheckAll(scratch);
    // The order is part of the contract: problems follow the build list, where Broken stands
    // before Cycle. The cycle is reported in LoopB, not in the scene or in LoopA, because the
    // reference in LoopB is the one that closes the loop.
    EXPECT_THAT(Lines(all),
                ElementsAre(source->DisplayPath("scenes/Broken.scene.json") +
                                ":/objects/0/components/0/type: unknown component type 'Nope'",
                            source->DisplayPath("scenes/Broken.scene.json") +
                                ":/objects/0/components/1/target: no object with the id or path 'ghost'",
                            source->DisplayPath("templates/LoopB.json") +
                                ":/components/0/target: template 'LoopA' refers to itself (LoopA -> LoopB -> LoopA)"));
    // Nothing was started or left behind in the scratch engine.
    EXPECT_EQ(scratch.scene().rootObjects().size(), 0u);
    EXPECT_TRUE(scratch.log().Lines().empty());
}

TEST_F(LoaderTest, CheckAllOfACleanFolderIsEmpty) {
    TempContent content;
    content.Write("scenes/build.json", R"({"first": "One", "scenes": ["One", "Two"]})");
    content.Write("scenes/One.scene.json", R"({"name": "One", "objects": [{"name": "A",
        "components": [{"type": "Probe", "target": {"template": "Shared"}}]}]})");
    content.Write("scenes/Two.scene.json", R"({"name": "Two"})");
    content.Write("templates/Shared.json", R"({"name": "Shared"})");
    // The source is made after all files are written, so it cannot meet a half-finished folder.
    SceneFileSource clean(content.dir(), engine.log());
    Engine scratch;
    // The streamed text is evaluated only when the assertion fails, so the second CheckAll does
    // not run in a passing test.
    EXPECT_TRUE(clean.CheckAll(scratch).empty()) << ::testing::PrintToString(Lines(clean.CheckAll(scratch)));
}

TEST_F(LoaderTest, CheckAllReportsAProblemOfASharedTemplateOnce) {
    TempContent content;
    content.Write("scenes/build.json", R"({"first": "One", "scenes": ["One", "Two"]})");
    // NAME is a placeholder for the scene's own name. The two scenes have to differ there, because
    // a name that does not match its file would be a problem of its own and spoil the expected
    // list.
    const char* user = R"({"name": "NAME", "objects": [{"name": "A",
        "components": [{"type": "Probe", "target": {"template": "Shared"}}]}]})";
    std::string one = user, two = user;
    one.replace(one.find("NAME"), 4, "One");
    two.replace(two.find("NAME"), 4, "Two");
    content.Write("scenes/One.scene.json", one);
    content.Write("scenes/Two.scene.json", two);
    content.Write("templates/Shared.json", R"({"name": "Shared", "layer": 77})");
    SceneFileSource shared(content.dir(), engine.log());
    Engine scratch;
    // Both scenes use Shared, yet its bad layer is listed once, and under the template's file
    // rather than under either scene.
    EXPECT_THAT(Lines(shared.CheckAll(scratch)),
                ElementsAre(shared.DisplayPath("templates/Shared.json") + ":/layer: layer 77 is outside 0..31"));
}

struct BuildListCase {
    // The label also becomes the test's name in gtest, so it has to be unique and made of letters,
    // digits or underscores.
    const char* label;
    // An empty string means that no build.json is written at all, which is how the Missing row
    // gets its error.
    std::string buildList;
    std::vector<std::string> expected;  // problem lines without the file name
};

// gtest prints parameters through this operator, so failures show the short label instead of the
// whole case.
std::ostream& operator<<(std::ostream& os, const BuildListCase& c) { return os << c.label; }

class BuildListTest : public LoaderTest, public ::testing::WithParamInterface<BuildListCase> {};

// One list of expected lines is held against three outlets: buildListProblems, the error log and
// CheckAll. They must agree in wording and in order.
TEST_P(BuildListTest, ReportsProblems) {
    TempContent content;
    // Here gets a valid file in every row, so listing it adds no missing-file problem to the one
    // under test.
    content.Write("scenes/Here.scene.json", R"({"name": "Here"})");
    if (!GetParam().buildList.empty()) content.Write("scenes/build.json", GetParam().buildList);
    SceneFileSource listed(content.dir(), engine.log());
    // The prefix ends in a colon, so an expected line goes on with a JSON pointer, with
    // line:column for malformed text, or with a space when the problem concerns the file as a
    // whole.
    std::string prefix = listed.DisplayPath("scenes/build.json") + ":";
    std::vector<std::string> expected;
    for (const std::string& e : GetParam().expected) expected.push_back(prefix + e);

    EXPECT_EQ(Lines(listed.buildListProblems()), expected);
    EXPECT_EQ(engine.log().Lines(LogLevel::Error), expected);  // logged as read
    Engine scratch;
    EXPECT_EQ(Lines(listed.CheckAll(scratch)), expected);
}

// Malformed shows how positions count: the bytes up to and including the comma after "Here" number
// 36, so the unexpected ']' is byte 37, and on the first line that is also column 37. Missing
// differs from it in having no position at all. UnsafeName is listed like a normal scene but
// refused for the '/' in it, before any file is looked for under that name.
INSTANTIATE_TEST_SUITE_P(
    Table, BuildListTest,
    ::testing::Values(
        BuildListCase{"Fine", R"({"first": "Here", "scenes": ["Here"]})", {}},
        BuildListCase{"Missing", "", {" cannot read the build list: no such file"}},
        BuildListCase{"Malformed", R"({"first": "Here", "scenes": ["Here",]})",
                      {"1:37: malformed JSON at byte 37: syntax error while parsing value - unexpected ']'; expected "
                       "'[', '{', or a literal"}},
        BuildListCase{"FirstNotListed", R"({"first": "There", "scenes": ["Here"]})",
                      {"/first: the first scene 'There' is not in \"scenes\""}},
        BuildListCase{"FirstMissing", R"({"scenes": ["Here"]})", {" the build list has no \"first\""}},
        BuildListCase{"Duplicate", R"({"first": "Here", "scenes": ["Here", "Here"]})",
                      {"/scenes/1: scene 'Here' is listed twice (first at /scenes/0)"}},
        BuildListCase{"UnsafeName", R"({"first": "Here", "scenes": ["Here", "../Here"]})",
                      {"/scenes/1: scene name '../Here' cannot name a file: a name may not contain '/' or '\\'"}},
        BuildListCase{"NotAName", R"({"first": "Here", "scenes": ["Here", 4]})",
                      {"/scenes/1: expected a scene name, got the number 4"}},
        BuildListCase{"UnknownKey", R"({"first": "Here", "scenes": ["Here"], "last": "Here"})",
                      {"/last: unknown key 'last' (the build list has \"first\" and \"scenes\")"}}),
    [](const ::testing::TestParamInfo<BuildListCase>& info) { return std::string(info.param.label); });

TEST_F(LoaderTest, MissingSceneFileNamesTheFile) {
    TempContent content;
    content.Write("scenes/build.json", R"({"first": "Gone", "scenes": ["Gone"]})");
    SceneFileSource listed(content.dir(), engine.log());
    // A listed scene without a file is already a problem of the build list, before anybody tries
    // to build it.
    ASSERT_EQ(listed.buildListProblems().size(), 1u);
    EXPECT_EQ(listed.buildListProblems()[0].message,
              "scene 'Gone' has no file " + listed.DisplayPath("scenes/Gone.scene.json"));
    std::string error;
    // Gone is in the list, so Build gets past the name check and fails when it reads the file,
    // with a different message from the one above.
    EXPECT_EQ(listed.Build(engine, "Gone", error), nullptr);
    EXPECT_EQ(error, listed.DisplayPath("scenes/Gone.scene.json") + ": cannot read the scene file: no such file");
}

TEST_F(LoaderTest, SceneFileNameMustMatchItsName) {
    TempContent content;
    content.Write("scenes/build.json", R"({"first": "One", "scenes": ["One"]})");
    content.Write("scenes/One.scene.json", R"({"name": "Uno"})");
    SceneFileSource listed(content.dir(), engine.log());
    std::string error;
    // The list entry and the file name agree here; only the "name" key inside the file differs,
    // and that alone refuses the scene.
    EXPECT_EQ(listed.Build(engine, "One", error), nullptr);
    EXPECT_EQ(error, listed.DisplayPath("scenes/One.scene.json") +
                         ":/name: the scene is named 'Uno' but its file is for 'One'");
}

TEST(ContentFilesTest, NamesFilesSoTheyCanBeOpenedFromHere) {
    // A relative folder is shown as it was given, and a trailing slash, as in the next case, does
    // not produce a double one.
    EXPECT_EQ(ContentFiles("some/content").Display("scenes/A.scene.json"), "some/content/scenes/A.scene.json");
    EXPECT_EQ(ContentFiles("some/content/").Display("scenes/A.scene.json"), "some/content/scenes/A.scene.json");
    // An absolute path below the current folder is shortened to the part below it.
    EXPECT_EQ(ContentFiles(fs::current_path() / "content").Display("scenes/A.scene.json"), "content/scenes/A.scene.json");
    fs::path elsewhere = fs::current_path().root_path() / "nowhere-sprout" / "content";
    // The folder shares nothing with the current one but the root, so its path stays absolute. If
    // the tests run in the root folder itself, "nowhere-sprout" would lie below it and be
    // shortened too, so the check is skipped there.
    if (fs::current_path() != fs::current_path().root_path()) {
        EXPECT_EQ(ContentFiles(elsewhere).Display("x.json"), elsewhere.generic_string() + "/x.json");
    }
}

}  // namespace
}  // namespace engine::loadertest
