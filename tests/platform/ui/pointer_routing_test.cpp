// Which element a pointer reaches, where its events bubble, and what they leave behind.

#include <functional>

#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/text.hpp"
#include "ui_test_kit.hpp"

namespace engine {
namespace {

using uitest::Box;
using uitest::Probe;
using Lines = std::vector<std::string>;

// The reference resolution equals the screen: canvas units are pixels from the centre
// (540, 960).
constexpr Vec2 kCentre{540, 960};

// Gets the pointer hooks without being a pointer handler.
class HookCounter : public Component {
public:
    // Component itself declares these hooks, so they can be overridden without PointerHandler.
    // They run when some other component makes the object a handler.
    void OnPointerDown(const PointerEvent&) override { ++downs; }
    void OnPointerClick(const PointerEvent&) override { ++clicks; }
    int downs = 0;
    int clicks = 0;
};

// All probes of a test write to one journal, so its lines show the order of events across objects.
// Take() hands over the lines gathered so far and empties the journal, so each check sees just
// what happened since the last one.
class PointerRoutingTest : public uitest::UiTest {
public:
    // An image to be hit plus a Probe to handle the hit. The probe logs under the object's name,
    // as in "down A", so names must differ within a test.
    GameObject& Target(GameObject& parent, std::string name, Vec2 centre, Vec2 size = {200, 200}) {
        GameObject& o = Panel(parent, std::move(name), Box(centre, size));
        o.AddComponent<Probe>(journal);
        return o;
    }
    // Who got the click of a tap at a canvas point.
    std::string ClickedAt(Vec2 canvasPoint) {
        Tap(kCentre + canvasPoint);
        // The journal also holds the enter, down and up lines of the tap. The prefix "click " is
        // six characters long, and what follows is the name of the object.
        for (const std::string& line : Take())
            if (line.rfind("click ", 0) == 0) return line.substr(6);
        return "";
    }
};

// build fills the canvas it is given and may add more canvases. expected is the name of the probe
// that should get the click.
struct TopmostCase {
    const char* name;
    std::function<void(PointerRoutingTest&, GameObject& canvas)> build;
    Vec2 point;  // canvas units from the centre
    const char* expected;
};

// A fresh fixture for each case of a table.
class Standalone : public PointerRoutingTest {
    // Empty, but needed: testing::Test leaves it pure virtual, and the table test creates this
    // class itself.
    void TestBody() override {}
};

TEST_F(PointerRoutingTest, TheTopmostRaycastTargetWins) {
    const TopmostCase cases[] = {
        {"the later sibling lies on top",
         [](PointerRoutingTest& t, GameObject& c) {
             // A covers x from -100 to 100 and B from 0 to 200, so a point at 50 lies in both and
             // one at -50 in A alone.
             t.Target(c, "A", {0, 0});
             t.Target(c, "B", {100, 0});
         },
         {50, 0}, "B"},
        {"outside the later sibling the earlier one is hit",
         [](PointerRoutingTest& t, GameObject& c) {
             t.Target(c, "A", {0, 0});
             t.Target(c, "B", {100, 0});
         },
         {-50, 0}, "A"},
        {"a child lies over its parent",
         [](PointerRoutingTest& t, GameObject& c) { t.Target(t.Target(c, "Parent", {0, 0}), "Child", {0, 0}, {50, 50}); },
         {0, 0}, "Child"},
        {"a later sibling lies over an earlier sibling's child",
         [](PointerRoutingTest& t, GameObject& c) {
             // AChild is nested deeper, but B comes after the whole subtree of A. Sibling order
             // outranks depth.
             t.Target(t.Target(c, "A", {0, 0}), "AChild", {0, 0}, {50, 50});
             t.Target(c, "B", {0, 0});
         },
         {0, 0}, "B"},
        {"a canvas with a higher sorting order lies on top",
         [](PointerRoutingTest& t, GameObject& c) {
             // The other canvas is created later and would win at equal order, so High can win
             // only through its 5 against 0.
             c.GetComponent<Canvas>()->sortingOrder = 5;
             t.Target(c, "High", {0, 0});
             t.Target(t.CanvasObject("Low", 0), "LowTarget", {0, 0});
         },
         {0, 0}, "High"},
        {"among canvases of equal order the later lies on top",
         [](PointerRoutingTest& t, GameObject& c) {
             t.Target(c, "First", {0, 0});
             t.Target(t.CanvasObject("Second", 0), "Later", {0, 0});
         },
         {0, 0}, "Later"},
        {"a target without raycastTarget lets the pointer through",
         [](PointerRoutingTest& t, GameObject& c) {
             t.Target(c, "Below", {0, 0});
             // The probe on Above stays in place. What lets the pointer through is the image, not
             // a missing handler.
             t.Target(c, "Above", {0, 0}).GetComponent<Image>()->raycastTarget = false;
         },
         {0, 0}, "Below"},
        {"a disabled image lets the pointer through",
         [](PointerRoutingTest& t, GameObject& c) {
             t.Target(c, "Below", {0, 0});
             t.Target(c, "Above", {0, 0}).GetComponent<Image>()->enabled = false;
         },
         {0, 0}, "Below"},
        {"an inactive object lets the pointer through",
         [](PointerRoutingTest& t, GameObject& c) {
             t.Target(c, "Below", {0, 0});
             t.Target(c, "Above", {0, 0}).SetActive(false);
         },
         {0, 0}, "Below"},
        {"text is no raycast target by default",
         [](PointerRoutingTest& t, GameObject& c) {
             t.Target(c, "Below", {0, 0});
             // A bare rectangle without an image, so the text is the one graphic that could catch
             // the pointer.
             GameObject& label = t.Rect(c, "Label", Box({0, 0}, {200, 200}));
             label.AddComponent<Text>();
             label.AddComponent<Probe>(t.journal);
         },
         {0, 0}, "Below"},
        {"a canvas group that does not block raycasts lets its subtree be passed",
         [](PointerRoutingTest& t, GameObject& c) {
             t.Target(c, "Below", {0, 0});
             GameObject& group = t.Rect(c, "Group", uitest::Stretch());
             // The flag sits on the parent, yet it takes InGroup out of the raycast, whose own
             // image would otherwise be hit.
             group.AddComponent<CanvasGroup>().blocksRaycasts = false;
             t.Target(group, "InGroup", {0, 0});
         },
         {0, 0}, "Below"},
        {"a group ignoring its parents blocks again",
         [](PointerRoutingTest& t, GameObject& c) {
             t.Target(c, "Below", {0, 0});
             GameObject& group = t.Rect(c, "Group", uitest::Stretch());
             group.AddComponent<CanvasGroup>().blocksRaycasts = false;
             GameObject& inner = t.Target(group, "Inner", {0, 0});
             // Ignoring the parents cuts Inner off from the outer group's false, so its own group,
             // left at its default, decides and blocks.
             inner.AddComponent<CanvasGroup>().ignoreParentGroups = true;
         },
         {0, 0}, "Inner"},
        {"a disabled canvas takes no pointers",
         [](PointerRoutingTest& t, GameObject& c) {
             t.Target(c, "Below", {0, 0});
             // Order 9 would put this canvas on top, so the pointer can reach Below only if the
             // disabled canvas is skipped.
             GameObject& over = t.CanvasObject("Over", 9);
             over.GetComponent<Canvas>()->enabled = false;
             t.Target(over, "Hidden", {0, 0});
         },
         {0, 0}, "Below"},
        {"the edge of a rectangle counts as inside",
         [](PointerRoutingTest& t, GameObject& c) { t.Target(c, "A", {0, 0}); }, {100, 100}, "A"},
        {"just past the edge is outside",
         [](PointerRoutingTest& t, GameObject& c) { t.Target(c, "A", {0, 0}); }, {100.5f, 0}, ""},
        {"a scaled parent shrinks its children's area",
         [](PointerRoutingTest& t, GameObject& c) {
             GameObject& half = t.Rect(c, "Half", Box({0, 0}, {200, 200}));
             // Half the scale turns the child's 200 units into 100 on screen. It ends 50 from the
             // centre, so the point at 60 misses.
             half.transform().SetLocalScale(Vec3(0.5f, 0.5f, 1));
             t.Target(half, "Small", {0, 0});
         },
         {60, 0}, ""},
    };
    for (const TopmostCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own scene and journal. Objects left from an earlier row would change
        // what lies on top.
        Standalone t;
        // Created before build runs, so this canvas is the earlier one wherever a row adds another
        // of equal order.
        GameObject& canvas = t.CanvasObject();
        c.build(t, canvas);
        t.Start();
        EXPECT_EQ(t.ClickedAt(c.point), c.expected);
    }
}

TEST_F(PointerRoutingTest, EventsBubbleToTheNearestHandler) {
    GameObject& canvas = CanvasObject();
    GameObject& outer = Target(canvas, "Outer", {0, 0}, {400, 400});
    GameObject& card = Target(outer, "Card", {0, 0});
    // Shares the object with a Probe. The probe makes Card a handler, and this counter then hears
    // the same events.
    HookCounter& onCard = card.AddComponent<HookCounter>();
    GameObject& icon = Panel(card, "Icon", Box({0, 0}, {50, 50}));
    HookCounter& onIcon = icon.AddComponent<HookCounter>();
    Start();

    // The pointer hits Icon, the topmost image. Icon has no handler, so the search goes up to Card
    // and ends there; Outer logs nothing although it is a handler too.
    MouseMove(kCentre);
    MouseDown(kCentre);
    MouseUp(kCentre);
    EXPECT_EQ(Take(), (Lines{"enter Card", "down Card", "up Card", "click Card"}));
    EXPECT_EQ(onCard.downs, 1);  // every component on the handler's object hears it
    EXPECT_EQ(onCard.clicks, 1);
    EXPECT_EQ(onIcon.downs, 0);  // the hit element is no handler

    // A disabled handler no longer makes its object one.
    card.GetComponent<Probe>()->enabled = false;
    // The same hit now climbs past Card to Outer. There is no "exit Card" line, since a disabled
    // probe does not hear that it lost the pointer.
    Tap(kCentre);
    EXPECT_EQ(Take(), (Lines{"enter Outer", "down Outer", "up Outer", "click Outer"}));
}

TEST_F(PointerRoutingTest, UpGoesToThePressedObjectAndClicksOnlyOverIt) {
    GameObject& canvas = CanvasObject();
    Target(canvas, "A", {-200, 0});
    Target(canvas, "B", {200, 0});
    Start();

    // No move is queued between press and release. The release carries the pointer over to B
    // itself, so exit and enter come before the up.
    MouseDown(kCentre + Vec2(-200, 0));
    MouseUp(kCentre + Vec2(200, 0));
    // A gets the up because it took the press. B, where the button was let go, gets neither an up
    // nor a click.
    EXPECT_EQ(Take(), (Lines{"enter A", "down A", "exit A", "enter B", "up A"}));

    MouseDown(kCentre + Vec2(-200, 0));
    MouseMove(kCentre + Vec2(0, 500));  // off every element
    MouseUp(kCentre + Vec2(-150, 0));   // back over A
    // The pointer was still over B from the part before, hence "exit B" first. Leaving A during
    // the press does not cancel the click; what counts is being over A at the release.
    EXPECT_EQ(Take(), (Lines{"exit B", "enter A", "down A", "exit A", "enter A", "up A", "click A"}));

    MouseDown(kCentre + Vec2(0, 500));  // pressed on nothing
    MouseUp(kCentre + Vec2(200, 0));
    // A press that hit nothing gives nobody a down, an up or a click, even if it ends over B.
    // Hovering goes on as usual.
    EXPECT_EQ(Take(), (Lines{"exit A", "enter B"}));
}

TEST_F(PointerRoutingTest, EnterAndExitFollowTheMouse) {
    GameObject& canvas = CanvasObject();
    Target(canvas, "A", {-200, 0});
    GameObject& b = Target(canvas, "B", {200, 0});
    // An image without a handler. Hovering is tracked by the handling object, so going from the
    // icon to the bare part of B is no change.
    Panel(b, "BIcon", Box({0, 0}, {50, 50}));
    Start();

    MouseMove(kCentre + Vec2(-200, 0));
    MouseMove(kCentre + Vec2(-190, 0));  // still A
    MouseMove(kCentre + Vec2(200, 0));   // B's icon: B handles it
    MouseMove(kCentre + Vec2(250, 0));   // B itself
    // The gap between the two: A ends at x = -100 and B begins at 100.
    MouseMove(kCentre + Vec2(0, 0));
    EXPECT_EQ(Take(), (Lines{"enter A", "exit A", "enter B", "exit B"}));

    // The element moving under a still pointer counts too.
    MouseMove(kCentre + Vec2(200, 0));
    // B now covers x from 400 to 600, while the pointer rests at 200. A frame without any input
    // still has to notice this and send the exit.
    b.rect->anchoredPosition = Vec2(500, 0);
    Frame();
    EXPECT_EQ(Take(), (Lines{"enter B", "exit B"}));
}

TEST_F(PointerRoutingTest, AClickSelectsAndAPressOnNothingClearsTheSelection) {
    GameObject& canvas = CanvasObject();
    GameObject& a = Target(canvas, "A", {-200, 0});
    GameObject& b = Target(canvas, "B", {200, 0});
    Start();
    EXPECT_EQ(ui.selectedObject(), nullptr);
    Tap(kCentre + Vec2(-200, 0));
    EXPECT_EQ(ui.selectedObject(), &a);
    MouseDown(kCentre + Vec2(200, 0));
    EXPECT_EQ(ui.selectedObject(), &a);  // a press alone selects nothing
    MouseUp(kCentre + Vec2(200, 0));
    EXPECT_EQ(ui.selectedObject(), &b);
    // Pressed on B but let go over A, so nobody is clicked and the selection stays with B.
    MouseDown(kCentre + Vec2(200, 0));
    MouseUp(kCentre + Vec2(-200, 0));  // no click
    EXPECT_EQ(ui.selectedObject(), &b);
    // No element lies 600 units above the centre, so this press clears the selection.
    Tap(kCentre + Vec2(0, 600));
    EXPECT_EQ(ui.selectedObject(), nullptr);
}

TEST_F(PointerRoutingTest, ANonInteractableGroupRefusesPressesButStillCatchesThePointer) {
    GameObject& canvas = CanvasObject();
    Target(canvas, "Below", {0, 0});
    GameObject& group = Rect(canvas, "Group", uitest::Stretch());
    CanvasGroup& lock = group.AddComponent<CanvasGroup>();
    // The lock is on the group, but it holds for the probe and the button beneath it.
    lock.interactable = false;
    Target(group, "Locked", {0, 0});
    // Covers y from 250 to 350, clear of Locked, which ends at 100. The two taps cannot hit the
    // same element.
    GameObject& button = Panel(group, "Button", Box({0, 300}, {200, 100}));
    int clicks = 0;
    button.AddComponent<Button>().AddListener([&] { ++clicks; });
    Start();

    Tap(kCentre);
    // Locked hears the pointer arrive but gets no down, up or click. Below stays silent as well: a
    // refused press is not passed to what lies behind.
    EXPECT_EQ(Take(), (Lines{"enter Locked"}));
    EXPECT_TRUE(ui.IsPointerOverUI());
    Tap(kCentre + Vec2(0, 300));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Take(), (Lines{"exit Locked"}));

    // Takes effect with the next tap, without another Start().
    lock.interactable = true;
    Tap(kCentre + Vec2(0, 300));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRoutingTest, ANonInteractableButtonStopsTheClickWithoutRunning) {
    GameObject& canvas = CanvasObject();
    GameObject& card = Target(canvas, "Card", {0, 0}, {400, 400});
    GameObject& buttonObject = Panel(card, "Button", Box({0, 0}, {200, 100}));
    Button& button = buttonObject.AddComponent<Button>();
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    // The button's own flag, not a group's. It remains the nearest handler and so ends the search,
    // which keeps the click from bubbling to Card.
    button.interactable = false;
    Start();

    Tap(kCentre);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Take(), Lines{});  // the card behind hears nothing
    button.interactable = true;
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRoutingTest, TouchesRouteIndependently) {
    GameObject& canvas = CanvasObject();
    // Adds the pointer's id to each line, as in "down A #0", so that two fingers can be told
    // apart.
    Target(canvas, "A", {-200, 0}).GetComponent<Probe>()->withPointerId = true;
    Target(canvas, "B", {200, 0}).GetComponent<Probe>()->withPointerId = true;
    Start();
    using K = InputEvent::Kind;

    // Both touches arrive in one frame and are handled in the order they were queued, each with
    // its own hover and press.
    Queue(K::TouchDown, kCentre + Vec2(-200, 0), 0);
    Queue(K::TouchDown, kCentre + Vec2(200, 0), 1);
    Frame();
    EXPECT_EQ(Take(), (Lines{"enter A #0", "down A #0", "enter B #1", "down B #1"}));

    // The lift is queued without a real position, and B is still clicked where the finger last
    // was. A lifted finger hovers over nothing, so an exit follows.
    Queue(K::TouchUp, {}, 1);
    Frame();
    EXPECT_EQ(Take(), (Lines{"up B #1", "click B #1", "exit B #1"}));
    EXPECT_TRUE(ui.IsPressed(*scene().Find("Canvas/A")));

    // Touch 0 slides from A to B before it lifts. A gets the up without a click, and the exit goes
    // to B, over which the finger ended.
    Queue(K::TouchMove, kCentre + Vec2(200, 0), 0);
    Frame();
    Queue(K::TouchUp, {}, 0);
    Frame();
    EXPECT_EQ(Take(), (Lines{"exit A #0", "enter B #0", "up A #0", "exit B #0"}));

    // A touch pressed and lifted within one frame is a tap; the mouse that touch 0
    // drives is not routed a second time.
    Queue(K::TouchDown, kCentre + Vec2(-200, 0), 0);
    Queue(K::TouchUp, {}, 0);
    // Several frames, so that a second routing through the mouse would have time to show up in the
    // journal.
    Frames(3);
    EXPECT_EQ(Take(), (Lines{"enter A #0", "down A #0", "up A #0", "click A #0", "exit A #0"}));
}

TEST_F(PointerRoutingTest, IsPointerOverUiAnswersForTheMouseAndEachTouch) {
    GameObject& canvas = CanvasObject();
    Panel(canvas, "A", Box({0, 0}, {200, 200}));  // no handler needed
    Start();
    MouseMove(kCentre);
    EXPECT_TRUE(ui.IsPointerOverUI());
    EXPECT_TRUE(IsPointerOverUI(engine));
    // Raycast() returns the image that was hit, whether or not a handler is there to hear of it.
    EXPECT_EQ(ui.Raycast(kCentre), scene().Find("Canvas/A"));
    MouseMove(kCentre + Vec2(0, 300));
    EXPECT_FALSE(ui.IsPointerOverUI());

    // A now lies under touch 4 but not under touch 3, so the two ids must get different answers.
    Queue(InputEvent::Kind::TouchDown, kCentre + Vec2(0, 300), 3);
    Queue(InputEvent::Kind::TouchDown, kCentre, 4);
    Frame();
    EXPECT_FALSE(ui.IsPointerOverUI(3));
    EXPECT_TRUE(ui.IsPointerOverUI(4));
    EXPECT_FALSE(ui.IsPointerOverUI(7));  // no such touch
}

// Removes its object, or turns it off, from inside a hook.
class SelfRemover : public Component, public PointerHandler {
public:
    bool deactivate = false;
    // Runs in the middle of event delivery, so the object can go away while the router is still
    // busy with its press.
    void OnPointerDown(const PointerEvent&) override {
        if (deactivate) gameObject().SetActive(false);
        else scene().Remove(gameObject());
    }
};

TEST_F(PointerRoutingTest, AHandlerThatGoesAwayMidPressEndsThePressQuietly) {
    GameObject& canvas = CanvasObject();
    Target(canvas, "Below", {0, 0});
    // Lies over Below as the later sibling. Once it is removed, the next hit at the same point is
    // Below.
    Panel(canvas, "Doomed", Box({0, 0}, {200, 200})).AddComponent<SelfRemover>();
    Panel(canvas, "Hider", Box({0, 400}, {200, 200})).AddComponent<SelfRemover>().deactivate = true;
    Start();

    MouseDown(kCentre);
    MouseUp(kCentre);
    // Below gets an enter but no up or click, since the press belonged to Doomed and is not handed
    // on.
    EXPECT_EQ(Take(), (Lines{"enter Below"}));  // the object below shows once Doomed is gone
    EXPECT_EQ(scene().Find("Canvas/Doomed"), nullptr);

    MouseDown(kCentre + Vec2(0, 400));
    MouseUp(kCentre + Vec2(0, 400));
    // Hider has no probe and logs nothing; the one line comes from the pointer leaving Below.
    // Switched off by its own press, it is not clicked either, so nothing is selected.
    EXPECT_EQ(Take(), (Lines{"exit Below"}));
    EXPECT_EQ(ui.selectedObject(), nullptr);
}

}  // namespace
}  // namespace engine
