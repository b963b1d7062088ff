// The order of the steps inside one frame.

#include "test_engine.hpp"

namespace engine {
namespace {

using testkit::Journal;
using testkit::Recorder;

// Checks what runs in what order inside one frame. Components write a journal line from each step
// they take part in, and lines without an object name mark the engine's own steps. The first two
// tests let frame 1 pass, clear the journal and compare frame 2 with a full list; the last one
// reads the clock from inside the hooks instead.
class FrameOrderTest : public testkit::EngineTest {};

// Takes part in every step a component can: hooks, a routine per wait kind, and a
// scheduled call that schedules itself again each frame.
class Busy : public Recorder {
public:
    using Recorder::Recorder;
    void OnStart() override {
        // The base hook keeps OnStart in the journal. The routines and the scheduled call renew
        // themselves, so this one start step feeds all later frames.
        Recorder::OnStart();
        StartRoutine(EachFrame());
        StartRoutine(EachPhysicsStep());
        Again();
    }

private:
    void Again() {
        // A delay of 0 does not loop within the frame: a call scheduled while calls are running
        // waits for the next frame, so frame 2 shows one such line.
        Schedule(0, [this] {
            Note("scheduled call");
            Again();
        });
    }
    Routine EachFrame() {
        for (;;) {
            co_await NextFrame();
            Note("routine after frame");
        }
    }
    Routine EachPhysicsStep() {
        for (;;) {
            co_await NextPhysicsStep();
            Note("routine after physics step");
        }
    }
};

class StartOnly : public Component {
public:
    explicit StartOnly(Journal& j) : journal_(&j) {}
    void OnStart() override { journal_->Add("OnStart", gameObject().name()); }

private:
    Journal* journal_;
};

TEST_F(FrameOrderTest, StepsRunInFrameOrder) {
    AddRecordingModule();
    Load([&](Scene& s) {
        s.CreateObject("C").AddComponent<Busy>(journal);
        s.CreateObject("Doomed").AddComponent<Recorder>(journal);
    });
    // Uses up the start steps of C and Doomed, so New is the only start still pending in frame 2.
    Frames(1);
    journal.Clear();

    scene().CreateObject("New").AddComponent<StartOnly>(journal);
    // Doomed still gets its physics, frame and late steps in frame 2; OnRemove follows after the
    // draw.
    scene().Remove(*scene().Find("Doomed"));
    Frames(1);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{
                                  "2 input",
                                  "2 OnStart New",  // pending start steps
                                  "2 OnPhysicsStep C",
                                  "2 OnPhysicsStep Doomed",
                                  "2 world step",
                                  "2 routine after physics step C",
                                  "2 pointer events",
                                  "2 OnFrame C",
                                  "2 OnFrame Doomed",
                                  "2 scheduled call C",
                                  "2 routine after frame C",
                                  "2 OnLateFrame C",
                                  "2 OnLateFrame Doomed",
                                  "2 draw",
                                  "2 OnRemove Doomed",  // removals due
                                  "2 frame end",
                              }));
}

TEST_F(FrameOrderTest, EachPhysicsStepRunsHooksThenWorldThenWaitingRoutines) {
    AddRecordingModule();
    Load([&](Scene& s) { s.CreateObject("C").AddComponent<Busy>(journal); });
    Frames(1);
    journal.Clear();
    // 0.04 holds two fixed steps of 0.02, so the group of three lines must appear twice in turn.
    Frames(1, 0.04f);
    std::vector<std::string> physics;
    // "hysic" matches both "OnPhysicsStep" and "physics step", whatever the case of the p.
    for (const auto& line : journal.lines())
        if (line.find("hysic") != std::string::npos || line.find("world") != std::string::npos) physics.push_back(line);
    EXPECT_EQ(physics, (std::vector<std::string>{"2 OnPhysicsStep C", "2 world step", "2 routine after physics step C",
                                                 "2 OnPhysicsStep C", "2 world step", "2 routine after physics step C"}));
}

// Records whether it ran inside a physics step and the delta time it saw there.
class DeltaProbe : public Component {
public:
    void OnPhysicsStep() override {
        inStep = engine().time().inPhysicsStep();
        physicsDelta = engine().time().deltaTime();
    }
    void OnFrame() override {
        inStepDuringFrame = engine().time().inPhysicsStep();
        frameDelta = engine().time().deltaTime();
    }
    // Both flags start opposite to what the test expects, so a hook that never ran fails it.
    bool inStep = false, inStepDuringFrame = true;
    float physicsDelta = 0, frameDelta = 0;
};

TEST_F(FrameOrderTest, DeltaTimeIsTheFixedStepInsidePhysicsSteps) {
    DeltaProbe* p = nullptr;
    Load([&](Scene& s) { p = &s.CreateObject("P").AddComponent<DeltaProbe>(); });
    Frames(1, 0.05f);
    EXPECT_TRUE(p->inStep);
    EXPECT_FALSE(p->inStepDuringFrame);
    EXPECT_FLOAT_EQ(p->physicsDelta, 0.02f);
    EXPECT_FLOAT_EQ(p->frameDelta, 0.05f);
}

}  // namespace
}  // namespace engine
