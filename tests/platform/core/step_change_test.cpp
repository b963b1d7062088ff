// Changes to who takes the frame steps made while a pass runs: a component switched off
// ahead of the pass is not called, one switched on ahead of it is called in this pass,
// one behind it waits for the next, and the pass keeps creation order throughout.

#include <functional>

#include "test_engine.hpp"

namespace engine {
namespace {

using testkit::Journal;

// Writes its frame steps; in frame `when` it first does `act` to the others.
class Actor : public Component {
public:
    Actor(Journal& j, std::string name) : journal_(&j), name_(std::move(name)) {}
    void OnFrame() override {
        if (act && engine().time().frameCount() == when) act();
        journal_->Add("OnFrame", name_);
    }
    std::function<void()> act;
    int when = 2;

private:
    Journal* journal_;
    std::string name_;
};

struct ChangeCase {
    const char* name;
    const char* actor;                    // who acts, in frame 2
    std::function<void(Actor& a, Actor& b, Actor& c, Actor& d)> act;
    std::vector<std::string> frame2, frame3;  // who is called
};

class StepChangeTest : public testkit::EngineTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(StepChangeTest, ThePassSeesTheChangeWhereItHasNotArrivedYet) {
    const ChangeCase& c = GetParam();
    std::vector<Actor*> actors;
    Load([&](Scene& s) {
        for (const char* n : {"A", "B", "C", "D"}) actors.push_back(&s.CreateObject(n).AddComponent<Actor>(journal, n));
    });
    Actor& a = *actors[0];
    Actor& b = *actors[1];
    Actor& cc = *actors[2];
    Actor& d = *actors[3];
    Actor* acting = actors[static_cast<std::size_t>(c.actor[0] - 'A')];
    acting->act = [&] { c.act(a, b, cc, d); };
    Frames(1);
    journal.Clear();
    Frames(2);
    std::vector<std::string> expected;
    for (const auto& n : c.frame2) expected.push_back("2 OnFrame " + n);
    for (const auto& n : c.frame3) expected.push_back("3 OnFrame " + n);
    EXPECT_EQ(journal.Take(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StepChangeTest,
    ::testing::Values(
        ChangeCase{"DisableAhead", "B", [](Actor&, Actor&, Actor& c, Actor&) { c.enabled = false; },
                   {"A", "B", "D"}, {"A", "B", "D"}},
        ChangeCase{"DisableBehind", "C", [](Actor& a, Actor&, Actor&, Actor&) { a.enabled = false; },
                   {"A", "B", "C", "D"}, {"B", "C", "D"}},
        ChangeCase{"DisableItself", "B", [](Actor&, Actor& b, Actor&, Actor&) { b.enabled = false; },
                   {"A", "B", "C", "D"}, {"A", "C", "D"}},
        ChangeCase{"DeactivateAhead", "A", [](Actor&, Actor&, Actor&, Actor& d) { d.gameObject().SetActive(false); },
                   {"A", "B", "C"}, {"A", "B", "C"}},
        ChangeCase{"OffAndOnAgainAhead", "A",
                   [](Actor&, Actor&, Actor& c, Actor&) {
                       c.enabled = false;
                       c.enabled = true;
                   },
                   {"A", "B", "C", "D"}, {"A", "B", "C", "D"}},
        ChangeCase{"OffAheadThenOnBehind", "B",
                   [](Actor& a, Actor&, Actor& c, Actor&) {
                       a.enabled = false;
                       c.enabled = false;
                       a.enabled = true;  // behind: from the next frame, in its old place
                   },
                   {"A", "B", "D"}, {"A", "B", "D"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Switched on again during a pass, ahead of it or behind it: called in creation order.
TEST_F(StepChangeTest, SwitchedOnDuringThePassAheadOrBehindKeepsCreationOrder) {
    std::vector<Actor*> actors;
    Load([&](Scene& s) {
        for (const char* n : {"A", "B", "C", "D", "E"})
            actors.push_back(&s.CreateObject(n).AddComponent<Actor>(journal, n));
    });
    Frames(1);
    actors[0]->enabled = false;              // A
    actors[3]->gameObject().SetActive(false);  // D
    actors[4]->enabled = false;              // E
    actors[1]->act = [&] {                   // B, in frame 2: all back
        actors[4]->enabled = true;
        actors[3]->gameObject().SetActive(true);
        actors[0]->enabled = true;
    };
    journal.Clear();
    Frames(2);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"2 OnFrame B", "2 OnFrame C", "2 OnFrame D", "2 OnFrame E",
                                                         "3 OnFrame A", "3 OnFrame B", "3 OnFrame C", "3 OnFrame D",
                                                         "3 OnFrame E"}));
}

// A component that is switched off costs its pass nothing, and a component made during
// a pass waits for the next one.
TEST_F(StepChangeTest, MadeDuringThePassWaitsAndSwitchedOffStaysOut) {
    Actor* maker = nullptr;
    Load([&](Scene& s) { maker = &s.CreateObject("Maker").AddComponent<Actor>(journal, "Maker"); });
    Frames(1);
    maker->act = [&] { scene().CreateObject("New").AddComponent<Actor>(journal, "New"); };
    journal.Clear();
    Frames(2);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"2 OnFrame Maker", "3 OnFrame Maker", "3 OnFrame New"}));
}

}  // namespace
}  // namespace engine
