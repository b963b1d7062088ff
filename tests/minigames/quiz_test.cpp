// The quizzes: multiple choice answered by taps, arrange and match answered by drags
// through the UI layer's pointer events, in screen pixels.

#include "viz/viz_fixture.hpp"

#include <cmath>

#include "minigames/arrange.hpp"
#include "minigames/match.hpp"
#include "minigames/mcq.hpp"
#include "minigames/quiz.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/scenefile/type_registry.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/pointer_events.hpp"
#include "platform/ui/ui_test_kit.hpp"

namespace game {
namespace {

using namespace engine;
using testing::GameParts;
using testing::MakeEvent;
using testing::VizParts;
using testing::VizTest;
using uitest::Box;
using uitest::Layout;
using uitest::Stretch;

// Base of the quiz tests. StartQuiz builds the scene and calls back into the test, which adds
// panels and options with Panel, Choice and Draggable; Play then opens a level. Answers go in as
// queued mouse events in screen pixels, one frame for each step, and reach the options through
// their Button or PointerEvents. The helpers work on pointers that StartQuiz fills in, so it must
// come first.
class QuizTest : public VizTest {
protected:
    // Bind finds components and operations in the type registry by name, so the types must be
    // registered before an option is made.
    QuizTest() { engine::RegisterQueuedTypes(); }

    // The scene: the manager and its canvases, a screen canvas holding the quiz's object
    // (with a spawn node for lines), and what `build` adds under it.
    template <class F>
    void StartQuiz(QuizType type, F&& build, Vec2 reference = {1920, 1080}) {
        Start("VizFruits", [&](Scene& s) {
            // Kept before build() is called, because Rect and the helpers that use it create their
            // objects through this pointer.
            scene_ = &s;
            v = MakeViz(s);
            v.viz->entryTime = 0;
            canvas = &s.CreateObject("Canvas");
            auto& c = canvas->AddComponent<Canvas>();
            // The reference size sets how many pixels a canvas unit covers: at 1920 x 1080 one
            // unit is one pixel, and with {960, 540} it is two.
            c.referenceResolution = reference;
            g = MakeGame<Quiz>(s, v, "Quiz", 1, {});
            // The cast holds because MakeGame<Quiz> has just made the game.
            quiz = static_cast<Quiz*>(g.game);
            quiz->quizType = type;
            g.object->transform().SetParent(&canvas->transform(), false);
            g.object->rect = Stretch();
            spawn = &Rect(*g.object, "Lines", Stretch());
            quiz->spawn = spawn->ref();
            line = &s.CreateTemplateObject("Line");
            // The height of 8 is what a match item later reports as its height and gives to each
            // line. The width of 10 is replaced as the line is stretched.
            line->rect = Layout({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {0, 0}, {10, 8});
            // The line ends under the pointer during a drag, so its picture must not take the
            // pointer from the options.
            line->AddComponent<Image>().raycastTarget = false;
            s.AddTemplate("Line", *line);
            // Comes last, since the callback uses what is made above: Panel hangs its objects on
            // the quiz object, and Draggable takes a reference to the line template.
            build();
        });
        // Lets the scene start, so that tests can read quiz->correct before any Play.
        Frames(1);
    }

    GameObject& Rect(GameObject& parent, std::string name, RectLayout layout) {
        GameObject& o = scene_->CreateObject(std::move(name), &parent.transform());
        o.rect = layout;
        return o;
    }

    // A level's panel under the quiz's object, and its Level on the quiz's object.
    GameObject& Panel(int number) {
        GameObject& p = Rect(*g.object, "Level " + std::to_string(number), Stretch());
        // The quiz object gets one Level component for each panel, told apart by number.
        // Play(number) shows the panel listed in its objects.
        Level& l = g.object->AddComponent<Level>();
        l.number = number;
        l.objects.push_back(p.ref());
        return p;
    }

    // An option with a picture and, when asked, a tick and a cross (shown as authored,
    // so that the start is seen to hide them).
    template <class T>
    T& AddOption(GameObject& panel, const std::string& name, RectLayout layout, bool marks = true) {
        GameObject& o = Rect(panel, name, layout);
        o.AddComponent<Image>();
        T& option = o.AddComponent<T>();
        if (marks) {
            option.tick = Rect(o, "Tick", Box({40, 40}, {30, 30})).ref();
            option.cross = Rect(o, "Cross", Box({40, 40}, {30, 30})).ref();
        }
        return option;
    }

    // Slots run left to right, 200 units apart: slot 0 is at x = -500 and slot 5 at x = 500. At
    // 150 wide the options leave 50 between them, so a tap at one centre cannot land on a
    // neighbour.
    MCQ& Choice(GameObject& panel, const std::string& name, bool isCorrect, int slot, bool marks = true) {
        MCQ& c = AddOption<MCQ>(panel, name, Box({-500.0f + 200.0f * static_cast<float>(slot), 0}, {150, 150}), marks);
        c.isCorrect = isCorrect;
        ActionList& click = c.gameObject().AddComponent<Button>().onClick;
        // A tap goes the whole way from pointer to Button to MCQ.Select, as it would in an
        // authored scene.
        click.actions.push_back(Bind(c.gameObject(), "MCQ", "Select"));
        return c;
    }

    // A draggable option; an item (with a partner) takes the pointer through PointerEvents.
    template <class T>
    T& Draggable(GameObject& panel, const std::string& name, RectLayout layout, OptionDraggable* partner = nullptr) {
        T& o = AddOption<T>(panel, name, layout);
        // Without a partner the option is a place to drop on. It gets no PointerEvents, so the
        // pointer cannot start a drag on it.
        if (partner) {
            o.correctOption = partner->template refAs<OptionDraggable>();
            auto& events = o.gameObject().template AddComponent<PointerEvents>();
            // The name must be the registered one of T, because Bind looks the operation up by it.
            const std::string type = std::is_same_v<T, Match> ? "Match" : "Arrange";
            events.onPointerDown.actions.push_back(Bind(o.gameObject(), type, "StartDrag"));
            events.onPointerUp.actions.push_back(Bind(o.gameObject(), type, "StopDrag"));
        }
        // Places get the template as well, though a line is drawn just for the item that is
        // dragged.
        if constexpr (std::is_same_v<T, Match>) o.lineTemplate = line->ref();
        return o;
    }

    static Action Bind(GameObject& target, const std::string& type, const std::string& op) {
        Action a;
        a.target = target.ref();
        a.component = TypeRegistry::Global().Find(type);
        // An unknown type leaves the operation null instead of being dereferenced, and the check
        // below then names the pair that was not found.
        a.operation = a.component ? a.component->FindOperation(op) : nullptr;
        EXPECT_NE(a.operation, nullptr) << type << "." << op;
        return a;
    }

    void Mouse(InputEvent::Kind kind, Vec2 at) {
        // The move is queued before the button event, so the pointer is already at the spot when
        // the press or release arrives in the same frame.
        InputEvent move = MakeEvent(InputEvent::Kind::MouseMove);
        move.position = at;
        input->Queue(move);
        if (kind != InputEvent::Kind::MouseMove) {
            InputEvent e = MakeEvent(kind);
            e.position = at;
            input->Queue(e);
        }
        Frames(1);
    }
    Vec2 CentreOf(const GameObject& o) {
        auto c = UiScreenCentre(engine, o);
        EXPECT_TRUE(c) << o.name();
        // A missing centre is reported by name above. The origin is returned so that the test can
        // go on and show its other failures.
        return c ? *c : Vec2(0, 0);
    }
    // Press and release fall in separate frames, as each Mouse call runs one.
    void Tap(const GameObject& o) {
        Mouse(InputEvent::Kind::MouseDown, CentreOf(o));
        Mouse(InputEvent::Kind::MouseUp, CentreOf(o));
    }
    // Presses the item, moves the pointer to `to` over a few frames and lets go there.
    void DragTo(const GameObject& item, Vec2 to) {
        // Read before the press, because an arrange item moves with the pointer and its centre
        // would change during the drag.
        const Vec2 from = CentreOf(item);
        Mouse(InputEvent::Kind::MouseDown, from);
        // Four equal moves at 0.25, 0.5, 0.75 and 1 of the way, so the pointer has already reached
        // `to` in the frame before the release.
        for (int k = 1; k <= 4; ++k) Mouse(InputEvent::Kind::MouseMove, from + (to - from) * (static_cast<float>(k) / 4));
        Mouse(InputEvent::Kind::MouseUp, to);
    }
    void DragOnto(const OptionDraggable& item, const OptionDraggable& partner) {
        // pos is the partner's point in screen pixels, the same space as the mouse events, so it
        // needs no conversion.
        DragTo(item.gameObject(), Vec2(partner.pos));
    }

    static bool Shown(const Ref<GameObject>& o) { return o.get() && o.get()->activeSelf(); }
    // Gives "", "tick" or "cross", and "tickcross" if both are shown. Comparing with "tick"
    // therefore also proves that the cross is hidden.
    static std::string Marks(const Option& o) {
        return std::string(Shown(o.tick) ? "tick" : "") + (Shown(o.cross) ? "cross" : "");
    }
    bool Won() const { return g.winCanvas->activeSelf(); }
    // The lines made under the spawn node that are still there.
    std::vector<GameObject*> Lines() const {
        std::vector<GameObject*> out;
        // Lines that were removed or switched off can still be among the children, so they are
        // left out.
        for (Transform* t : spawn->transform().children())
            if (!t->gameObject().isRemoved() && t->gameObject().activeSelf()) out.push_back(&t->gameObject());
        return out;
    }

    // StartQuiz fills these in anew each time it runs. The objects belong to the scene, not to the
    // fixture.
    Scene* scene_ = nullptr;
    VizParts v;
    GameParts g;
    Quiz* quiz = nullptr;
    GameObject* canvas = nullptr;
    GameObject* spawn = nullptr;
    GameObject* line = nullptr;
};

// ---- Multiple choice -----------------------------------------------------------------

class McqTest : public QuizTest {
protected:
    // One level of six options; the second and the fifth are right.
    void StartSix(bool marks = true) {
        StartQuiz(QuizType::MCQ, [&] {
            GameObject& panel = Panel(1);
            for (int i = 0; i < 6; ++i)
                options.push_back(&Choice(panel, "Option " + std::to_string(i), i == 1 || i == 4, i, marks));
        });
        quiz->Play(1);
    }
    // In slot order, so the index is the option's number. The scene owns the options.
    std::vector<MCQ*> options;
};

TEST_F(McqTest, PlayingStartsWithNoMarksAndTheRightOptionsCounted) {
    StartSix();
    // Options 1 and 4 are right, which gives 2. A wrong option adds nothing to the total.
    EXPECT_EQ(quiz->correct, 2);
    EXPECT_EQ(quiz->selected, 0);
    for (MCQ* o : options) {
        EXPECT_EQ(Marks(*o), "") << o->gameObject().name();
        EXPECT_EQ(o->quiz.get(), quiz);
    }
    EXPECT_TRUE(g.gameCanvas->activeSelf());
}

TEST_F(McqTest, AnOptionTappedTwiceCountsOnce) {
    StartSix();
    Tap(options[1]->gameObject());
    EXPECT_EQ(quiz->selected, 1);
    EXPECT_EQ(Marks(*options[1]), "tick");
    Tap(options[1]->gameObject());
    EXPECT_EQ(quiz->selected, 1);
    EXPECT_FALSE(Won());

    // A wrong one shows its cross, once, and counts nothing.
    Tap(options[0]->gameObject());
    Tap(options[0]->gameObject());
    EXPECT_EQ(Marks(*options[0]), "cross");
    EXPECT_EQ(quiz->selected, 1);
}

// The win comes when selected reaches correct: four wrong taps leave it at 0, option 4 makes it 1
// and option 1 makes it 2.
TEST_F(McqTest, AllWrongThenAllRightWinsExactlyOnTheLastRightOne) {
    StartSix();
    for (int i : {0, 2, 3, 5}) Tap(options[static_cast<std::size_t>(i)]->gameObject());
    EXPECT_EQ(quiz->selected, 0);
    EXPECT_FALSE(Won());
    Tap(options[4]->gameObject());
    EXPECT_FALSE(Won());
    EXPECT_TRUE(quiz->isPlaying);
    Tap(options[1]->gameObject());
    EXPECT_TRUE(Won());
    EXPECT_FALSE(quiz->isPlaying);
    EXPECT_FALSE(g.winText->enabled);  // the quiz's only level: nowhere to proceed
}

TEST_F(McqTest, MissingMarksAreSimplyNotShown) {
    // The options have neither tick nor cross, so showing a mark must cope with an empty reference
    // and log no error.
    StartSix(false);
    Tap(options[0]->gameObject());
    Tap(options[1]->gameObject());
    EXPECT_EQ(quiz->selected, 1);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

TEST_F(McqTest, TheSelectedPropertyChoosesOnceAndFalseOnlyClearsTheFlag) {
    StartSix();
    MCQ& right = *options[1];
    right.SetSelected(true);
    // The second call finds the option already selected and must not count it again, or selected
    // would be 2.
    right.SetSelected(true);
    EXPECT_EQ(quiz->selected, 1);
    right.SetSelected(false);
    EXPECT_FALSE(right.selected());
    EXPECT_EQ(Marks(right), "tick");  // the mark stays; only the flag went
    EXPECT_EQ(quiz->selected, 1);
}

// The win leaves marks, flags and the count behind, and Play has to clear all three. A flag left
// over would make the option ignore its next tap, and the level could not be won again.
TEST_F(McqTest, ReplayingAWonLevelStartsUnansweredAndIsNotWonUntilAnsweredAgain) {
    StartSix();
    Tap(options[0]->gameObject());
    Tap(options[1]->gameObject());
    Tap(options[4]->gameObject());
    ASSERT_TRUE(Won());

    quiz->Play(1);
    EXPECT_EQ(quiz->selected, 0);
    EXPECT_FALSE(Won());
    for (MCQ* o : options) {
        EXPECT_EQ(Marks(*o), "") << o->gameObject().name();
        EXPECT_FALSE(o->selected());
    }
    Tap(options[1]->gameObject());
    EXPECT_FALSE(Won());
    Tap(options[4]->gameObject());
    EXPECT_TRUE(Won());
}

TEST_F(McqTest, BackLeavesTheLevelForTheMainCanvas) {
    StartSix();
    Tap(options[1]->gameObject());
    // Called while the level is running, with one answer given, so Back must also undo that answer
    // and its tick.
    quiz->Back();
    EXPECT_FALSE(quiz->isPlaying);
    EXPECT_FALSE(g.gameCanvas->activeSelf());
    EXPECT_FALSE(g.winCanvas->activeSelf());
    EXPECT_TRUE(v.vizCanvas->activeSelf());
    EXPECT_EQ(quiz->selected, 0);
    EXPECT_EQ(Marks(*options[1]), "");

    // From the win canvas too.
    quiz->Play(1);
    Tap(options[1]->gameObject());
    Tap(options[4]->gameObject());
    ASSERT_TRUE(Won());
    quiz->Back();
    EXPECT_FALSE(Won());
    EXPECT_TRUE(v.vizCanvas->activeSelf());
}

// correct is 0 here, so selected equals it from the start. Play alone must not win; the comparison
// is made when an option is answered, and the first tap then finds 0 of 0.
TEST_F(QuizTest, AQuizWhoseOptionsAreAllWrongIsWonByTheFirstAnswer) {
    std::vector<MCQ*> options;
    StartQuiz(QuizType::MCQ, [&] {
        GameObject& panel = Panel(1);
        for (int i = 0; i < 3; ++i) options.push_back(&Choice(panel, "Wrong " + std::to_string(i), false, i));
    });
    EXPECT_EQ(quiz->correct, 0);
    quiz->Play(1);
    EXPECT_FALSE(Won());
    Tap(options[2]->gameObject());
    EXPECT_TRUE(Won());
}

TEST_F(QuizTest, TwoLevelsUnderOneQuizCountTogetherSoOneLevelAloneIsNotEnough) {
    std::vector<MCQ*> first, second;
    StartQuiz(QuizType::MCQ, [&] {
        GameObject& one = Panel(1);
        GameObject& two = Panel(2);
        for (int i = 0; i < 3; ++i) first.push_back(&Choice(one, "A" + std::to_string(i), i < 2, i));
        for (int i = 0; i < 3; ++i) second.push_back(&Choice(two, "B" + std::to_string(i), i == 0, i));
    });
    // Two right options in level 1 and one in level 2. Level 1 alone reaches 2 of 3, so it is not
    // won.
    EXPECT_EQ(quiz->correct, 3);  // counted over both levels, the hidden one included

    quiz->Play(1);
    EXPECT_FALSE(second[0]->gameObject().activeInHierarchy());
    Tap(first[0]->gameObject());
    Tap(first[1]->gameObject());
    EXPECT_EQ(quiz->selected, 2);
    EXPECT_FALSE(Won());

    // Level 2's reset clears only what it shows; level 1's options keep their marks.
    quiz->Play(2);
    // The count starts again at 0 although level 1's ticks remain, so the earlier answers no
    // longer help: one right tap in level 2 makes 1 of 3.
    EXPECT_EQ(quiz->selected, 0);
    EXPECT_EQ(Marks(*first[0]), "tick");
    Tap(second[0]->gameObject());
    EXPECT_FALSE(Won());
}

TEST_F(QuizTest, ANonMcqOptionInAnMcqQuizIsLinkedButNeverCounts) {
    std::vector<MCQ*> options;
    StartQuiz(QuizType::MCQ, [&] {
        GameObject& panel = Panel(1);
        options.push_back(&Choice(panel, "Right", true, 0));
        // Made without a partner and placed in an MCQ quiz. The quiz logs an error with its path
        // and leaves it out of the total, so the one right choice still wins.
        Draggable<Arrange>(panel, "Stray", Box({0, -300}, {100, 100}));
    });
    EXPECT_EQ(quiz->correct, 1);
    EXPECT_THAT(Errors(), ::testing::Contains(::testing::HasSubstr("'Canvas/Quiz/Level 1/Stray' is not an MCQ")));
    quiz->Play(1);
    Tap(options[0]->gameObject());
    EXPECT_TRUE(Won());
}

TEST_F(QuizTest, OnResetRunsAtTheEndOfEveryPlay) {
    GameObject* flag = nullptr;
    StartQuiz(QuizType::MCQ, [&] {
        Choice(Panel(1), "Right", true, 0);
        flag = &scene_->CreateObject("Flag");
        flag->SetActive(false);
        Action a;
        a.target = flag->ref();
        // The action works on the object itself, so objectOperation is set in place of a component
        // and its operation. The flag starts inactive, so seeing it active proves that the action
        // ran with its argument true.
        a.objectOperation = "SetActive";
        a.arg.kind = ArgKind::Bool;
        a.arg.b = true;
        a.hasArg = true;
        quiz->onReset.actions.push_back(a);
    });
    EXPECT_FALSE(flag->activeSelf());
    quiz->Play(1);
    EXPECT_TRUE(flag->activeSelf());
}

// ---- Arrange -------------------------------------------------------------------------

class ArrangeTest : public QuizTest {
protected:
    // Three items at the top, three places (100 x 60) in a row below, in another order.
    void StartThree() {
        StartQuiz(QuizType::Arrange, [&] {
            GameObject& panel = Panel(1);
            // Places are made before the items, because each item takes its partner when it is
            // created. They stand at x = -400, 0 and 400.
            for (int i = 0; i < 3; ++i)
                places.push_back(&Draggable<Arrange>(panel, "Place " + std::to_string(i),
                                                     Box({-400.0f + 400.0f * static_cast<float>(i), -250}, {100, 60})));
            // Items stand at x = -300, 0 and 300, and item i belongs to place 2 - i: item 0, on
            // the left, goes to place 2, on the right.
            for (int i = 0; i < 3; ++i)
                items.push_back(&Draggable<Arrange>(panel, "Item " + std::to_string(i),
                                                    Box({-300.0f + 300.0f * static_cast<float>(i), 250}, {80, 80}),
                                                    places[static_cast<std::size_t>(2 - i)]));
        });
        quiz->Play(1);
    }
    Arrange& Item(int i) { return *items[static_cast<std::size_t>(i)]; }
    // Takes the item's number, not the place's, and must use the same 2 - i as StartThree.
    Arrange& PlaceOf(int i) { return *places[static_cast<std::size_t>(2 - i)]; }
    Vec2 At(const Arrange& o) { return Vec2(o.transform().position()); }

    std::vector<Arrange*> places, items;
};

TEST_F(ArrangeTest, ThreeItemsCountSixAndTheThirdRightDropWins) {
    StartThree();
    // An item and its place count one each, so three pairs make 6 and each right drop adds 2.
    EXPECT_EQ(quiz->correct, 6);
    DragOnto(Item(0), PlaceOf(0));
    EXPECT_EQ(quiz->selected, 2);
    DragOnto(Item(1), PlaceOf(1));
    EXPECT_EQ(quiz->selected, 4);
    EXPECT_FALSE(Won());
    DragOnto(Item(2), PlaceOf(2));
    EXPECT_EQ(quiz->selected, 6);
    EXPECT_TRUE(Won());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Item(i).placed()) << i;
        EXPECT_TRUE(PlaceOf(i).placed()) << i;
        testing::ExpectNear(Item(i).transform().position(), PlaceOf(i).pos);
    }
}

TEST_F(ArrangeTest, TheItemFollowsThePointerWhileDragged) {
    StartThree();
    const Vec2 from = CentreOf(Item(1).gameObject());
    Mouse(InputEvent::Kind::MouseDown, from);
    EXPECT_TRUE(Item(1).drag);
    Mouse(InputEvent::Kind::MouseMove, Vec2(700, 400));
    // Read after one frame, so the item must catch up with the pointer within the frame of the
    // move.
    EXPECT_EQ(At(Item(1)), Vec2(700, 400));
    Mouse(InputEvent::Kind::MouseMove, Vec2(720, 380));
    EXPECT_EQ(At(Item(1)), Vec2(720, 380));
    Mouse(InputEvent::Kind::MouseUp, Vec2(720, 380));
    EXPECT_FALSE(Item(1).drag);
    EXPECT_EQ(At(Item(1)), from);  // a wrong drop: back home
}

// The place is 100 wide and 60 high: a drop counts within one whole width and height of
// its point, edges included.
TEST_F(ArrangeTest, TheDropZoneReachesOneWholeWidthAndHeightEachSide) {
    // offset is how far from the place's point the item is let go, in pixels; right tells whether
    // that counts as a right drop.
    struct Case {
        Vec2 offset;
        bool right;
    };
    // The limits are 100 across and 60 up or down, each tested on its own: {100, 60} lies on both
    // edges and counts, while {99, 61} fails on the height alone.
    const Case cases[] = {{{0, 0}, true},    {{99, 0}, true},  {{101, 0}, false}, {{-99, 0}, true},
                          {{-101, 0}, false}, {{0, 59}, true},  {{0, 61}, false},  {{100, 60}, true},
                          {{0, -61}, false},  {{99, 61}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "offset " << c.offset.x << ", " << c.offset.y);
        StartThree();
        DragTo(Item(0).gameObject(), Vec2(PlaceOf(0).pos) + c.offset);
        EXPECT_EQ(Item(0).placed(), c.right);
        EXPECT_EQ(PlaceOf(0).placed(), c.right);
        EXPECT_EQ(quiz->selected, c.right ? 2 : 0);
        // StartThree builds a new scene and appends to these lists. Without clearing them, Item(0)
        // would still be the option from the scene before.
        items.clear();
        places.clear();
    }
}

TEST_F(ArrangeTest, AWrongDropSendsTheItemHomeWithCrossesAndALaterRightDropTurnsThemToTicks) {
    StartThree();
    const Vec2 home = CentreOf(Item(0).gameObject());
    // The crosses go to the item and to its own partner. The place it was dropped on, PlaceOf(1),
    // stays unmarked.
    DragOnto(Item(0), PlaceOf(1));  // someone else's place
    EXPECT_EQ(Marks(Item(0)), "cross");
    EXPECT_EQ(Marks(PlaceOf(0)), "cross");
    EXPECT_EQ(Marks(PlaceOf(1)), "");
    EXPECT_EQ(At(Item(0)), home);
    EXPECT_EQ(quiz->selected, 0);

    DragOnto(Item(0), PlaceOf(0));
    EXPECT_EQ(Marks(Item(0)), "tick");
    EXPECT_EQ(Marks(PlaceOf(0)), "tick");
    EXPECT_EQ(quiz->selected, 2);
}

TEST_F(ArrangeTest, APlacedItemIgnoresFurtherDragsAndPlacesCannotBeDragged) {
    StartThree();
    DragOnto(Item(0), PlaceOf(0));
    const Vec2 placedAt = At(Item(0));
    // Item 0 is already in place, so neither its position nor the count may change.
    DragTo(Item(0).gameObject(), Vec2(100, 900));
    EXPECT_EQ(At(Item(0)), placedAt);
    EXPECT_TRUE(Item(0).placed());
    EXPECT_FALSE(Item(0).drag);
    EXPECT_EQ(quiz->selected, 2);

    Arrange& place = PlaceOf(1);
    const Vec2 where = At(place);
    // Called directly, since a place has no PointerEvents to start a drag. Having no
    // correctOption, it must refuse.
    place.StartDrag();
    EXPECT_FALSE(place.drag);
    // With no drag under way, letting go must neither move the place nor judge a drop, so no cross
    // appears.
    place.StopDrag();
    Frames(1);
    EXPECT_EQ(At(place), where);
    EXPECT_EQ(Marks(place), "");
}

TEST_F(ArrangeTest, PlayingAgainSendsEveryItemHomeWithoutMarks) {
    StartThree();
    const Vec2 home = CentreOf(Item(0).gameObject());
    DragOnto(Item(0), PlaceOf(0));
    // A wrong drop after a right one, so that Play has both ticks and crosses to clear.
    DragOnto(Item(1), PlaceOf(2));
    quiz->Play(1);
    EXPECT_EQ(quiz->selected, 0);
    EXPECT_EQ(At(Item(0)), home);
    for (const auto* list : {&items, &places})
        for (Arrange* o : *list) {
            EXPECT_FALSE(o->placed()) << o->gameObject().name();
            EXPECT_EQ(Marks(*o), "") << o->gameObject().name();
        }
}

TEST_F(ArrangeTest, DropsAreMeasuredWhereThePlacesStandAfterTheScreenChanges) {
    StartThree();
    Screen* screen = Screen::Of(engine);
    // The reference size is still 1920 x 1080, so a canvas unit now covers two pixels and the
    // place, 100 units wide, is 200 pixels wide.
    ASSERT_TRUE(screen->SetSize(3840, 2160));  // twice the pixels: the canvas doubles
    Frames(1);
    // Taken from the layout after the resize, so the drop is aimed at where the place now stands
    // on the screen.
    const Vec2 place = CentreOf(PlaceOf(0).gameObject());
    DragTo(Item(0).gameObject(), place + Vec2(190, 0));  // inside 200 pixels, beyond 100
    EXPECT_TRUE(Item(0).placed());
    testing::ExpectNear(Item(0).transform().position(), Vec3(place, 0));
}

// ---- Match ---------------------------------------------------------------------------

class MatchTest : public QuizTest {
protected:
    void StartPairs(Vec2 reference = {1920, 1080}) {
        StartQuiz(
            QuizType::Match,
            [&] {
                GameObject& panel = Panel(1);
                // Names stand on the right at y = 150 and -150, and are made first so that the
                // items can take them as partners.
                for (int i = 0; i < 2; ++i)
                    names.push_back(&Draggable<Match>(panel, "Name " + std::to_string(i),
                                                      Box({400, 150.0f - 300.0f * static_cast<float>(i)}, {200, 80})));
                // Items stand on the left at the same two heights, and item i belongs to name 1 -
                // i, so the right lines cross: item 0 at (-400, 150) goes to name 1 at (400,
                // -150).
                for (int i = 0; i < 2; ++i)
                    items.push_back(&Draggable<Match>(panel, "Fruit " + std::to_string(i),
                                                      Box({-400, 150.0f - 300.0f * static_cast<float>(i)}, {120, 120}),
                                                      names[static_cast<std::size_t>(1 - i)]));
            },
            reference);
        quiz->Play(1);
    }
    Match& Item(int i) { return *items[static_cast<std::size_t>(i)]; }
    // Takes the item's number and must use the same 1 - i as StartPairs.
    Match& NameOf(int i) { return *names[static_cast<std::size_t>(1 - i)]; }
    std::vector<Match*> names, items;
};

TEST_F(MatchTest, DraggingDrawsALineFromTheItemToThePointer) {
    StartPairs();
    const Vec2 from = CentreOf(Item(0).gameObject());
    Mouse(InputEvent::Kind::MouseDown, from);
    // An offset of (300, 400) makes a 3-4-5 triangle: the line must be 500 long and turned by
    // atan2(400, 300), about 53.13 degrees.
    Mouse(InputEvent::Kind::MouseMove, from + Vec2(300, 400));
    ASSERT_EQ(Lines().size(), 1u);
    GameObject& l = *Lines()[0];
    EXPECT_EQ(Item(0).line.get(), &l);
    EXPECT_FLOAT_EQ(Item(0).height, 8);
    EXPECT_NEAR(l.rect->sizeDelta.x, 500, 1e-3f);
    EXPECT_EQ(l.rect->sizeDelta.y, 8);
    EXPECT_NEAR(l.transform().localEulerAngles().z, 53.1301f, 1e-3f);
    EXPECT_EQ(Item(0).transform().position(), Vec3(from, 0));  // a match item stays put
    Mouse(InputEvent::Kind::MouseUp, from + Vec2(300, 400));
}

TEST_F(MatchTest, AWrongDropLeavesNoLineAndTheNextDragDrawsANewOne) {
    StartPairs();
    DragOnto(Item(0), NameOf(1));
    // The reference must be emptied along with the line, so that the next drag makes a new one.
    EXPECT_EQ(Item(0).line.get(), nullptr);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Marks(Item(0)), "cross");
    EXPECT_EQ(Marks(NameOf(0)), "cross");
    Frames(1);

    const Vec2 from = CentreOf(Item(0).gameObject());
    Mouse(InputEvent::Kind::MouseDown, from);
    Mouse(InputEvent::Kind::MouseMove, from + Vec2(100, 0));
    // Exactly one: the line of the wrong drop has not come back beside the new one.
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_NEAR(Lines()[0]->rect->sizeDelta.x, 100, 1e-3f);
}

TEST_F(MatchTest, ARightDropLeavesTheLineStretchedToThePartnersPoint) {
    StartPairs();
    DragOnto(Item(0), NameOf(0));
    EXPECT_EQ(Marks(Item(0)), "tick");
    EXPECT_EQ(Marks(NameOf(0)), "tick");
    ASSERT_EQ(Lines().size(), 1u);
    GameObject& l = *Lines()[0];
    const Vec3 d = NameOf(0).pos - Item(0).pos;  // (800, -300)
    EXPECT_NEAR(l.rect->sizeDelta.x, glm::length(d), 1e-3f);
    // The difference is brought into -180 to 180 first, since the same turn may be read as -20.56
    // or 339.44 degrees.
    EXPECT_NEAR(std::remainder(l.transform().localEulerAngles().z - std::atan2(d.y, d.x) * 57.29578f, 360.0f), 0, 1e-3f);
    // The line's far end is the partner's point, on the screen.
    auto corners = UiSystem::Of(engine)->layout().WorldCorners(engine, l);
    ASSERT_TRUE(corners);
    // Corners 2 and 3 bound the line's far side, so halfway between them is the middle of its far
    // end.
    const Vec3 end = ((*corners)[2] + (*corners)[3]) * 0.5f;
    testing::ExpectNear(end, NameOf(0).pos, 1e-2f);

    // Dropped in place, it stays through later drags of the item.
    DragTo(Item(0).gameObject(), Vec2(100, 100));
    // The item is placed, so this drag must neither draw a second line nor stretch the first one
    // after the pointer.
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_NEAR(l.rect->sizeDelta.x, glm::length(d), 1e-3f);
}

TEST_F(MatchTest, CrossesFromAWrongDropTurnToTicksOnALaterRightOne) {
    StartPairs();
    DragOnto(Item(1), NameOf(0));
    EXPECT_EQ(Marks(Item(1)), "cross");
    EXPECT_EQ(Marks(NameOf(1)), "cross");
    DragOnto(Item(1), NameOf(1));
    EXPECT_EQ(Marks(Item(1)), "tick");
    EXPECT_EQ(Marks(NameOf(1)), "tick");
    EXPECT_EQ(quiz->selected, 2);
    DragOnto(Item(0), NameOf(0));
    EXPECT_TRUE(Won());
    // One line for each right drop. The wrong drop at the start of the test left none behind.
    EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(MatchTest, OnAScaledCanvasTheLineStillReachesThePartner) {
    StartPairs({960, 540});  // two pixels a canvas unit
    DragOnto(Item(0), NameOf(0));
    ASSERT_EQ(Lines().size(), 1u);
    GameObject& l = *Lines()[0];
    // Measured in pixels: 800 and -300 canvas units become (1600, -600), about 1708.8 long.
    const Vec3 d = NameOf(0).pos - Item(0).pos;
    // sizeDelta is in canvas units of two pixels, so the line must be half the pixel distance,
    // about 854.4. Using pixels here would make it reach twice too far.
    EXPECT_NEAR(l.rect->sizeDelta.x, glm::length(d) / 2, 1e-3f);
    auto corners = UiSystem::Of(engine)->layout().WorldCorners(engine, l);
    const Vec3 end = ((*corners)[2] + (*corners)[3]) * 0.5f;
    testing::ExpectNear(end, NameOf(0).pos, 1e-2f);
}

TEST_F(MatchTest, PlayingAgainTakesTheLinesAway) {
    StartPairs();
    DragOnto(Item(0), NameOf(0));
    ASSERT_EQ(Lines().size(), 1u);
    quiz->Play(1);
    // The lines are looked for one frame after Play, which gives their removal time to finish.
    Frames(1);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(Item(0).line.get(), nullptr);
    EXPECT_FALSE(Item(0).placed());
    EXPECT_EQ(Marks(Item(0)), "");
}

}  // namespace
}  // namespace game
