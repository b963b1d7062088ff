// Timed routines: where each wait resumes, nesting, and every way a routine ends.

#include <stdexcept>

#include "test_engine.hpp"

namespace engine {
namespace {

using testkit::About;
using testkit::FrameGuard;
using testkit::Journal;
using testkit::Recorder;

// Tests start routines, step the engine with Frames and compare journal lines. A line reads as
// frame number, event, name; the number 0 means before the first frame.
class RoutineTest : public testkit::EngineTest {
protected:
    // An object "H" with a quiet component to start routines from.
    Component& Host() {
        // The build callback has to run inside Load, since the pointer it fills is dereferenced on
        // the next line. The scene owns the component, so the reference lasts until the component
        // is removed or the scene goes.
        Component* c = nullptr;
        Load([&](Scene& s) { c = &s.CreateObject("H").AddComponent<Component>(); });
        return *c;
    }
    // The same with a Recorder, for tests that place routine steps among the hooks.
    Recorder& RecordingHost() {
        // Creating a Recorder writes lines of its own. Clearing them here lets a test's expected
        // list begin with what its routine writes. OnStart has not run yet, so it still appears in
        // frame 1.
        Recorder* r = nullptr;
        Load([&](Scene& s) { r = &s.CreateObject("H").AddComponent<Recorder>(journal); });
        journal.Clear();
        return *r;
    }
    Scheduler& scheduler() { return engine.scheduler(); }
};

// The wait is taken by value, so it lives in the coroutine's frame across the suspension. The
// journal is a reference and has to outlive the routine.
template <class Wait>
Routine NoteAround(Journal& j, Wait wait) {
    j.Add("before", "");
    co_await wait;
    j.Add("after", "");
}

// The loop has no exit, so the routine ends only from outside: by a stop or by removal. The guard
// is a local of the body, so its "destroyed" line shows the moment the coroutine frame is torn
// down. The name is a copy for the same reason: a reference to the caller's temporary would dangle
// after the first wait.
Routine Forever(Journal& j, std::string name) {
    FrameGuard guard(j, name);
    for (;;) {
        co_await NextFrame();
        j.Add("tick", name);
    }
}

TEST_F(RoutineTest, RunsInsideStartUpToItsFirstWaitThenResumesBetweenFrameAndLateSteps) {
    Recorder& h = RecordingHost();
    // Starting runs the body at once, which is why "before" carries frame 0 and is in the journal
    // when the call returns.
    RoutineHandle handle = h.StartRoutine(NoteAround(journal, NextFrame()));
    // lines() reads without emptying, so "0 before" turns up again in the Take below.
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"0 before"}));
    EXPECT_TRUE(scheduler().IsRunning(handle));
    Frames(1);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"0 before", "1 OnStart H", "1 OnPhysicsStep H",
                                                         "1 OnFrame H", "1 after", "1 OnLateFrame H"}));
    EXPECT_FALSE(scheduler().IsRunning(handle));
    EXPECT_EQ(scheduler().runningCount(), 0u);
}

TEST_F(RoutineTest, WaitOnACompletedCompletionDoesNotSuspend) {
    Component& h = Host();
    Completion done;
    done.Complete();
    RoutineHandle handle = h.StartRoutine(NoteAround(journal, Until(done)));
    // Both lines carry frame 0: the wait found the completion done and let the body run straight
    // to its end.
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"0 before", "0 after"}));
    EXPECT_FALSE(scheduler().IsRunning(handle)) << "it ended inside the start call";
    EXPECT_EQ(scheduler().runningCount(), 0u);
}

using MakeRoutine = Routine (*)(Journal&);

// One row of the wait table: which routine to make, when to start it and the frame in which its
// "after" line must appear.
struct WaitCase {
    const char* name;
    MakeRoutine make;
    std::int64_t startFrame;   // 0: before the first frame, else in that frame's frame step
    std::int64_t resumeFrame;  // frames are 0.25 s
};

// Starts a routine from its frame step in a chosen frame.
class Starter : public Component {
public:
    Starter(Journal& j, const WaitCase& c) : journal_(&j), case_(&c) {}
    void OnFrame() override {
        // The count is compared for equality and the frame step runs once a frame, so the routine
        // starts once. A start frame of 0 does not match here, because the first frame step
        // already sees 1; the test starts those routines itself.
        if (engine().time().frameCount() == case_->startFrame) StartRoutine(case_->make(*journal_));
    }

private:
    Journal* journal_;
    // Points at the test parameter, which outlives the scene's use of it.
    const WaitCase* case_;
};

class WaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, ResumesInTheFirstFrameWhoseScaledTimeReachedTheWait) {
    const WaitCase& c = GetParam();
    Load([&](Scene& s) { s.CreateObject("S").AddComponent<Starter>(journal, c); });
    if (c.startFrame == 0) scene().Find("S")->GetComponent<Starter>()->StartRoutine(c.make(journal));
    // The latest resume in the table is frame 4, so six frames leave room for a wrong second
    // resume to show up.
    Frames(6, 0.25f);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{std::to_string(c.startFrame) + " before",
                                                         std::to_string(c.resumeFrame) + " after"}));
}

// Routines resume after the frame step, so a wait begun in frame 2's frame step still has that
// frame's resume point ahead of it. The rows starting in frame 2 require that it is not used: even
// a zero wait resumes in frame 3. Half a second begun there, at time 0.5, is due at 1.0, which is
// frame 4. The lambdas capture nothing, so they convert to the plain function pointer MakeRoutine.
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitTest,
    ::testing::Values(
        WaitCase{"NextFrame", [](Journal& j) { return NoteAround(j, NextFrame()); }, 0, 1},
        WaitCase{"ZeroSeconds", [](Journal& j) { return NoteAround(j, Seconds(0)); }, 0, 1},
        WaitCase{"NegativeSeconds", [](Journal& j) { return NoteAround(j, Seconds(-1)); }, 0, 1},
        WaitCase{"ExactlyOneFrame", [](Journal& j) { return NoteAround(j, Seconds(0.25f)); }, 0, 1},
        WaitCase{"JustOverOneFrame", [](Journal& j) { return NoteAround(j, Seconds(0.3f)); }, 0, 2},
        WaitCase{"HalfSecond", [](Journal& j) { return NoteAround(j, Seconds(0.5f)); }, 0, 2},
        WaitCase{"NextFrameFromAFrameStep", [](Journal& j) { return NoteAround(j, NextFrame()); }, 2, 3},
        WaitCase{"ZeroSecondsFromAFrameStep", [](Journal& j) { return NoteAround(j, Seconds(0)); }, 2, 3},
        WaitCase{"HalfSecondFromAFrameStep", [](Journal& j) { return NoteAround(j, Seconds(0.5f)); }, 2, 4},
        WaitCase{"TinyWaitFromAFrameStep", [](Journal& j) { return NoteAround(j, Seconds(0.001f)); }, 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, SecondsWaitOnTheScaledClock) {
    Component& h = Host();
    h.StartRoutine(NoteAround(journal, Seconds(0.5f)));
    ASSERT_TRUE(engine.time().SetTimeScale(0));
    // Five frames at scale 0 add no scaled time, so the 0.5 s wait gets no nearer. The two frames
    // after the scale returns add 0.25 s each, and it resumes in frame 7.
    Frames(5, 0.25f);
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"0 before"}));
    ASSERT_TRUE(engine.time().SetTimeScale(1));
    Frames(2, 0.25f);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"0 before", "7 after"}));
}

// Frame 2 reaches 0.5 s, so the waits of 0.3 and 0.4 s all fall due in it. They must resume by due
// time and not by start order, as "late" was started first; equal due times keep the order in
// which they were asked.
TEST_F(RoutineTest, RoutinesResumeInDueOrder) {
    Component& h = Host();
    // The name is taken by value because it is read after the wait, when the caller's temporary
    // string is gone.
    auto note = [](Journal& j, float wait, std::string name) -> Routine {
        co_await Seconds(wait);
        j.Add(name, "");
    };
    // The lambda has no captures, so calling it through a temporary is safe.
    h.StartRoutine(note(journal, 0.4f, "late"));
    h.StartRoutine(note(journal, 0.3f, "early"));
    h.StartRoutine(note(journal, 0, "next frame"));
    h.StartRoutine(note(journal, 0.3f, "early, asked second"));
    Frames(2, 0.25f);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"1 next frame", "2 early", "2 early, asked second", "2 late"}));
}

Routine CountPhysicsSteps(Engine& e, int& count, bool& alwaysInStep) {
    for (;;) {
        co_await NextPhysicsStep();
        ++count;
        // Once false, the flag stays false, so a single resume outside a physics step is enough to
        // fail the test.
        alwaysInStep = alwaysInStep && e.time().inPhysicsStep();
    }
}

TEST_F(RoutineTest, NextPhysicsStepResumesAfterEachStepAndNotWhileTimeStands) {
    Component& h = Host();
    int count = 0;
    bool inStep = true;
    h.StartRoutine(CountPhysicsSteps(engine, count, inStep));
    Frames(1, 0.1f);
    // One 0.1 s frame holds five physics steps, and the routine must resume once for each, so
    // several times within one frame.
    EXPECT_EQ(count, 5);
    EXPECT_TRUE(inStep);
    ASSERT_TRUE(engine.time().SetTimeScale(0));
    // At time scale 0 no physics steps run, so the routine stays suspended although frames go by.
    Frames(3, 0.1f);
    EXPECT_EQ(count, 5);
}

// The recording module adds the engine's own steps to the journal. "after" has to sit between
// "world step" and "pointer events", so a resumed routine sees the results of the step just made.
TEST_F(RoutineTest, NextPhysicsStepResumesAfterTheWorldStep) {
    AddRecordingModule();
    Recorder& h = RecordingHost();
    h.StartRoutine(NoteAround(journal, NextPhysicsStep()));
    Frames(1);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"0 before", "1 input", "1 OnStart H", "1 OnPhysicsStep H",
                                                         "1 world step", "1 after", "1 pointer events", "1 OnFrame H",
                                                         "1 OnLateFrame H", "1 draw", "1 frame end"}));
}

// Waits for a physics step from inside one.
class PhysicsStarter : public Recorder {
public:
    using Recorder::Recorder;
    void OnPhysicsStep() override {
        Recorder::OnPhysicsStep();
        // The tested frame makes two physics steps, and without this flag the second would start
        // another routine. The base call comes first so that the step's own line precedes
        // "before".
        if (!started_) {
            started_ = true;
            StartRoutine(NoteAround(journal(), NextPhysicsStep()));
        }
    }

private:
    bool started_ = false;
};

TEST_F(RoutineTest, PhysicsWaitStartedInAPhysicsStepResumesAfterThatStepsWorldStep) {
    AddRecordingModule();
    Load([&](Scene& s) { s.CreateObject("P").AddComponent<PhysicsStarter>(journal); });
    journal.Clear();
    // 0.04 s gives two physics steps, which lets the test tell a resume in the first step from one
    // in the second.
    Frames(1, 0.04f);
    std::vector<std::string> lines = journal.Take();
    // Skips the input and OnStart lines and takes the next five. The slice ends with the second
    // OnPhysicsStep, so "after" is shown to come before it.
    std::vector<std::string> physics(lines.begin() + 2, lines.begin() + 7);
    EXPECT_EQ(physics, (std::vector<std::string>{"1 OnPhysicsStep P", "1 before", "1 world step", "1 after",
                                                 "1 OnPhysicsStep P"}));
}

TEST_F(RoutineTest, CompletionResumesAtTheFrameAfterItCompletes) {
    Component& h = Host();
    Completion request;
    h.StartRoutine(NoteAround(journal, Until(request)));
    Frames(3);
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"0 before"}));
    // Completed between frames 3 and 4. The routine is not resumed inside this call but at its
    // usual place in frame 4.
    request.Complete();
    Frames(2);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"0 before", "4 after"}));
}

// With zero waits the body never suspends. The guard is declared first, so its "destroyed" line
// comes after "inner ends".
Routine Inner(Journal& j, int waits) {
    FrameGuard guard(j, "inner");
    j.Add("inner begins", "");
    for (int i = 0; i < waits; ++i) co_await NextFrame();
    j.Add("inner ends", "");
}

Routine Outer(Journal& j, int innerWaits) {
    FrameGuard guard(j, "outer");
    j.Add("outer begins", "");
    // The outer body goes on in the same frame in which the inner one ends, and the inner locals
    // are already destroyed by then.
    co_await Inner(j, innerWaits);
    j.Add("outer resumes", "");
    co_await NextFrame();
    j.Add("outer ends", "");
}

// The inner routine waits twice from frame 0 and ends in frame 2. The outer one resumes at once in
// frame 2, then waits for frame 3. "0 started" comes after "inner begins" because the start call
// returns at the inner routine's first wait.
TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEnd) {
    Component& h = Host();
    RoutineHandle handle = h.StartRoutine(Outer(journal, 2));
    journal.Add("started", "");
    Frames(4);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"0 outer begins", "0 inner begins", "0 started",
                                                         "2 inner ends", "2 destroyed inner", "2 outer resumes",
                                                         "3 outer ends", "3 destroyed outer"}));
    EXPECT_FALSE(scheduler().IsRunning(handle));
}

TEST_F(RoutineTest, AwaitingARoutineWithoutWaitsContinuesAtOnce) {
    Component& h = Host();
    // With no inner waits, everything up to the outer routine's own wait happens inside the start
    // call, at frame 0.
    h.StartRoutine(Outer(journal, 0));
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"0 outer begins", "0 inner begins", "0 inner ends",
                                                         "0 destroyed inner", "0 outer resumes"}));
}

TEST_F(RoutineTest, StoppingAnOuterRoutineEndsTheInnerOneToo) {
    Component& h = Host();
    // Five inner waits make sure the outer routine is still held inside the inner one when it is
    // stopped after frame 1. The handle names the outer routine, yet the inner frame is destroyed
    // first.
    RoutineHandle handle = h.StartRoutine(Outer(journal, 5));
    Frames(1);
    journal.Clear();
    h.StopRoutine(handle);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"1 destroyed inner", "1 destroyed outer"}));
    Frames(3);
    EXPECT_TRUE(journal.lines().empty());
}

TEST_F(RoutineTest, RoutineEndsWhenItsComponentIsRemoved) {
    Recorder& h = RecordingHost();
    h.StartRoutine(Forever(journal, "loop"));
    h.StartRoutine(Outer(journal, 100));
    Frames(1);
    journal.Clear();
    // Removal is asked for after frame 1 but carried out late in frame 2. The object therefore
    // gets its full set of hooks and the loop ticks once more. OnRemove then runs before the
    // routines are destroyed, so they still exist during that hook.
    scene().Remove(h.gameObject());
    Frames(2);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{
                                  "2 OnPhysicsStep H", "2 OnFrame H", "2 tick loop", "2 OnLateFrame H",
                                  "2 OnRemove H", "2 destroyed loop", "2 destroyed inner", "2 destroyed outer"}));
    EXPECT_EQ(scheduler().runningCount(), 0u);
}

// Both recorders sit on one object, so this shows that a routine belongs to the component that
// started it and not to the object. The removed component's loop still ticks in frame 1 and ends
// in that frame.
TEST_F(RoutineTest, RemovingAComponentAloneEndsItsRoutines) {
    Load([&](Scene& s) {
        GameObject& o = s.CreateObject("H");
        o.AddComponent<Recorder>(journal, "first");
        o.AddComponent<Recorder>(journal, "second");
    });
    auto comps = scene().Find("H")->GetComponents<Recorder>();
    comps[0]->StartRoutine(Forever(journal, "first's"));
    comps[1]->StartRoutine(Forever(journal, "second's"));
    scene().Remove(*comps[0]);
    Frames(2);
    auto lines = journal.Take();
    EXPECT_EQ(About(lines, "first's"), (std::vector<std::string>{"1 tick first's", "1 destroyed first's"}));
    EXPECT_EQ(About(lines, "second's"), (std::vector<std::string>{"1 tick second's", "2 tick second's"}));
}

TEST_F(RoutineTest, StopFromOutsideEndsAtOnceAndStaleHandlesAreHarmless) {
    Component& h = Host();
    RoutineHandle first = h.StartRoutine(Forever(journal, "first"));
    Frames(1);
    // No routine is running at this point, so the frame is destroyed inside the call; the line
    // still carries frame 1.
    h.StopRoutine(first);
    EXPECT_EQ(About(journal.Take(), "first"), (std::vector<std::string>{"1 tick first", "1 destroyed first"}));
    EXPECT_FALSE(scheduler().IsRunning(first));

    // The next routine may reuse the slot; the old handle must not reach it.
    RoutineHandle second = h.StartRoutine(Forever(journal, "second"));
    h.StopRoutine(first);
    // A default handle refers to no routine, and stopping it must change nothing.
    h.StopRoutine(RoutineHandle{});
    EXPECT_TRUE(scheduler().IsRunning(second));
    Frames(1);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"2 tick second"}));
}

// The handle is taken by reference because it does not exist yet when the routine is created. The
// first wait gives the caller time to store it; a copy would still hold the default value in frame
// 1.
Routine StopsItself(Component& c, Journal& j, const RoutineHandle& self) {
    FrameGuard guard(j, "self");
    co_await NextFrame();
    j.Add("stopping", "");
    c.StopRoutine(self);
    j.Add("runs on to its next wait", "");
    co_await NextFrame();
    j.Add("never", "");
}

TEST_F(RoutineTest, StopFromInsideEndsTheRoutineAtItsNextWait) {
    Component& h = Host();
    RoutineHandle self;
    // The body runs to its first wait before this assignment happens, so it must not read self
    // earlier. The variable has to outlive the routine.
    self = h.StartRoutine(StopsItself(h, journal, self));
    Frames(3);
    // A running body cannot be destroyed under itself, so the stop takes effect when it next
    // waits. That is still frame 1, as the "destroyed" line shows.
    EXPECT_EQ(journal.Take(),
              (std::vector<std::string>{"1 stopping", "1 runs on to its next wait", "1 destroyed self"}));
    EXPECT_FALSE(scheduler().IsRunning(self));
}

TEST_F(RoutineTest, StopAllRoutinesEndsOnlyThatComponentsRoutines) {
    Load([&](Scene& s) {
        s.CreateObject("A").AddComponent<Recorder>(journal);
        s.CreateObject("B").AddComponent<Recorder>(journal);
    });
    Component& a = *scene().Find("A")->GetComponent<Recorder>();
    Component& b = *scene().Find("B")->GetComponent<Recorder>();
    a.StartRoutine(Forever(journal, "a1"));
    a.StartRoutine(Forever(journal, "a2"));
    RoutineHandle kept = b.StartRoutine(Forever(journal, "b"));
    journal.Clear();
    // Called between frames, so both are destroyed at once, in the order they were started, with
    // no further tick.
    a.StopAllRoutines();
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"0 destroyed a1", "0 destroyed a2"}));
    EXPECT_TRUE(scheduler().IsRunning(kept));
    EXPECT_EQ(scheduler().runningCount(), 1u);
}

Routine StopsAllFromInside(Component& c, Journal& j) {
    FrameGuard guard(j, "all");
    co_await NextFrame();
    c.StopAllRoutines();
    co_await NextFrame();
    j.Add("never", "");
}

// "other" was started first, so it ticks in frame 1 before the second routine stops them all. The
// caller itself ends at its next wait, in the same frame.
TEST_F(RoutineTest, StopAllFromInsideARoutineIncludesItself) {
    Component& h = Host();
    h.StartRoutine(Forever(journal, "other"));
    h.StartRoutine(StopsAllFromInside(h, journal));
    Frames(3);
    std::vector<std::string> lines = journal.Take();
    EXPECT_EQ(About(lines, "all"), (std::vector<std::string>{"1 destroyed all"}));
    EXPECT_EQ(About(lines, "other"), (std::vector<std::string>{"1 tick other", "1 destroyed other"}));
    EXPECT_EQ(scheduler().runningCount(), 0u);
}

// Throws after a wait, so the exception comes up while the scheduler resumes the routine and not
// inside the start call.
Routine Throws(Journal& j) {
    FrameGuard guard(j, "thrower");
    co_await NextFrame();
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, ThrowingRoutineEndsWithAnError) {
    Component& h = Host();
    RoutineHandle bad = h.StartRoutine(Throws(journal));
    RoutineHandle good = h.StartRoutine(Forever(journal, "good"));
    // The second frame shows that the engine keeps stepping after the exception. The other routine
    // must still be running, and the error must appear once with the exception's text.
    Frames(2);
    EXPECT_FALSE(scheduler().IsRunning(bad));
    EXPECT_TRUE(scheduler().IsRunning(good));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"routine ended by exception: boom"}));
    EXPECT_EQ(About(journal.Take(), "thrower"), (std::vector<std::string>{"1 destroyed thrower"}));
}

// Tries to start a routine from its removal step.
class StartsWhenRemoved : public Component {
public:
    StartsWhenRemoved(Journal& j, RoutineHandle& handle) : journal_(&j), handle_(&handle) {}
    // Writes the result through a pointer into the test, because the component is gone by the time
    // it is checked. Calling NoteAround only creates the coroutine; its body would first run when
    // started.
    void OnRemove() override { *handle_ = StartRoutine(NoteAround(*journal_, NextFrame())); }

private:
    Journal* journal_;
    RoutineHandle* handle_;
};

TEST_F(RoutineTest, RemovedComponentCannotStartRoutines) {
    RoutineHandle handle{0, 0};
    Load([&](Scene& s) { s.CreateObject("R").AddComponent<StartsWhenRemoved>(journal, handle); });
    scene().Remove(*scene().Find("R"));
    Frames(2);
    EXPECT_FALSE(handle.valid());
    // This component records no hooks, so the one thing that could write here is the routine's own
    // "before" line.
    EXPECT_TRUE(journal.lines().empty()) << "its body must not run";
    EXPECT_EQ(scheduler().runningCount(), 0u);
}

TEST_F(RoutineTest, LoopingRoutineResumesOncePerFrame) {
    Component& h = Host();
    int count = 0;
    auto loop = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await NextFrame();
        }
    };
    h.StartRoutine(loop(count));
    Frames(10);
    // Eleven is one pass inside the start call plus one for each of the ten frames.
    EXPECT_EQ(count, 11);
}

}  // namespace
}  // namespace engine
