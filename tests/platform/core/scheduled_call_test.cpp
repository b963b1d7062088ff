// Scheduled calls: when they run, in which order, and when they are dropped.

#include "test_engine.hpp"

namespace engine {
namespace {

using testkit::Journal;
using testkit::Recorder;

// Drives Schedule, IsScheduled and CancelScheduled through a headless engine and judges them by
// the journal lines the calls leave. Most tests take a component from Host, queue closures made by
// Note, step the engine with Frames and compare Calls with the expected lines. The frame number in
// a line is read when the call runs, so one line proves both the order and the frame. The
// reference from Host is good only while its scene and object live, so tests that remove either do
// not use it afterwards.
class ScheduledCallTest : public testkit::EngineTest {
protected:
    Recorder& Host(std::string name = "H") {
        Recorder* r = nullptr;
        // The scene is handed to the engine by pointer after the fill, so the address taken here
        // still holds once Load returns.
        Load([&](Scene& s) { r = &s.CreateObject(name).AddComponent<Recorder>(journal); });
        // Drops the lines written while loading; OnStart has not run yet and still shows up in
        // frame 1.
        journal.Clear();
        return *r;
    }
    // Calls write "frame call name".
    std::function<void()> Note(std::string what) {
        // The name is copied into the closure because the call runs long after Note has returned.
        return [this, what] { journal.Add("call", what); };
    }
    // Take empties the journal, so a second Calls in the same test sees only what ran since the
    // first.
    std::vector<std::string> Calls() { return testkit::Containing(journal.Take(), " call "); }
};

TEST_F(ScheduledCallTest, ZeroDelayRunsNextFrameBetweenFrameAndLateSteps) {
    Recorder& h = Host();
    h.Schedule(0, Note("now"));
    EXPECT_TRUE(h.IsScheduled());
    Frames(1);
    // The whole journal is compared, not just the calls, to pin the place of the call among the
    // steps. The default 0.02 s frame gives exactly one physics step.
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"1 OnStart H", "1 OnPhysicsStep H", "1 OnFrame H", "1 call now",
                                                         "1 OnLateFrame H"}));
    EXPECT_FALSE(h.IsScheduled());
}

// Schedules a zero-delay call from its frame step in frame 1.
class SchedulesInFrame : public Component {
public:
    explicit SchedulesInFrame(Journal& j) : journal_(&j) {}
    void OnFrame() override {
        // The frame test makes it ask once only; otherwise each later frame would queue another
        // call and the expected journal would grow.
        if (engine().time().frameCount() == 1) Schedule(0, [this] { journal_->Add("call", "from frame step"); });
    }

private:
    Journal* journal_;
};

TEST_F(ScheduledCallTest, ZeroDelayFromAFrameStepWaitsForTheNextFrame) {
    Load([&](Scene& s) { s.CreateObject("S").AddComponent<SchedulesInFrame>(journal); });
    Frames(3);
    // The frame step of frame 1 comes before that frame's calls, yet the call runs in frame 2: a
    // call queued during a frame is not picked up by the same frame.
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"2 call from frame step"}));
}

struct OrderCase {
    const char* name;
    std::vector<std::pair<float, std::string>> calls;  // delay, name; asked in this order
    std::vector<std::string> expected;                  // 0.25 s frames
};

class CallOrderTest : public ScheduledCallTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(CallOrderTest, DueCallsRunByDueTimeThenByRequestOrder) {
    Recorder& h = Host();
    for (const auto& [delay, name] : GetParam().calls) h.Schedule(delay, Note(name));
    // Quarter seconds add up exactly in a float, so a delay of 0.25 or 0.5 falls due right on a
    // frame and tests that the limit is inclusive.
    Frames(4, 0.25f);
    EXPECT_EQ(Calls(), GetParam().expected);
}

// In ByDueTime the clock reads 0.25 after frame 1, which covers d (0), b and c (0.1, in request
// order) and e (0.25). Frame 2 reaches 0.5 and runs f (0.26) before a (0.5), although a was asked
// for first.
INSTANTIATE_TEST_SUITE_P(
    Orders, CallOrderTest,
    ::testing::Values(
        OrderCase{"ByDueTime",
                  {{0.5f, "a"}, {0.1f, "b"}, {0.1f, "c"}, {0, "d"}, {0.25f, "e"}, {0.26f, "f"}},
                  {"1 call d", "1 call b", "1 call c", "1 call e", "2 call f", "2 call a"}},
        OrderCase{"SameDelayKeepsRequestOrder", {{0, "x"}, {0, "y"}, {0, "z"}}, {"1 call x", "1 call y", "1 call z"}},
        OrderCase{"Spread", {{0.75f, "late"}, {0.5f, "middle"}, {0.2f, "early"}}, {"1 call early", "2 call middle", "3 call late"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScheduledCallTest, CancelByNameOrAll) {
    Recorder& h = Host();
    h.Schedule(0, Note("a"), "a");
    h.Schedule(0, Note("b"), "b");
    h.Schedule(0.1f, Note("b later"), "b");
    EXPECT_TRUE(h.IsScheduled("b"));
    // Two calls share this name and both must go. The ten frames below last 0.2 s, past the 0.1 s
    // delay of the second, so a survivor would show.
    h.CancelScheduled("b");
    EXPECT_FALSE(h.IsScheduled("b"));
    EXPECT_TRUE(h.IsScheduled("a"));
    EXPECT_TRUE(h.IsScheduled());
    Frames(10);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"1 call a"}));

    h.Schedule(0.1f, Note("c"), "c");
    h.Schedule(0.2f, Note("d"));
    // Without a name it drops the unnamed call as well as the named one.
    h.CancelScheduled();
    EXPECT_FALSE(h.IsScheduled());
    Frames(20);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ScheduledCallTest, CallCancelledByAnEarlierCallOfTheSameFrameDoesNotRun) {
    Recorder& h = Host();
    h.Schedule(0, [&] {
        journal.Add("call", "first");
        // Both calls are already due when this runs, so the cancel has to reach calls of the pass
        // in progress, not just those still waiting.
        h.CancelScheduled("second");
    });
    h.Schedule(0, Note("second"), "second");
    Frames(2);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"1 call first"}));
}

TEST_F(ScheduledCallTest, CallsAreDroppedWithTheirComponent) {
    Recorder& h = Host();
    h.Schedule(0, Note("due in the removal frame"));
    h.Schedule(0.1f, Note("after removal"));
    // Removal is requested before frame 1 but carried out late in it, which is why the zero-delay
    // call still runs and the 0.1 s one does not.
    scene().Remove(h.gameObject());
    Frames(10);
    // Calls run at step 6, before the removal at step 9 of the same frame.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"1 call due in the removal frame"}));
}

TEST_F(ScheduledCallTest, CallsOfARemovedComponentAloneAreDropped) {
    Load([&](Scene& s) {
        GameObject& o = s.CreateObject("H");
        o.AddComponent<Recorder>(journal, "kept");
        o.AddComponent<Recorder>(journal, "gone");
    });
    auto comps = scene().Find("H")->GetComponents<Recorder>();
    // 0.09 s lies between frame 4 (0.08) and frame 5 (0.10), so rounding of the summed clock
    // cannot shift the expected frame.
    comps[0]->Schedule(0.09f, Note("kept's"));
    comps[1]->Schedule(0.09f, Note("gone's"));
    scene().Remove(*comps[1]);
    Frames(10);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"5 call kept's"}));
}

TEST_F(ScheduledCallTest, NegativeDelayLogsOneErrorAndRunsNextFrame) {
    Recorder& h = Host();
    h.Schedule(-2, Note("late"));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("'H'"), std::string::npos) << Errors()[0];
    EXPECT_NE(Errors()[0].find("negative delay"), std::string::npos) << Errors()[0];
    Frames(2);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"1 call late"}));
    // The count is still one after the call ran: the error comes from the request, not from
    // running it.
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(ScheduledCallTest, CallThatSchedulesItselfRunsOncePerFrame) {
    Recorder& h = Host();
    int runs = 0;
    // A named std::function, since a lambda has no name by which to queue itself. It is captured
    // by reference and so must outlive the frames below.
    std::function<void()> again = [&] {
        ++runs;
        h.Schedule(0, again);
    };
    h.Schedule(0, again);
    Frames(5);
    // If a call queued during the pass joined that same pass, the frame would never end.
    EXPECT_EQ(runs, 5);
}

TEST_F(ScheduledCallTest, DelaysUseTheScaledClock) {
    Recorder& h = Host();
    h.Schedule(0.5f, Note("timed"));
    h.Schedule(0, Note("next frame"));
    // With the clock stopped, the zero-delay call still runs in frame 1 while the timed one waits
    // through frames 1 to 5. Frames 6 and 7 then add 0.25 s each and reach its 0.5 s.
    ASSERT_TRUE(engine.time().SetTimeScale(0));
    Frames(5, 0.25f);
    ASSERT_TRUE(engine.time().SetTimeScale(1));
    Frames(2, 0.25f);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"1 call next frame", "7 call timed"}));
}

TEST_F(ScheduledCallTest, SceneReplaceDropsCalls) {
    Recorder& h = Host();
    h.Schedule(0.1f, Note("dropped"));
    Load([](Scene& s) { s.CreateObject("Other"); }, "Other");
    // Lasts 0.2 s, well past the 0.1 s delay, so a call that outlived its scene would have run.
    Frames(10);
    EXPECT_TRUE(Calls().empty());
}

}  // namespace
}  // namespace engine
