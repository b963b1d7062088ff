// Which hook runs in which frame: scene start, objects made during a frame, inactive
// objects and disabled components.

#include "test_engine.hpp"

namespace engine {
namespace {

using testkit::About;
using testkit::Each;
using testkit::Join;
using testkit::Journal;
using testkit::Recorder;

// Checks which hook runs in which frame by having components write each hook into the fixture's
// journal as a frame number, the hook and the object's path. A test builds its scene in Load,
// where creation steps run under frame 0, then moves time on with Frames and compares the lines.
// Take empties the journal, so the next comparison covers only what happened since, while lines()
// leaves it as it is. Changes made between frames carry the number of the last frame run.
class LifecycleTest : public testkit::EngineTest {};

// Says at its creation step whether the object "Late" already exists.
class Prober : public Recorder {
public:
    using Recorder::Recorder;
    // The test makes Late after the other objects, so finding it from A's creation step shows that
    // creation waited until the whole scene was built. The base hook is not called, so the
    // component writes one line, not two.
    void OnCreate() override { Note(scene().FindByPath("Late") ? "OnCreate(sees Late)" : "OnCreate(alone)"); }
};

TEST_F(LifecycleTest, BuiltSceneCreatesAfterEveryObjectExistsInDepthFirstOrder) {
    Load([&](Scene& s) {
        GameObject& a = s.CreateObject("A");
        a.AddComponent<Prober>(journal);
        a.AddComponent<Recorder>(journal, "A#2");
        s.CreateObject("B").AddComponent<Recorder>(journal);
        // Made after B, but depth-first it comes before it.
        s.CreateObject("A1", &a.transform()).AddComponent<Recorder>(journal);
        s.CreateObject("Late").AddComponent<Recorder>(journal);
        EXPECT_TRUE(journal.lines().empty()) << "no creation step while the scene is being built";
    });
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"0 OnCreate(sees Late) A", "0 OnCreate A#2",
                                                         "0 OnCreate A/A1", "0 OnCreate B", "0 OnCreate Late"}));

    Frames(2);
    // One order serves all the hooks: a hook visits all five components before the next hook
    // begins. OnStart appears in frame 1 only.
    const std::initializer_list<std::string_view> order = {"A", "A#2", "A/A1", "B", "Late"};
    EXPECT_EQ(journal.Take(), Join({Each(1, "OnStart", order), Each(1, "OnPhysicsStep", order),
                                    Each(1, "OnFrame", order), Each(1, "OnLateFrame", order),
                                    Each(2, "OnPhysicsStep", order), Each(2, "OnFrame", order),
                                    Each(2, "OnLateFrame", order)}));
}

TEST_F(LifecycleTest, ComponentAddedToLiveObjectIsCreatedAtOnceAndStartsNextFrame) {
    Load([&](Scene& s) { s.CreateObject("A"); });
    Frames(1);
    // The object is already live, so OnCreate runs inside AddComponent and is stamped with frame
    // 1, the last one run. The start step stays pending until frame 2.
    scene().Find("A")->AddComponent<Recorder>(journal);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"1 OnCreate A"}));
    Frames(1);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"2 OnStart A", "2 OnPhysicsStep A", "2 OnFrame A",
                                                         "2 OnLateFrame A"}));
}

// Makes the object "Spawned" (with a Recorder) from one chosen point of the frame.
enum class SpawnPoint { StartStep, PhysicsStep, FrameStep, ScheduledCall, Routine, LateFrameStep };

// Makes the object at the one point it was given. Apart from StartStep, the points wait for frame
// 2, when the spawner's own start step is already over and cannot affect the order.
class Spawner : public Component {
public:
    Spawner(Journal& journal, SpawnPoint point) : journal_(&journal), point_(point) {}

    void OnStart() override {
        if (point_ == SpawnPoint::StartStep) Spawn();
        if (point_ == SpawnPoint::Routine) StartRoutine(SpawnAtFrame2());
    }
    void OnPhysicsStep() override {
        if (point_ == SpawnPoint::PhysicsStep && engine().time().frameCount() == 2) Spawn();
    }
    void OnFrame() override {
        if (point_ == SpawnPoint::FrameStep && engine().time().frameCount() == 2) Spawn();
        // Scheduled one frame ahead: a call with delay 0 made in the frame step of frame 1 runs in
        // frame 2, the same frame in which the other late points spawn.
        if (point_ == SpawnPoint::ScheduledCall && engine().time().frameCount() == 1) Schedule(0, [this] { Spawn(); });
    }
    void OnLateFrame() override {
        if (point_ == SpawnPoint::LateFrameStep && engine().time().frameCount() == 2) Spawn();
    }

private:
    void Spawn() {
        // With a dt of 0.04 the physics hook runs twice in frame 2 and both calls pass the frame
        // check. The flag stops the second one from making another object.
        if (spawned_) return;
        spawned_ = true;
        // Written before the object is made, because AddComponent runs OnCreate at once and that
        // line has to come after this one.
        journal_->Add("spawn", "Spawned");
        scene().CreateObject("Spawned").AddComponent<Recorder>(*journal_);
    }
    // Started in frame 1, it waits one frame at a time until the count reads 2. It then spawns
    // where routines waiting for the next frame resume, which is after the frame steps and before
    // the late steps.
    Routine SpawnAtFrame2() {
        while (engine().time().frameCount() < 2) co_await NextFrame();
        Spawn();
    }

    Journal* journal_;
    SpawnPoint point_;
    bool spawned_ = false;
};

struct SpawnCase {
    const char* name;
    SpawnPoint point;
    // Length of each frame. The fixed step is 0.02, so 0.02 gives one physics step per frame and
    // 0.04 gives two.
    float dt;
    std::vector<std::string> expected;  // the lines about "Spawned" over frames 1..3
};

class SpawnTest : public LifecycleTest, public ::testing::WithParamInterface<SpawnCase> {};

TEST_P(SpawnTest, NewObjectStartsAtTheNextPendingStartPoint) {
    const SpawnCase& c = GetParam();
    Load([&](Scene& s) { s.CreateObject("Spawner").AddComponent<Spawner>(journal, c.point); });
    Frames(3, c.dt);
    // The spawner records no hooks of its own; its only line is "spawn", filed under the name of
    // the new object so that it passes this filter.
    EXPECT_EQ(About(journal.lines(), "Spawned"), c.expected);
}

// Hooks of the spawned object, by frame.
std::vector<std::string> Hooks(std::int64_t frame, std::initializer_list<std::string_view> hooks) {
    // Hooks(2, {"spawn", "OnCreate"}) gives "2 spawn Spawned" and "2 OnCreate Spawned", the same
    // form as the journal, so the lists compare directly.
    std::vector<std::string> lines;
    for (auto h : hooks) lines.push_back(std::to_string(frame) + " " + std::string(h) + " Spawned");
    return lines;
}

// Each case lists the object's whole life from the spawn to the end of frame 3, so a missing,
// extra or early hook fails it. The cases differ in which start pass comes next after the spawn,
// and that decides which hooks the object still gets in its first frame. GoogleTest builds the
// test names from the case names, so these must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Points, SpawnTest,
    ::testing::Values(
        // Start steps queued by a start step run in the same pass.
        SpawnCase{"StartStep", SpawnPoint::StartStep, 0.02f,
                  Join({Hooks(1, {"spawn", "OnCreate", "OnStart", "OnPhysicsStep", "OnFrame", "OnLateFrame"}),
                        Hooks(2, {"OnPhysicsStep", "OnFrame", "OnLateFrame"}),
                        Hooks(3, {"OnPhysicsStep", "OnFrame", "OnLateFrame"})})},
        // One physics step per frame: the start step waits for step 5 of the frame.
        SpawnCase{"PhysicsStep", SpawnPoint::PhysicsStep, 0.02f,
                  Join({Hooks(2, {"spawn", "OnCreate", "OnStart", "OnFrame", "OnLateFrame"}),
                        Hooks(3, {"OnPhysicsStep", "OnFrame", "OnLateFrame"})})},
        // Two physics steps per frame: it starts before the second and takes part in it.
        SpawnCase{"SecondPhysicsStep", SpawnPoint::PhysicsStep, 0.04f,
                  Join({Hooks(2, {"spawn", "OnCreate", "OnStart", "OnPhysicsStep", "OnFrame", "OnLateFrame"}),
                        Hooks(3, {"OnPhysicsStep", "OnPhysicsStep", "OnFrame", "OnLateFrame"})})},
        // Made in a frame step: started before the late steps, so its first frame step
        // is in the next frame while its first late step is in this one.
        SpawnCase{"FrameStep", SpawnPoint::FrameStep, 0.02f,
                  Join({Hooks(2, {"spawn", "OnCreate", "OnStart", "OnLateFrame"}),
                        Hooks(3, {"OnPhysicsStep", "OnFrame", "OnLateFrame"})})},
        SpawnCase{"ScheduledCall", SpawnPoint::ScheduledCall, 0.02f,
                  Join({Hooks(2, {"spawn", "OnCreate", "OnStart", "OnLateFrame"}),
                        Hooks(3, {"OnPhysicsStep", "OnFrame", "OnLateFrame"})})},
        SpawnCase{"Routine", SpawnPoint::Routine, 0.02f,
                  Join({Hooks(2, {"spawn", "OnCreate", "OnStart", "OnLateFrame"}),
                        Hooks(3, {"OnPhysicsStep", "OnFrame", "OnLateFrame"})})},
        // Made in a late step: it starts at step 2 of the next frame.
        SpawnCase{"LateFrameStep", SpawnPoint::LateFrameStep, 0.02f,
                  Join({Hooks(2, {"spawn", "OnCreate"}),
                        Hooks(3, {"OnStart", "OnPhysicsStep", "OnFrame", "OnLateFrame"})})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnFirstActivationOnly) {
    GameObject* off = nullptr;
    Load([&](Scene& s) {
        s.CreateObject("On").AddComponent<Recorder>(journal);
        off = &s.CreateObject("Off");
        off->AddComponent<Recorder>(journal);
        s.CreateObject("Kid", &off->transform()).AddComponent<Recorder>(journal);
        // Switched off while the scene is still being built, so neither Off nor Kid gets a
        // creation step at load. Kid keeps its own flag and is inactive only through its parent.
        off->SetActive(false);
    });
    GameObject* kid = scene().FindByPath("Off/Kid");
    ASSERT_NE(kid, nullptr);
    EXPECT_FALSE(off->activeInHierarchy());
    EXPECT_TRUE(kid->activeSelf());
    EXPECT_FALSE(kid->activeInHierarchy());
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"0 OnCreate On"}));

    Frames(2);
    EXPECT_TRUE(About(journal.Take(), "Off").empty());

    // Creates both objects inside the call, parent first, under the number of the last frame run.
    // Their start steps follow in frame 3.
    off->SetActive(true);
    EXPECT_TRUE(kid->activeInHierarchy());
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"2 OnCreate Off", "2 OnCreate Off/Kid"}));
    Frames(1);
    // The filter for "Off" leaves out "Off/Kid", so the child is checked on its own below. lines()
    // keeps the journal for that second check.
    EXPECT_EQ(About(journal.lines(), "Off"),
              (std::vector<std::string>{"3 OnStart Off", "3 OnPhysicsStep Off", "3 OnFrame Off", "3 OnLateFrame Off"}));
    EXPECT_EQ(About(journal.Take(), "Off/Kid").front(), "3 OnStart Off/Kid");

    // Switching off and on again neither creates nor starts a second time.
    off->SetActive(false);
    // Frame 4 passes with Off inactive. The list below covers frames 4 and 5, so having no line
    // from frame 4 shows that the hooks really paused.
    Frames(1);
    off->SetActive(true);
    Frames(1);
    EXPECT_EQ(About(journal.Take(), "Off"),
              (std::vector<std::string>{"5 OnPhysicsStep Off", "5 OnFrame Off", "5 OnLateFrame Off"}));
}

TEST_F(LifecycleTest, ObjectSwitchedOffBeforeItsStartStartsWhenSwitchedOnAgain) {
    Load([&](Scene& s) { s.CreateObject("A").AddComponent<Recorder>(journal); });
    GameObject& a = *scene().Find("A");
    // A was created at load but is switched off before frame 1, so its start step is still owed.
    // Frames 1 and 2 add nothing, and frame 3 runs the start without a second OnCreate.
    a.SetActive(false);
    Frames(2);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"0 OnCreate A"}));
    a.SetActive(true);
    Frames(1);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"3 OnStart A", "3 OnPhysicsStep A", "3 OnFrame A",
                                                         "3 OnLateFrame A"}));
}

TEST_F(LifecycleTest, DisabledComponentIsCreatedButWaitsWithItsStartUntilEnabled) {
    Recorder* r = nullptr;
    Load([&](Scene& s) {
        r = &s.CreateObject("D").AddComponent<Recorder>(journal);
        // Unlike an inactive object, a disabled component still gets OnCreate at load. Its start
        // and the hooks after it are held back.
        r->enabled = false;
    });
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"0 OnCreate D"}));
    Frames(2);
    EXPECT_TRUE(journal.Take().empty());
    EXPECT_FALSE(r->wasStarted());

    r->enabled = true;
    Frames(1);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"3 OnStart D", "3 OnPhysicsStep D", "3 OnFrame D",
                                                         "3 OnLateFrame D"}));
    // Frame 4 stays silent. In frame 5 the regular hooks return without OnStart, which already ran
    // in frame 3.
    r->enabled = false;
    Frames(1);
    EXPECT_TRUE(journal.Take().empty());
    r->enabled = true;
    Frames(1);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"5 OnPhysicsStep D", "5 OnFrame D", "5 OnLateFrame D"}));
}

TEST_F(LifecycleTest, ComponentAddedToInactiveObjectWaitsForActivation) {
    Load([&](Scene& s) { s.CreateObject("A").SetActive(false); });
    // FindByPath also returns inactive objects, while Find would skip this one.
    GameObject& a = *scene().FindByPath("A");
    Recorder& r = a.AddComponent<Recorder>(journal);
    EXPECT_FALSE(r.wasCreated());
    Frames(1);
    // OnCreate runs inside SetActive, between frames 1 and 2, so it is stamped 1. No start step
    // has run yet.
    a.SetActive(true);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"1 OnCreate A"}));
}

// Counts the start step and the steps it saw before and after it.
class StartWatcher : public Component {
public:
    // True only while both counters are still zero. The field begins as false, so a start step
    // that never ran fails the test as well.
    void OnStart() override { startedBeforeStep = physicsSteps == 0 && frames == 0; }
    void OnPhysicsStep() override { ++physicsSteps; }
    void OnFrame() override { ++frames; }
    bool startedBeforeStep = false;
    int physicsSteps = 0;
    int frames = 0;
};

TEST_F(LifecycleTest, StartStepRunsBeforeTheFirstPhysicsStep) {
    StartWatcher* w = nullptr;
    Load([&](Scene& s) { w = &s.CreateObject("W").AddComponent<StartWatcher>(); });
    Frames(1, 0.1f);  // five physics steps
    EXPECT_TRUE(w->startedBeforeStep);
    EXPECT_EQ(w->physicsSteps, 5);
    EXPECT_EQ(w->frames, 1);
}

// Switches another object on in its frame step.
class Activator : public Component {
public:
    // Keeps just the address, so the target must stay alive for as long as this component gets
    // frame steps.
    explicit Activator(GameObject& target) : target_(&target) {}
    void OnFrame() override {
        if (engine().time().frameCount() == 2) target_->SetActive(true);
    }

private:
    GameObject* target_;
};

TEST_F(LifecycleTest, ObjectSwitchedOnInAFrameStepGetsItsLateStepThatFrame) {
    Load([&](Scene& s) {
        GameObject& target = s.CreateObject("T");
        target.AddComponent<Recorder>(journal);
        target.SetActive(false);
        // The switch happens while the frame steps of frame 2 are running. T is created at once
        // and started before the late steps, so it gets OnLateFrame in frame 2 but its first
        // OnFrame in frame 3.
        s.CreateObject("Switch").AddComponent<Activator>(target);
    });
    Frames(3);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"2 OnCreate T", "2 OnStart T", "2 OnLateFrame T",
                                                         "3 OnPhysicsStep T", "3 OnFrame T", "3 OnLateFrame T"}));
}

// Writes what the engine tells services about components.
class ComponentWatcher : public EngineModule {
public:
    explicit ComponentWatcher(Journal& j) : journal_(&j) {}
    void OnSceneLoaded(Engine&, Scene& s) override { journal_->Add("scene loaded", s.name()); }
    void OnComponentCreated(Engine& e, Component& c) override {
        // Compares addresses, so a component reported while the engine still has a different
        // current scene gives another text and fails the test.
        journal_->Add(&e.scene() == &c.scene() ? "created" : "created in another scene", c.gameObject().path());
    }
    void OnComponentRemoving(Engine&, Component& c) override { journal_->Add("removing", c.gameObject().path()); }

private:
    Journal* journal_;
};

TEST_F(LifecycleTest, ServicesHearOfCreationAndRemovalOnceTheSceneIsCurrent) {
    // Added before Load so that it also hears of the scene being loaded.
    engine.AddModule(std::make_unique<ComponentWatcher>(journal));
    Load([&](Scene& s) {
        GameObject& a = s.CreateObject("A");
        a.AddComponent<Recorder>(journal);
        s.CreateObject("B", &a.transform()).AddComponent<Recorder>(journal);
    });
    // Carried out during frame 1, and it takes the child B along. On removal a component's own
    // OnRemove comes before the module is told; on creation the module is told first.
    scene().Remove(*scene().Find("A"));
    Frames(1);
    std::vector<std::string> lines;
    // Drops the start, physics, frame and late hooks by parts of their names, which leaves
    // loading, creation and removal.
    for (const auto& l : journal.Take())
        if (l.find("Start") == std::string::npos && l.find("Step") == std::string::npos &&
            l.find("Frame") == std::string::npos)
            lines.push_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{"0 scene loaded Test", "0 created A", "0 OnCreate A", "0 created A/B",
                                               "0 OnCreate A/B", "1 OnRemove A", "1 removing A", "1 OnRemove A/B",
                                               "1 removing A/B"}));
}

}  // namespace
}  // namespace engine
