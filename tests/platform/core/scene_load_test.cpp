// Loading scenes by name through the build list.

#include "test_engine.hpp"

namespace engine {
namespace {

using testkit::CodeSceneSource;
using testkit::Containing;
using testkit::FrameGuard;
using testkit::Journal;
using testkit::Recorder;

// Writes nothing while it runs, so that frame listings stay short; its end shows as one
// "destroyed" line.
Routine Forever(Journal& j, std::string name) {
    FrameGuard guard(j, name);
    for (;;) co_await NextFrame();
}

// A recorder that starts a routine, schedules a call and can ask for a load.
class MenuBehaviour : public Recorder {
public:
    // An empty name means no load is asked for.
    MenuBehaviour(Journal& j, std::string loadInFrame2) : Recorder(j), load_(std::move(loadInFrame2)) {}
    void OnStart() override {
        Recorder::OnStart();
        // Started from OnStart, so the routine exists from the object's first frame and not from
        // its creation. The reload test relies on this.
        StartRoutine(Forever(journal(), "menu routine"));
        // The call captures this, so it must be dropped together with the component.
        Schedule(0.5f, [this] { Note("menu call"); });
    }
    void OnFrame() override {
        Recorder::OnFrame();
        // The count is the engine's own, not the scene's age. The request comes in the middle of
        // the frame, with the late step and drawing still to run.
        if (!load_.empty() && engine().time().frameCount() == 2) engine().Load(load_);
    }

private:
    std::string load_;
};

// Asks for a load from its creation step.
class LoadsOnCreate : public Recorder {
public:
    LoadsOnCreate(Journal& j, std::string next) : Recorder(j), next_(std::move(next)) {}
    void OnCreate() override {
        Recorder::OnCreate();
        // Asks for a load while the scene holding this object is itself just being loaded, so
        // finishing the current load must not wipe the new request.
        engine().Load(next_);
    }

private:
    std::string next_;
};

class SceneLoadTest : public testkit::EngineTest {
protected:
    void SetUp() override {
        // Entries are numbered from 0 in the order they are added, so Menu is 0 and Level is 1;
        // the index tests depend on it. The builders run when a scene is loaded, so a test has to
        // set menuLoads before it loads Menu.
        auto source = std::make_unique<CodeSceneSource>();
        source->Add("Menu", [this](Scene& s, std::string&) {
            s.CreateObject("M").AddComponent<MenuBehaviour>(journal, menuLoads);
            return true;
        });
        source->Add("Level", [this](Scene& s, std::string&) {
            s.CreateObject("L").AddComponent<Recorder>(journal);
            return true;
        });
        // Creates an object before failing, so there is a partly filled scene that must not
        // replace the current one.
        source->Add("Broken", [](Scene& s, std::string& error) {
            s.CreateObject("Half built");
            error = "scene 'Broken': object 'Door' names the unknown template 'Hinge'";
            return false;
        });
        // Leaves the error text empty, so the engine has to report the failure in words of its
        // own.
        source->Add("Silent failure", [](Scene&, std::string&) { return false; });
        source->Add("Chain", [this](Scene& s, std::string&) {
            s.CreateObject("C").AddComponent<LoadsOnCreate>(journal, "Level");
            return true;
        });
        source_ = source.get();
        engine.SetSceneSource(std::move(source));
    }
    std::string SceneName() { return scene().name(); }

    // Does not own the source: the pointer is taken before ownership moves to the engine, and lets
    // tests add scenes later and read the build count.
    CodeSceneSource* source_ = nullptr;
    std::string menuLoads;  // the scene Menu's object loads in its frame step of frame 2
};

TEST_F(SceneLoadTest, NamesOutsideTheBuildListAreRefusedAndChangeNothing) {
    ASSERT_TRUE(engine.LoadNow("Menu"));
    Ref<GameObject> m = scene().Find("M")->ref();
    EXPECT_FALSE(engine.Load("Nowhere"));
    // There are five entries, so 5 is the first index past the end.
    EXPECT_FALSE(engine.Load(5));
    EXPECT_FALSE(engine.Load(-1));
    // Differs from a listed name only in case, so names have to match exactly.
    EXPECT_FALSE(engine.LoadNow("menu"));
    EXPECT_FALSE(engine.hasPendingLoad());
    ASSERT_EQ(Errors().size(), 4u);
    EXPECT_NE(Errors()[0].find("'Nowhere'"), std::string::npos) << Errors()[0];
    EXPECT_NE(Errors()[0].find("build list"), std::string::npos) << Errors()[0];
    EXPECT_NE(Errors()[0].find("'Menu'"), std::string::npos) << "names the scene it stays in: " << Errors()[0];
    EXPECT_NE(Errors()[1].find("5"), std::string::npos) << Errors()[1];
    Frames(2);
    EXPECT_EQ(SceneName(), "Menu");
    EXPECT_FALSE(m.empty());
    // The one build is that of the first load; a refused name or index does not reach a builder.
    EXPECT_EQ(source_->builds, 1);
    EXPECT_EQ(Containing(journal.Take(), "OnFrame M").size(), 2u);
}

TEST_F(SceneLoadTest, WithoutASourceNothingLoads) {
    Engine bare(1);
    bare.log().Capture();
    EXPECT_FALSE(bare.Load("Menu"));
    EXPECT_FALSE(bare.LoadNow("Menu"));
    // Each of the two refused calls has to log one error.
    EXPECT_EQ(bare.log().Lines(LogLevel::Error).size(), 2u);
}

TEST_F(SceneLoadTest, LoadTakesEffectAtTheEndOfTheFrame) {
    AddRecordingModule();
    menuLoads = "Level";
    ASSERT_TRUE(engine.LoadNow("Menu"));
    Ref<GameObject> m = scene().Find("M")->ref();
    // Frame 1 lets the menu object start its routine and schedule its call, so both are live when
    // the scene is replaced. Its lines are dropped to leave just frames 2 and 3.
    Frames(1);
    journal.Clear();
    Frames(2);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{
                                  "2 input", "2 OnPhysicsStep M", "2 world step", "2 pointer events", "2 OnFrame M",
                                  "2 OnLateFrame M", "2 draw",
                                  // step 9: the old scene ends, the new one is created
                                  "2 scene unloading Menu", "2 OnRemove M", "2 destroyed menu routine",
                                  "2 scene loaded Level", "2 OnCreate L", "2 frame end",
                                  // the new scene starts with the next frame
                                  "3 input", "3 OnStart L", "3 OnPhysicsStep L", "3 world step", "3 pointer events",
                                  "3 OnFrame L", "3 OnLateFrame L", "3 draw", "3 frame end"}));
    EXPECT_EQ(SceneName(), "Level");
    // The reference taken before the load must report empty once the object is gone, and not point
    // at a dead object.
    EXPECT_TRUE(m.empty());
    // Forty more frames give a leftover 0.5 s call the chance to fire.
    Frames(40);
    EXPECT_TRUE(Containing(journal.Take(), "menu call").empty()) << "the old scene's calls end with it";
    EXPECT_EQ(engine.scheduler().runningCount(), 0u);
}

TEST_F(SceneLoadTest, LoadByIndex) {
    ASSERT_TRUE(engine.LoadNow("Menu"));
    // Accepting the request leaves the current scene in place; the swap waits for the end of the
    // next frame.
    EXPECT_TRUE(engine.Load(1));
    EXPECT_TRUE(engine.hasPendingLoad());
    EXPECT_EQ(SceneName(), "Menu");
    Frames(1);
    EXPECT_EQ(SceneName(), "Level");
    EXPECT_FALSE(engine.hasPendingLoad());
}

TEST_F(SceneLoadTest, CreationStepMayLoadTheNextScene) {
    ASSERT_TRUE(engine.LoadNow("Menu"));
    ASSERT_TRUE(engine.Load("Chain"));
    Frames(1);
    EXPECT_EQ(SceneName(), "Chain");
    // Chain was created at the end of frame 1 and asked for Level while doing so. The request
    // stays pending instead of being served in the same frame end, so Chain lives through the
    // whole of frame 2.
    EXPECT_TRUE(engine.hasPendingLoad());
    Frames(1);
    EXPECT_EQ(SceneName(), "Level");
    EXPECT_EQ(testkit::About(journal.Take(), "C"),
              (std::vector<std::string>{"1 OnCreate C", "2 OnStart C", "2 OnPhysicsStep C", "2 OnFrame C",
                                        "2 OnLateFrame C", "2 OnRemove C"}));
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(SceneLoadTest, FailedBuildLeavesTheCurrentSceneRunning) {
    ASSERT_TRUE(engine.LoadNow("Menu"));
    Ref<GameObject> m = scene().Find("M")->ref();
    // Returns true because the name is in the list. That the build fails shows only at the end of
    // the frame, through the log.
    EXPECT_TRUE(engine.Load("Broken"));
    Frames(2);
    EXPECT_EQ(SceneName(), "Menu");
    EXPECT_FALSE(m.empty());
    // One error after two frames: the failed request is dropped and not tried again.
    EXPECT_EQ(Errors(), (std::vector<std::string>{"scene 'Broken': object 'Door' names the unknown template 'Hinge'"}));
    EXPECT_EQ(Containing(journal.Take(), "OnFrame M").size(), 2u);
    EXPECT_FALSE(engine.hasPendingLoad());

    // Empties the captured log so that the size check below counts only the next failure.
    engine.log().ClearCaptured();
    EXPECT_FALSE(engine.LoadNow("Silent failure"));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("'Silent failure'"), std::string::npos) << Errors()[0];
    EXPECT_EQ(SceneName(), "Menu");
}

TEST_F(SceneLoadTest, ReloadingTheSameSceneMakesFreshObjects) {
    ASSERT_TRUE(engine.LoadNow("Menu"));
    Ref<GameObject> first = scene().Find("M")->ref();
    Frames(1);
    // Naming the current scene is not a no-op: the old objects go and the builder runs again.
    ASSERT_TRUE(engine.Load("Menu"));
    Frames(1);
    EXPECT_TRUE(first.empty());
    ASSERT_NE(scene().Find("M"), nullptr);
    // The first creation happens before any frame, the second at the end of frame 2.
    EXPECT_EQ(Containing(journal.Take(), "OnCreate M"), (std::vector<std::string>{"0 OnCreate M", "2 OnCreate M"}));
    // The old routine ended with its scene, and the new object's OnStart waits for frame 3, so no
    // routine runs in between.
    EXPECT_EQ(engine.scheduler().runningCount(), 0u) << "the new object starts its routine in its start step";
    Frames(1);
    EXPECT_EQ(engine.scheduler().runningCount(), 1u);
}

// Notes at its removal what is left of the objects of the scene being torn down.
class LooksBack : public Recorder {
public:
    using Recorder::Recorder;
    // Filled in by the builder. They are compared at removal time, when one target should be gone
    // and the other still there.
    Ref<GameObject> earlier, later;
    void OnRemove() override {
        // Does not call the base hook, so the removal gives this one line. It checks both the
        // references and a search by name, which have to agree about the earlier object.
        Note(std::string("OnRemove: earlier ") + (earlier.empty() ? "gone" : "there") + ", later " +
             (later.empty() ? "gone" : "there") + ", found " + (scene().Find("First") ? "First" : "nothing"));
    }
};

TEST_F(SceneLoadTest, TeardownRemovesRootsInOrderAndEachSeesTheEarlierOnesGone) {
    source_->Add("Three", [this](Scene& s, std::string&) {
        GameObject& first = s.CreateObject("First");
        first.AddComponent<Recorder>(journal);
        GameObject& second = s.CreateObject("Second");
        // The child sits under the second root, so its hook runs while that root is being removed,
        // between First and Third. Second has no component and writes no line itself.
        GameObject& child = s.CreateObject("Child", &second.transform());
        GameObject& third = s.CreateObject("Third");
        auto& looking = child.AddComponent<LooksBack>(journal);
        looking.earlier = first.ref();
        looking.later = third.ref();
        third.AddComponent<Recorder>(journal);
        return true;
    });
    ASSERT_TRUE(engine.LoadNow("Three"));
    Frames(1);
    journal.Clear();
    // Loads between frames, so the teardown happens inside this call and its lines still carry
    // frame 1.
    ASSERT_TRUE(engine.LoadNow("Level"));
    EXPECT_EQ(Containing(journal.Take(), "OnRemove"),
              (std::vector<std::string>{"1 OnRemove First", "1 OnRemove: earlier gone, later there, found nothing Second/Child",
                                        "1 OnRemove Third"}));
}

}  // namespace
}  // namespace engine
