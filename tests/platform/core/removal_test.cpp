// Removals: when they take effect, what they take along, and repeated requests.

#include "test_engine.hpp"

namespace engine {
namespace {

using testkit::About;
using testkit::Containing;
using testkit::Journal;
using testkit::Recorder;

class RemovalTest : public testkit::EngineTest {};

// One row of the delay table: the requests made for a single object, the frame in which it must
// go, and how many errors the requests themselves report.
struct DelayCase {
    const char* name;
    std::vector<float> delays;  // requests, in this order, before the first frame
    std::int64_t removedIn;     // 0.25 s frames
    std::size_t errors;
};

// Joining the fixture with WithParamInterface gives each TEST_P both the scene helpers and
// GetParam.
class RemovalDelayTest : public RemovalTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(RemovalDelayTest, RemovalTakesEffectAtTheEndOfTheFrameWhereTheEarliestRequestIsDue) {
    const DelayCase& c = GetParam();
    Load([&](Scene& s) { s.CreateObject("X").AddComponent<Recorder>(journal); });
    GameObject& x = *scene().Find("X");
    for (float d : c.delays) scene().Remove(x, d);
    // Checked before any frame runs, so a bad delay has to be reported by the request and not when
    // the removal is carried out.
    EXPECT_EQ(Errors().size(), c.errors);
    // Six frames reach 1.5 s, past the latest expected removal in frame 4, so hooks that ran on
    // afterwards would show up as the last lines.
    Frames(6, 0.25f);
    // Journal lines start with the frame number, as in "4 OnRemove X".
    const std::string n = std::to_string(c.removedIn);
    std::vector<std::string> lines = journal.Take();
    // The object takes part in the whole removal frame; nothing after it.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], n + " OnLateFrame X");
    EXPECT_EQ(lines.back(), n + " OnRemove X");
    EXPECT_EQ(scene().FindByPath("X"), nullptr);
}

// A request is due in the first frame whose end time reaches its delay: 1 s is frame 4, and 0.3 s
// misses frame 1 (0.25 s) and falls to frame 2 (0.5 s). Among several requests the earliest wins
// in either order. A negative delay reports an error but still removes in frame 1, even after a
// later request.
INSTANTIATE_TEST_SUITE_P(Delays, RemovalDelayTest,
                         ::testing::Values(DelayCase{"Now", {0}, 1, 0},                //
                                           DelayCase{"OneSecond", {1}, 4, 0},          //
                                           DelayCase{"LaterThenEarlier", {2, 1}, 4, 0},  //
                                           DelayCase{"EarlierThenLater", {1, 2}, 4, 0},  //
                                           DelayCase{"BetweenFrames", {0.3f}, 2, 0},   //
                                           DelayCase{"LaterThenNow", {0.75f, 0}, 1, 0},  //
                                           DelayCase{"Negative", {-1}, 1, 1},          //
                                           DelayCase{"NegativeAfterLater", {1.5f, -0.5f}, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemovalTest, NegativeDelayErrorNamesTheObject) {
    Load([&](Scene& s) { s.CreateObject("P"); });
    GameObject& c = scene().CreateObject("Child", &scene().Find("P")->transform());
    scene().Remove(c, -3);
    // An assert, because the lines below index the first error.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("'P/Child'"), std::string::npos) << Errors()[0];
    EXPECT_NE(Errors()[0].find("negative"), std::string::npos) << Errors()[0];
}

// Says at its removal step what lookups still find.
class LooksAround : public Recorder {
public:
    using Recorder::Recorder;
    // The base hook runs first, so the OnRemove line comes before the three notes in the journal.
    void OnRemove() override {
        Recorder::OnRemove();
        // Both lookups are tried, and a hit from either one counts as seeing G.
        Note(scene().Find("P/C1/G") || scene().FindByPath("P/C1/G") ? "sees G" : "G is gone");
        Note(scene().FindWithTag("Removed") ? "sees tag" : "tag is gone");
        // P was created first and its LooksAround is itself a Recorder, so S can only be the first
        // match if P and its whole subtree are skipped.
        Note(scene().FindFirst<Recorder>() == scene().Find("S")->GetComponent<Recorder>() ? "first is S" : "first is not S");
    }
};

class RemovalTreeTest : public RemovalTest {
protected:
    // Builds P with children C1 (holding G) and C2, plus a separate root S that no test removes
    // and that must carry on undisturbed.
    void SetUp() override {
        Load([&](Scene& s) {
            GameObject& p = s.CreateObject("P");
            p.AddComponent<LooksAround>(journal);
            GameObject& c1 = s.CreateObject("C1", &p.transform());
            c1.AddComponent<Recorder>(journal);
            GameObject& g = s.CreateObject("G", &c1.transform());
            g.AddComponent<Recorder>(journal);
            g.SetTag("Removed");
            s.CreateObject("C2", &p.transform()).AddComponent<Recorder>(journal);
            s.CreateObject("S").AddComponent<Recorder>(journal);
        });
        // Frame 1 gets the creation and start hooks out of the way and the journal is then
        // cleared, which is why the tests expect removals in frame 2.
        Frames(1);
        journal.Clear();
    }
    // The path must exist, as the result is dereferenced unchecked. Use FindByPath directly where
    // an object may be gone.
    GameObject& Get(std::string_view path) { return *scene().FindByPath(path); }
};

TEST_F(RemovalTreeTest, RemovalTakesTheSubtreeInDepthFirstOrder) {
    // Refs are taken up front because the paths no longer resolve once the removal has happened.
    Ref<GameObject> p = Get("P").ref(), c1 = Get("P/C1").ref(), g = Get("P/C1/G").ref(), c2 = Get("P/C2").ref();
    Ref<Component> gc = Get("P/C1/G").GetComponent<Recorder>()->ref();
    scene().Remove(Get("P"));
    Frames(1);
    // Parents come before their children and siblings keep creation order, so G, below C1, is
    // removed before C2.
    EXPECT_EQ(Containing(journal.Take(), "OnRemove"),
              (std::vector<std::string>{"2 OnRemove P", "2 OnRemove P/C1", "2 OnRemove P/C1/G", "2 OnRemove P/C2"}));
    for (const auto* r : {&p, &c1, &g, &c2}) EXPECT_TRUE(r->empty());
    EXPECT_TRUE(gc.empty());
    ASSERT_EQ(scene().rootObjects().size(), 1u);
    EXPECT_EQ(scene().rootObjects()[0]->name(), "S");
    Frames(1);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"3 OnPhysicsStep S", "3 OnFrame S", "3 OnLateFrame S"}));
}

TEST_F(RemovalTreeTest, LookupsSkipObjectsBeingRemoved) {
    scene().Remove(Get("P"));
    Frames(1);
    std::vector<std::string> lines = About(journal.Take(), "P");
    ASSERT_GE(lines.size(), 4u);
    // P's hook is the first of the subtree to run, so G has not had its own OnRemove yet. That
    // lookups miss it already means the whole subtree is hidden before any hook is called.
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"2 OnRemove P", "2 G is gone P", "2 tag is gone P", "2 first is S P"}));
}

TEST_F(RemovalTreeTest, RemovingAChildDetachesItFromItsParent) {
    scene().Remove(Get("P/C1"));
    Frames(1);
    GameObject& p = Get("P");
    ASSERT_EQ(p.transform().childCount(), 1);
    // C2 was the second child and moves up to index 0 once C1 is detached.
    EXPECT_EQ(p.transform().GetChild(0)->gameObject().name(), "C2");
    EXPECT_EQ(scene().FindByPath("P/C1/G"), nullptr);
    EXPECT_EQ(Containing(journal.Take(), "OnRemove"),
              (std::vector<std::string>{"2 OnRemove P/C1", "2 OnRemove P/C1/G"}));
}

// One row of overlapping requests. The expected lines are compared whole, so a missing, repeated
// or reordered OnRemove fails the case.
struct OverlapCase {
    const char* name;
    std::vector<std::string> paths;  // removal requests, all due in the same frame
    std::vector<std::string> removed;
};

class OverlappingRemovalTest : public RemovalTreeTest, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(OverlappingRemovalTest, EachObjectIsRemovedOnce) {
    // Get has to find each object again after earlier requests, as with P/C2 twice, so a request
    // alone must not hide its target before the frame runs.
    for (const auto& path : GetParam().paths) scene().Remove(Get(path));
    // The second frame would expose a leftover request that removed something again.
    Frames(2);
    EXPECT_EQ(Containing(journal.Take(), "OnRemove"), GetParam().removed);
    EXPECT_EQ(Errors(), std::vector<std::string>{});
}

// Object requests due together run in the order they were made. With G then P, G goes first and is
// skipped when P's subtree follows. With P, C2, C1 the first request takes everything, so C1 still
// precedes C2 and the later two find nothing left to do.
INSTANTIATE_TEST_SUITE_P(
    Overlaps, OverlappingRemovalTest,
    ::testing::Values(
        OverlapCase{"SameObjectTwice", {"P/C2", "P/C2"}, {"2 OnRemove P/C2"}},
        OverlapCase{"ParentThenChild",
                    {"P", "P/C1/G"},
                    {"2 OnRemove P", "2 OnRemove P/C1", "2 OnRemove P/C1/G", "2 OnRemove P/C2"}},
        OverlapCase{"ChildThenParent",
                    {"P/C1/G", "P"},
                    {"2 OnRemove P/C1/G", "2 OnRemove P", "2 OnRemove P/C1", "2 OnRemove P/C2"}},
        OverlapCase{"ParentThenTwoChildren",
                    {"P", "P/C2", "P/C1"},
                    {"2 OnRemove P", "2 OnRemove P/C1", "2 OnRemove P/C1/G", "2 OnRemove P/C2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemovalTreeTest, ComponentAndItsObjectRemovedInTheSameFrame) {
    GameObject& g = Get("P/C1/G");
    Recorder& r = *g.GetComponent<Recorder>();
    // The object takes its component along, so the separate request for that component must not
    // call OnRemove a second time.
    scene().Remove(g);
    scene().Remove(r);
    Frames(2);
    EXPECT_EQ(Containing(journal.Take(), "OnRemove"), (std::vector<std::string>{"2 OnRemove P/C1/G"}));
}

TEST_F(RemovalTreeTest, ComponentRemovedBeforeItsParentObject) {
    Recorder& r = *Get("P/C2").GetComponent<Recorder>();
    // This request is made first, yet C2's line is expected last, in its place within P's subtree.
    // Object removals due in a frame therefore go ahead of component removals, whatever the
    // request order.
    scene().Remove(r);
    scene().Remove(Get("P"));
    Frames(2);
    EXPECT_EQ(Containing(journal.Take(), "OnRemove"),
              (std::vector<std::string>{"2 OnRemove P", "2 OnRemove P/C1", "2 OnRemove P/C1/G", "2 OnRemove P/C2"}));
}

TEST_F(RemovalTest, RemovingAComponentKeepsItsObject) {
    Load([&](Scene& s) {
        GameObject& o = s.CreateObject("O");
        // The labels tell the two recorders on one object apart when the journal is filtered.
        o.AddComponent<Recorder>(journal, "gone");
        o.AddComponent<Recorder>(journal, "kept");
    });
    GameObject& o = *scene().Find("O");
    Ref<Component> gone = o.components()[0]->ref();
    scene().Remove(*gone.get(), 0.25f);
    // The component still gets its hooks in the frame that removes it, so the journal is cleared
    // after this frame and not before.
    Frames(1, 0.25f);
    journal.Clear();
    Frames(2);
    EXPECT_TRUE(gone.empty());
    ASSERT_EQ(o.components().size(), 1u);
    EXPECT_EQ(o.GetComponents<Recorder>().size(), 1u);
    EXPECT_EQ(About(journal.lines(), "gone"), std::vector<std::string>{});
    // Two frames with three hooks each: OnPhysicsStep, OnFrame and OnLateFrame.
    EXPECT_EQ(About(journal.lines(), "kept").size(), 6u);
}

TEST_F(RemovalTest, ComponentRemovalFrameAndHooks) {
    Load([&](Scene& s) { s.CreateObject("O").AddComponent<Recorder>(journal); });
    Recorder& r = *scene().Find("O")->GetComponent<Recorder>();
    // At 0.25 s a frame, 0.5 s is due in frame 2; the third frame shows that the hook does not run
    // again.
    scene().Remove(r, 0.5f);
    Frames(3, 0.25f);
    EXPECT_EQ(Containing(journal.Take(), "OnRemove"), (std::vector<std::string>{"2 OnRemove O"}));
    EXPECT_NE(scene().Find("O"), nullptr);
}

// Makes an object and removes it again in its late step.
class MakesAndRemoves : public Component {
public:
    // Keeps a pointer without owning it, so the journal has to outlive the component.
    explicit MakesAndRemoves(Journal& j) : journal_(&j) {}
    void OnLateFrame() override {
        // Acts in frame 1 only; otherwise each frame would make another Brief and add its lines to
        // the journal.
        if (engine().time().frameCount() != 1) return;
        GameObject& o = scene().CreateObject("Brief");
        o.AddComponent<Recorder>(*journal_);
        // Requested during the late step, the removal still takes effect at the end of this same
        // frame.
        scene().Remove(o);
    }

private:
    Journal* journal_;
};

TEST_F(RemovalTest, ObjectRemovedBeforeItsStartNeverStarts) {
    Load([&](Scene& s) { s.CreateObject("M").AddComponent<MakesAndRemoves>(journal); });
    Frames(3);
    // The two extra frames give a start or frame hook the chance to appear; only creation and
    // removal may be recorded, both in frame 1.
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"1 OnCreate Brief", "1 OnRemove Brief"}));
}

TEST_F(RemovalTest, InactiveObjectIsRemovedWithoutHooksForUncreatedComponents) {
    Load([&](Scene& s) {
        GameObject& o = s.CreateObject("Off");
        o.AddComponent<Recorder>(journal);
        // Switched off before any frame, so the recorder never gets OnCreate. OnRemove pairs with
        // OnCreate, not with being attached, and the journal must stay empty although the object
        // itself goes.
        o.SetActive(false);
    });
    scene().Remove(*scene().FindByPath("Off"));
    Frames(1);
    EXPECT_TRUE(journal.lines().empty());
    EXPECT_EQ(scene().FindByPath("Off"), nullptr);
}

}  // namespace
}  // namespace engine
