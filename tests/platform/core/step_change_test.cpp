// Changes to who takes the frame steps made while a pass runs: a component switched off
// ahead of the pass is not called, one switched on ahead of it is called in this pass,
// one behind it waits for the next, and the pass keeps creation order throughout. The
// pass calls a run of components of one class in one loop, so the changes are played
// with all of one class, with classes alternating, and with components whose class
// the engine was not told (called through their virtual hooks).

#include <functional>
#include <ostream>
#include <tuple>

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

// The same hook as Actor, in a class of its own.
class OtherActor : public Actor {
public:
    using Actor::Actor;
};

// How each object's actor is made, one letter per object: 'a' an Actor, 'o' an
// OtherActor, 'v' an Actor added as a plain component (its class unknown to the engine).
Actor& AddActor(GameObject& o, char how, Journal& j, const std::string& name) {
    if (how == 'o') return o.AddComponent<OtherActor>(j, name);
    if (how == 'v') return static_cast<Actor&>(o.AddComponent(std::make_unique<Actor>(j, name)));
    return o.AddComponent<Actor>(j, name);
}

using Act = std::function<void(Actor& a, Actor& b, Actor& c, Actor& d)>;

struct ChangeCase {
    const char* name;
    const char* actor;                    // who acts, in frame 2
    Act act;
    std::vector<std::string> frame2, frame3;  // who is called
    Act before = {};                      // done between frames 1 and 2
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class StepChangeTest : public testkit::EngineTest,
                       public ::testing::WithParamInterface<std::tuple<ChangeCase, const char*>> {};

TEST_P(StepChangeTest, ThePassSeesTheChangeWhereItHasNotArrivedYet) {
    const auto& [c, layout] = GetParam();
    std::vector<Actor*> actors;
    Load([&, layout = layout](Scene& s) {
        int i = 0;
        for (const char* n : {"A", "B", "C", "D"})
            actors.push_back(&AddActor(s.CreateObject(n), layout[i++], journal, n));
    });
    Actor& a = *actors[0];
    Actor& b = *actors[1];
    Actor& cc = *actors[2];
    Actor& d = *actors[3];
    Actor* acting = actors[static_cast<std::size_t>(c.actor[0] - 'A')];
    acting->act = [&, &c = c] { c.act(a, b, cc, d); };  // by name: clang 14 cannot capture a structured binding
    Frames(1);
    if (c.before) c.before(a, b, cc, d);
    journal.Clear();
    Frames(2);
    std::vector<std::string> expected;
    for (const auto& n : c.frame2) expected.push_back("2 OnFrame " + n);
    for (const auto& n : c.frame3) expected.push_back("3 OnFrame " + n);
    EXPECT_EQ(journal.Take(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, StepChangeTest,
    ::testing::Combine(::testing::Values(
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
                   {"A", "B", "D"}, {"A", "B", "D"}},
        // Off since the last pass, so no longer on the list: it is called in its place.
        ChangeCase{"OnAgainAhead", "B", [](Actor&, Actor&, Actor& c, Actor&) { c.enabled = true; },
                   {"A", "B", "C", "D"}, {"A", "B", "C", "D"},
                   [](Actor&, Actor&, Actor& c, Actor&) { c.enabled = false; }},
        ChangeCase{"OnAgainAheadAndOffAgain", "A",
                   [](Actor&, Actor& b, Actor& c, Actor&) {
                       c.enabled = true;
                       b.enabled = false;
                       c.gameObject().SetActive(false);
                   },
                   {"A", "D"}, {"A", "D"}, [](Actor&, Actor&, Actor& c, Actor&) { c.enabled = false; }}),
        ::testing::Values("aaaa", "aoao", "vvvv", "avoa")),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
    });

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

// The pass calls each component's own override, whether the engine knows its class or
// reaches the hook through the virtual table, and keeps creation order across classes.
class Speaker : public Component {
public:
    explicit Speaker(Journal& j) : journal_(&j) {}
    void OnFrame() override { Say("Speaker"); }
    void OnLateFrame() override { Say("late Speaker"); }

protected:
    void Say(const char* what) { journal_->Add(what, gameObject().name()); }

private:
    Journal* journal_;
};
class LoudSpeaker : public Speaker {
public:
    using Speaker::Speaker;
    void OnFrame() override { Say("LoudSpeaker"); }
};
class QuietSpeaker : public Speaker {  // keeps Speaker's hooks
public:
    using Speaker::Speaker;
};

TEST_F(StepChangeTest, EachComponentGetsItsOwnClassHook) {
    Load([&](Scene& s) {
        s.CreateObject("1").AddComponent<LoudSpeaker>(journal);
        s.CreateObject("2").AddComponent<QuietSpeaker>(journal);
        s.CreateObject("3").AddComponent(std::make_unique<LoudSpeaker>(journal));
        s.CreateObject("4").AddComponent<Speaker>(journal);
        s.CreateObject("5").AddComponent(std::make_unique<QuietSpeaker>(journal));
        s.CreateObject("6").AddComponent<LoudSpeaker>(journal);
    });
    Frames(1);
    journal.Clear();
    Frames(1);
    EXPECT_EQ(journal.Take(),
              (std::vector<std::string>{"2 LoudSpeaker 1", "2 Speaker 2", "2 LoudSpeaker 3", "2 Speaker 4",
                                        "2 Speaker 5", "2 LoudSpeaker 6", "2 late Speaker 1", "2 late Speaker 2",
                                        "2 late Speaker 3", "2 late Speaker 4", "2 late Speaker 5",
                                        "2 late Speaker 6"}));
}

// A class that names what its steps read is asked for it ahead of its turn, and only
// ever as itself: a component of another class a few steps on is not read as one.
class Reader : public Component {
public:
    static inline int misread = 0, asked = 0;
    void OnFrame() override {}
    void PrefetchSteps() const {
        ++asked;
        if (mark_ != kMark) ++misread;
    }

private:
    static constexpr unsigned kMark = 0x5EEDu;
    unsigned mark_ = kMark;
};
class Other : public Component {
public:
    void OnFrame() override {}
    unsigned notAMark = 0;
};

TEST_F(StepChangeTest, WhatAClassReadsAheadIsAskedOnlyOfItsOwn) {
    for (const char* layout : {"rrrrrrrrrrrroooooooooooo", "rororororororororororororo", "rrrrroooooorrrrrroooooorrrrr"}) {
        SCOPED_TRACE(layout);
        Load([&](Scene& s) {
            for (const char* c = layout; *c; ++c) {
                GameObject& o = s.CreateObject("o");
                if (*c == 'r') o.AddComponent<Reader>();
                else o.AddComponent<Other>();
            }
        });
        Reader::misread = Reader::asked = 0;
        Frames(2);
        EXPECT_EQ(Reader::misread, 0);
        EXPECT_GT(Reader::asked, 0) << "the layout has runs long enough to be read ahead";
    }
}

}  // namespace
}  // namespace engine
