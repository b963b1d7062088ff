// Buttons, sliders, pointer-event action lists, and how they read from scene data.

#include <gmock/gmock.h>

#include <cmath>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/scenefile/scene_file_source.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/scenefile/type_registry.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/key_events.hpp"
#include "platform/ui/pointer_events.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "ui_test_kit.hpp"

namespace engine {
namespace {

using uitest::Box;
using uitest::Layout;
using uitest::Stretch;
using Lines = std::vector<std::string>;

// The middle of a 1080 x 1920 screen. A Box at {0, 0} on the canvas is centred here, so pointer
// offsets in the tests are measured from the control's own centre.
constexpr Vec2 kCentre{540, 960};

// The far end of action lists: writes what was called into its own journal.
class Sink : public Component {
public:
    void Take(float v) { calls.push_back("take " + Format(v)); }
    void Bump() { calls.push_back("bump"); }
    void Down() { calls.push_back("down"); }
    void Up() { calls.push_back("up"); }
    void Enter() { calls.push_back("enter"); }
    void Exit() { calls.push_back("exit"); }
    void Click() { calls.push_back("click"); }
    // %g keeps six significant digits and drops trailing zeros, so 0.8f reads "0.8" and the
    // journals can be compared as text in spite of float rounding.
    static std::string Format(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }
    Lines calls;
};

// The static initializer runs once per process, so Sink is registered a single time however many
// fixtures ask for it. The queued engine types are registered first.
const TypeInfo& SinkType() {
    static const TypeInfo* info = [] {
        engine::RegisterQueuedTypes();
        return &TypeRegistry::Global()
                    .Register<Sink>("UiTestSink")
                    .Op("Take", &Sink::Take)
                    .Op("Bump", &Sink::Bump)
                    .Op("Down", &Sink::Down)
                    .Op("Up", &Sink::Up)
                    .Op("Enter", &Sink::Enter)
                    .Op("Exit", &Sink::Exit)
                    .Op("Click", &Sink::Click)
                    .info();
    }();
    return *info;
}

// Builds by hand the kind of action a scene would hold. Without an argument, hasArg is left alone,
// which lets the caller of the list supply a value, as a slider does. With one, the action keeps
// its own.
Action Call(Sink& sink, std::string_view op, std::optional<float> arg = std::nullopt) {
    Action a;
    a.target = sink.gameObject().ref();
    a.component = &SinkType();
    a.operation = SinkType().FindOperation(op);
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_NE(a.operation, nullptr) << op;
    if (arg) {
        a.hasArg = true;
        a.arg.kind = ArgKind::Float;
        a.arg.f = *arg;
    }
    return a;
}

// Refuses every reference: enough for plain values.
class PlainValues : public FieldReadContext {
public:
    bool ResolveObject(const Json&, GameObject*&, FieldError&) override { return false; }
    bool ResolveComponent(const Json&, const TypeInfo&, Component*&, FieldError&) override { return false; }
    bool CheckAssetPath(const std::string&, FieldError&) override { return true; }
    bool ReadActions(const Json&, ActionList&, FieldError&) override { return false; }
};

// Looks up the type and then the field by name, and runs the registered reader on the component.
// It expects the read to succeed, so tests for rejected values call the reader themselves.
void ReadField(Component& c, std::string_view type, std::string_view field, const Json& value) {
    const TypeInfo* info = TypeRegistry::Global().Find(type);
    ASSERT_NE(info, nullptr) << type;
    const FieldInfo* f = info->FindField(field);
    ASSERT_NE(f, nullptr) << field;
    PlainValues ctx;
    FieldError error;
    EXPECT_TRUE(f->read(c, value, ctx, error)) << field << ": " << error.message;
}

class ControlsTest : public uitest::UiTest {
public:
    // Registration happens before any test body, so that ReadField and the action tests can find
    // types by name.
    ControlsTest() { SinkType(); }
    Sink& MakeSink() { return scene().CreateObject("Sink").AddComponent<Sink>(); }
};

// ---- Button --------------------------------------------------------------------------

TEST_F(ControlsTest, AButtonRunsItsActionsThenItsListeners) {
    GameObject& canvas = CanvasObject();
    Button& button = Panel(canvas, "Button", Box({0, 0}, {200, 100})).AddComponent<Button>();
    Sink& sink = MakeSink();
    button.onClick.actions.push_back(Call(sink, "Bump"));
    Lines order;
    // The sink's journal is measured at the moment of the call. "first 1" therefore shows that the
    // action had already written its line.
    button.AddListener([&] { order.push_back("first " + std::to_string(sink.calls.size())); });
    Button::ListenerId second = button.AddListener([&] { order.push_back("second"); });
    button.AddListener([&] { order.push_back("third"); });
    Start();

    Tap(kCentre);
    EXPECT_EQ(sink.calls, Lines{"bump"});
    EXPECT_EQ(order, (Lines{"first 1", "second", "third"}));  // actions ran before listeners

    button.RemoveListener(second);
    order.clear();
    // Press takes the same path as a tap, so the action adds a second line and the listener
    // reports "first 2".
    button.Press();
    EXPECT_EQ(order, (Lines{"first 2", "third"}));

    button.RemoveAllListeners();
    order.clear();
    Tap(kCentre);
    EXPECT_EQ(order, Lines{});
    EXPECT_EQ(sink.calls.size(), 3u);  // the scene's actions stay
}

TEST_F(ControlsTest, AButtonThatIsOffOrLockedDoesNothing) {
    GameObject& canvas = CanvasObject();
    GameObject& group = Rect(canvas, "Group", Stretch());
    CanvasGroup& lock = group.AddComponent<CanvasGroup>();
    GameObject& object = Panel(group, "Button", Box({0, 0}, {200, 100}));
    Button& button = object.AddComponent<Button>();
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    Start();

    // Each way of locking the button is tried alone and undone before the next: component
    // disabled, object inactive, group not interactable. Otherwise one lock could hide that
    // another has no effect.
    button.enabled = false;
    button.Press();
    button.enabled = true;
    object.SetActive(false);
    button.Press();
    object.SetActive(true);
    lock.interactable = false;
    button.Press();
    EXPECT_FALSE(button.IsInteractable());
    EXPECT_EQ(clicks, 0);
    // The same listener fires once the locks are gone, which shows that the zero above came from
    // the locks and not from a listener that was never connected.
    lock.interactable = true;
    button.Press();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, TheTintFollowsTheButtonsState) {
    GameObject& canvas = CanvasObject();
    GameObject& object = Panel(canvas, "Button", Box({0, 0}, {200, 100}));
    Button& button = object.AddComponent<Button>();
    button.normalColor = Color{1, 0, 0, 1};
    button.highlightedColor = Color{0, 1, 0, 1};
    button.pressedColor = Color{0, 0, 1, 1};
    button.selectedColor = Color{1, 1, 0, 1};
    button.disabledColor = Color{0, 0, 0, 0.5f};
    Start();

    // No target graphic was assigned, so the Image on the button's own object is used.
    EXPECT_EQ(button.TargetGraphic(), object.GetComponent<Image>());
    EXPECT_EQ(button.TintColor(), button.normalColor);
    MouseMove(kCentre);
    EXPECT_EQ(button.TintColor(), button.highlightedColor);
    MouseDown(kCentre);
    EXPECT_EQ(button.TintColor(), button.pressedColor);
    // The button is 100 high, so 300 units from its centre is well outside.
    MouseMove(kCentre + Vec2(0, 300));
    EXPECT_EQ(button.TintColor(), button.normalColor);  // held, but the pointer is away
    MouseMove(kCentre);
    MouseUp(kCentre);
    // The pointer leaves so that selection can be seen by itself, without hover or press deciding
    // the colour.
    MouseMove(kCentre + Vec2(0, 300));
    EXPECT_TRUE(button.IsSelected());
    EXPECT_EQ(button.TintColor(), button.selectedColor);
    // Disabled takes precedence over selected, although the button is still the selected one.
    button.interactable = false;
    EXPECT_EQ(button.TintColor(), button.disabledColor);
    // With no transition the tint is plain white, even while the button is disabled.
    button.transition = SelectableTransition::None;
    EXPECT_EQ(button.TintColor(), (Color{1, 1, 1, 1}));
}

// ---- Slider --------------------------------------------------------------------------

struct ClampCase {
    // The limits as handed to the setters, which accept them in either order.
    float min, max;
    bool whole;
    float set;
    float value;
    float normalized;
};

TEST_F(ControlsTest, ASliderKeepsItsValueInsideItsLimits) {
    // Halves round to the even number: 2.5 becomes 2 and 3.5 becomes 4. The normalized value is
    // (value - min) / (max - min), so 2.5 between 10 and 0 gives -7.5 / -10 = 0.75. Equal limits
    // give 0 instead of dividing by zero. In the last row 0.3 rounds to 0, just outside 10..0.1,
    // and the quotient of about 1.01 is held at 1.
    const ClampCase cases[] = {
        {0, 1, false, 0.5f, 0.5f, 0.5f},     {0, 1, false, 2, 1, 1},          {0, 1, false, -1, 0, 0},
        {0, 10, true, 2.5f, 2, 0.2f},        {0, 10, true, 3.5f, 4, 0.4f},    {0, 10, true, 2.6f, 3, 0.3f},
        {-5, 5, false, NAN, 0, 0.5f},        {-5, 5, false, INFINITY, 0, 0.5f}, {5, 5, false, 7, 5, 0},
        {-10, 10, false, 5, 5, 0.75f},
        // Limits the wrong way round still bound one range, and the value stays put there.
        {10, 0, false, 20, 10, 0},           {10, 0, false, -3, 0, 1},        {10, 0, false, 2.5f, 2.5f, 0.75f},
        {10, 0.1f, true, 0.3f, 0, 1},
    };
    Start();
    for (const ClampCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + (c.whole ? " whole" : "") + " set " +
                     std::to_string(c.set));
        Slider& slider = scene().CreateObject("Slider").AddComponent<Slider>();
        slider.SetMinValue(c.min);
        slider.SetMaxValue(c.max);
        slider.SetWholeNumbers(c.whole);
        slider.SetValue(c.set);
        EXPECT_EQ(slider.value(), c.value);
        EXPECT_NEAR(slider.normalizedValue(), c.normalized, 1e-4f);
        // The two non-finite cases stop here. Setting them again would log more errors and upset
        // the count of two checked after the loop.
        if (!std::isfinite(c.set)) continue;
        int announced = 0;
        // The listener joins after the setup, so only the repeats are counted. Both the settled
        // value and the raw input must be silent: with whole numbers, 2.5 lands on 2 again.
        slider.AddListener([&](float) { ++announced; });
        slider.SetValue(slider.value());
        slider.SetValue(c.set);
        EXPECT_EQ(announced, 0) << "setting the value it already has changes nothing";
    }
    // A value that is not a number is refused and reported; the slider keeps its value.
    EXPECT_EQ(engine.log().Lines(LogLevel::Error).size(), 2u);
}

// Checks that actions and listeners hear the value after clamping, once for each real change,
// whichever setter caused it.
TEST_F(ControlsTest, EveryChangeOfASlidersValueIsAnnounced) {
    Slider& slider = scene().CreateObject("Slider").AddComponent<Slider>();
    Sink& sink = MakeSink();
    slider.onValueChanged.actions.push_back(Call(sink, "Take"));       // gets the new value
    slider.onValueChanged.actions.push_back(Call(sink, "Take", 42.0f));  // keeps its own argument
    Lines heard;
    slider.AddListener([&](float v) { heard.push_back(Sink::Format(v)); });
    Start();

    slider.SetValue(0.25f);
    slider.SetValue(0.25f);  // no change, no news
    // Changes the value silently, which is why "0.5" is missing from the list below.
    slider.SetValueWithoutNotify(0.5f);
    slider.SetValue(3);      // clamped to 1
    slider.SetMaxValue(0.8f);  // pushes the value down
    slider.SetMinValue(0);     // changes nothing
    // Half of the range 0..0.8 is 0.4.
    slider.SetNormalizedValue(0.5f);
    EXPECT_EQ(slider.value(), 0.4f);
    EXPECT_EQ(heard, (Lines{"0.25", "1", "0.8", "0.4"}));
    // Both actions run for each of the four changes, the first with the slider's value and the
    // second with its fixed 42.
    EXPECT_EQ(sink.calls, (Lines{"take 0.25", "take 42", "take 1", "take 42", "take 0.8", "take 42", "take 0.4",
                                 "take 42"}));

    slider.RemoveAllListeners();
    slider.SetValue(0);
    EXPECT_EQ(heard.size(), 4u);
}

// The options screen sets its slider again from inside the slider's own change event.
TEST_F(ControlsTest, AListenerThatSetsTheValueAgainSettles) {
    // The limits are reversed and set before the listener is added, so only the two sets below are
    // announced. 20 settles on 10 and -5 on 0.1. The nested SetValue then passes the value already
    // held, which ends the recursion.
    Slider& slider = scene().CreateObject("Slider").AddComponent<Slider>();
    slider.SetMinValue(10);
    slider.SetMaxValue(0.1f);
    int announced = 0;
    slider.AddListener([&](float v) {
        ++announced;
        slider.SetValue(v);
    });
    Start();
    slider.SetValue(20);
    slider.SetValue(-5);
    EXPECT_EQ(slider.value(), 0.1f);
    EXPECT_EQ(announced, 2);
    EXPECT_TRUE(engine.log().Lines(LogLevel::Error).empty());
}

TEST_F(ControlsTest, ChangeEventsThatNeverSettleAreCutOffWithAnError) {
    Slider& slider = scene().CreateObject("Slider").AddComponent<Slider>();
    int announced = 0;
    // Each call moves the value to the other side of 0.5, so 0.3 leads to 0.8, 0.2, 0.8 and so on.
    // Only the nesting limit can stop it.
    slider.AddListener([&](float v) {
        ++announced;
        slider.SetValue(v < 0.5f ? 0.8f : 0.2f);
    });
    Start();
    slider.SetValue(0.3f);
    // The limit counts listener rounds, and exceeding it is reported in one line rather than once
    // for each level that unwinds.
    EXPECT_EQ(announced, 16);
    EXPECT_THAT(engine.log().Lines(LogLevel::Error),
                ::testing::ElementsAre(::testing::HasSubstr("slider 'Slider': its value changed again from inside 16 "
                                                            "nested change events")));
}

TEST_F(ControlsTest, AnActionListThatRunsItselfIsCutOffWithAnError) {
    GameObject& canvas = CanvasObject();
    Button& button = Panel(canvas, "Loop", Box({0, 0}, {200, 100})).AddComponent<Button>();
    Sink& sink = MakeSink();
    const TypeInfo* type = TypeRegistry::Global().Find("Button");
    ASSERT_NE(type, nullptr);
    // An action that presses the very button whose list it belongs to, so each run of the list
    // starts another inside itself.
    Action again;
    again.target = button.gameObject().ref();
    again.component = type;
    again.operation = type->FindOperation("Press");
    // Bump stands before the nested press, so the sink gets one line for each level that really
    // ran, and the line count is the depth reached.
    button.onClick.actions = {Call(sink, "Bump"), again};
    Start();

    Tap(kCentre);
    EXPECT_EQ(sink.calls.size(), static_cast<std::size_t>(ActionList::kMaxDepth));
    EXPECT_THAT(engine.log().Lines(LogLevel::Error),
                ::testing::ElementsAre(::testing::HasSubstr("action lists ran inside each other 32 levels deep; not "
                                                            "running the list that starts with 'Sink' UiTestSink.Bump")));
    // The next click runs again from the top.
    Tap(kCentre);
    // Another full set of runs shows that the depth count went back to its start once the first
    // chain had unwound.
    EXPECT_EQ(sink.calls.size(), 2u * ActionList::kMaxDepth);
}

// The value arrives before the limits that allow it. Clamping 7.6 at once against the default
// maximum of 1 would lose it, so it has to wait until the slider is created, where it rounds to 8
// within 2..10.
TEST_F(ControlsTest, ASlidersFieldsReadInAnyOrder) {
    Slider& slider = scene().CreateObject("Slider").AddComponent<Slider>();
    ReadField(slider, "Slider", "value", 7.6);
    ReadField(slider, "Slider", "wholeNumbers", true);
    ReadField(slider, "Slider", "maxValue", 10);
    ReadField(slider, "Slider", "minValue", 2);
    // Added before Start, so that an announcement made while the slider settles would be caught.
    Lines heard;
    slider.AddListener([&](float v) { heard.push_back(Sink::Format(v)); });
    Start();
    EXPECT_EQ(slider.value(), 8);
    EXPECT_EQ(heard, Lines{});  // settling at creation is silent
}

// The setters put up with reversed limits, but scene data with them is refused. Equal limits, as
// on "Good", are accepted.
TEST_F(ControlsTest, ASceneFileWithReversedLimitsIsRefusedAtTheSlider) {
    SceneFileSource source(std::filesystem::path(SPROUT_TEST_DIR) / "fixtures" / "content", engine.log());
    std::vector<LoadProblem> problems;
    auto built = source.BuildFromText(engine, R"({"name": "S", "objects": [{"name": "Canvas", "children": [
        {"name": "Good", "components": [{"type": "Slider", "minValue": 2, "maxValue": 2}]},
        {"name": "Bad", "components": [{"type": "Slider", "minValue": 10, "maxValue": 0.1}]}]}]})",
                                      "s.scene.json", problems);
    // One bad component is enough for the whole scene not to be built.
    EXPECT_EQ(built, nullptr);
    ASSERT_EQ(problems.size(), 1u);
    // The location is a path into the JSON with positions from zero: the second child of the first
    // object, then its first component.
    EXPECT_EQ(problems[0].location, "/objects/0/children/1/components/0/minValue");
    EXPECT_EQ(problems[0].message, "Slider on 'Canvas/Bad': minValue 10 is above maxValue 0.1");
}

class SliderDragTest : public ControlsTest {
public:
    // A 400 x 40 slider at the centre; its handle area fills it, the handle is 20 wide.
    Slider& Build(SliderDirection direction = SliderDirection::LeftToRight) {
        bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
        Vec2 size = vertical ? Vec2(40, 400) : Vec2(400, 40);
        GameObject& canvas = CanvasObject();
        GameObject& object = Panel(canvas, "Slider", Box({0, 0}, size));
        Slider& slider = object.AddComponent<Slider>();
        GameObject& fillArea = Rect(object, "FillArea", Stretch());
        fill = &Panel(fillArea, "Fill", Stretch());
        GameObject& area = Rect(object, "HandleArea", Stretch());
        handle = &Panel(area, "Handle", Box({0, 0}, vertical ? Vec2(40, 20) : Vec2(20, 40)));
        slider.fillRect = fill->ref();
        slider.handleRect = handle->ref();
        slider.SetDirection(direction);
        return slider;
    }
    // Build fills in both pointers, and they are null before that. The scene owns the objects.
    GameObject* fill = nullptr;
    GameObject* handle = nullptr;
};

TEST_F(SliderDragTest, PressingAlongTheSliderSetsTheValue) {
    struct Case {
        SliderDirection direction;
        Vec2 press;  // from the centre
        float value;
    };
    // The slider is 400 long, so a press gives 0.5 + offset / 400: -100 gives 0.25 and 150 gives
    // 0.875. RightToLeft and TopToBottom subtract the offset instead, so -100 gives 0.75. The 10
    // units across the slider have no effect.
    const Case cases[] = {
        {SliderDirection::LeftToRight, {-100, 0}, 0.25f},  {SliderDirection::LeftToRight, {150, 10}, 0.875f},
        {SliderDirection::RightToLeft, {-100, 0}, 0.75f},  {SliderDirection::BottomToTop, {0, 100}, 0.75f},
        {SliderDirection::TopToBottom, {0, 100}, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumNames(c.direction)[static_cast<int>(c.direction)]);
        // A fixture of its own gives each case a fresh engine and scene. TestBody is pure virtual
        // in GoogleTest and so needs a body here. GoogleTest does not call SetUp on an object made
        // this way, so the fixture has to be usable straight from its constructor.
        struct Fresh : SliderDragTest {
            void TestBody() override {}
        } t;
        Slider& slider = t.Build(c.direction);
        slider.SetValueWithoutNotify(0.5f);  // the handle sits at the centre: keep presses off it
        t.Start();
        t.MouseDown(kCentre + c.press);
        EXPECT_NEAR(slider.value(), c.value, 1e-5f);
    }
}

TEST_F(SliderDragTest, DraggingMovesTheValueFillAndHandle) {
    Slider& slider = Build();
    Lines heard;
    slider.AddListener([&](float v) { heard.push_back(Sink::Format(v)); });
    Start();

    MouseDown(kCentre + Vec2(-100, 0));
    MouseMove(kCentre + Vec2(0, 200));  // off the slider: measured along it all the same
    MouseMove(kCentre + Vec2(500, 0));  // past the end
    MouseUp(kCentre + Vec2(500, 0));
    MouseMove(kCentre + Vec2(-200, 0));  // no longer pressed
    // The three entries come from the press and the two moves: x offsets of -100, 0 and 500 give
    // 0.25, 0.5 and a clamped 1. The move after the release adds nothing.
    EXPECT_EQ(heard, (Lines{"0.25", "0.5", "1"}));

    slider.SetValue(0.25f);
    // The fill stretches from the start of its area up to the value, while both anchors of the
    // handle sit at the value, so the handle moves without changing size.
    EXPECT_EQ(fill->rect->anchorMin, Vec2(0, 0));
    EXPECT_EQ(fill->rect->anchorMax, Vec2(0.25f, 1));
    EXPECT_EQ(handle->rect->anchorMin, Vec2(0.25f, 0));
    EXPECT_EQ(handle->rect->anchorMax, Vec2(0.25f, 1));
    // The new anchors need a layout pass before the position on screen can be read. A value of
    // 0.25 lies 0.25 * 400 = 100 units left of the centre.
    Frame();
    EXPECT_NEAR(UiScreenCentre(engine, *handle)->x, kCentre.x - 100, 1e-3f);
}

TEST_F(SliderDragTest, GrabbingTheHandleKeepsItUnderThePointer) {
    Slider& slider = Build();
    slider.SetValueWithoutNotify(0.5f);
    Start();
    // The handle is 20 wide and centred, so 6 units to the right still hits it. The grab must not
    // move the value, and the offset of 6 is kept for the drag.
    MouseDown(kCentre + Vec2(6, 0));  // on the handle, right of its centre
    EXPECT_EQ(slider.value(), 0.5f);
    MouseMove(kCentre + Vec2(46, 0));
    // The pointer travelled 40 of 400 units, which adds 0.1. Without the kept offset the result
    // would be 0.5 + 46 / 400 = 0.615.
    EXPECT_NEAR(slider.value(), 0.6f, 1e-5f);
}

TEST_F(SliderDragTest, ALockedSliderIgnoresThePointer) {
    Slider& slider = Build();
    slider.interactable = false;
    Start();
    // On an unlocked slider this press would give 0.25.
    MouseDown(kCentre + Vec2(-100, 0));
    MouseMove(kCentre + Vec2(100, 0));
    EXPECT_EQ(slider.value(), 0);
}

TEST_F(SliderDragTest, AFilledFillImageShowsTheValueAsItsFillAmount) {
    Slider& slider = Build();
    Image* image = fill->GetComponent<Image>();
    // For a filled image the value goes into fillAmount and the anchors stay put. Moving both
    // would shorten the fill twice.
    image->type = ImageType::Filled;
    Start();
    slider.SetValue(0.3f);
    EXPECT_NEAR(image->fillAmount(), 0.3f, 1e-6f);
    EXPECT_EQ(fill->rect->anchorMax, Vec2(1, 1));
}

// ---- PointerEvents -------------------------------------------------------------------

TEST_F(ControlsTest, PointerEventsRunTheirActionLists) {
    GameObject& canvas = CanvasObject();
    PointerEvents& events = Panel(canvas, "Pad", Box({0, 0}, {200, 200})).AddComponent<PointerEvents>();
    Sink& sink = MakeSink();
    events.onPointerDown.actions.push_back(Call(sink, "Down"));
    events.onPointerUp.actions.push_back(Call(sink, "Up"));
    events.onPointerEnter.actions.push_back(Call(sink, "Enter"));
    events.onPointerExit.actions.push_back(Call(sink, "Exit"));
    events.onClick.actions.push_back(Call(sink, "Click"));
    Start();

    Tap(kCentre);
    MouseMove(kCentre + Vec2(0, 500));
    EXPECT_EQ(sink.calls, (Lines{"enter", "down", "up", "click", "exit"}));
}

TEST_F(ControlsTest, KeyEventsRunOnTheFrameTheirKeyGoesDownWhileActive) {
    GameObject& holder = scene().CreateObject("Keys");
    KeyEvents& keys = holder.AddComponent<KeyEvents>();
    keys.key = "Fire";
    Sink& sink = MakeSink();
    keys.onKeyDown.actions.push_back(Call(sink, "Click"));
    Start();
    // Queues one key event and runs the frame that consumes it, so each call stands for one key
    // press.
    auto press = [&](const char* name) {
        InputEvent e{};
        e.kind = InputEvent::Kind::Key;
        e.key = name;
        input.Queue(e);
        Frame();
    };
    press("Fire");
    // Idle frames in which the action would repeat if it followed a held key instead of the moment
    // it goes down.
    Frames(3);
    press("Cancel");
    EXPECT_EQ(sink.calls, (Lines{"click"})) << "once for its own key, and only on the frame it went down";
    holder.SetActive(false);
    press("Fire");
    EXPECT_EQ(sink.calls.size(), 1u) << "not while its object is inactive";
}

// ---- Registration --------------------------------------------------------------------

TEST(UiTypes, ValuesFromDataAreCheckedAndKeptInRange) {
    // This test has no fixture, so it must register the types itself before looking them up.
    engine::RegisterQueuedTypes();
    Image image;
    ReadField(image, "Image", "fillAmount", 3);
    EXPECT_EQ(image.fillAmount(), 1);

    Text text;
    ReadField(text, "Text", "alignment", "LowerRight");
    EXPECT_EQ(text.alignment, TextAnchor::LowerRight);
    PlainValues ctx;
    FieldError error;
    // Calls the reader directly, because ReadField would report this expected refusal as a
    // failure.
    EXPECT_FALSE(TypeRegistry::Global().Find("Text")->FindField("alignment")->read(text, "Sideways", ctx, error));
    EXPECT_NE(error.message.find("Sideways"), std::string::npos) << error.message;
    EXPECT_EQ(text.alignment, TextAnchor::LowerRight);  // kept
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(SliderDragTest, AReleaseMissedWhileSwitchedOffDoesNotJamTheSlider) {
    Slider& slider = Build();
    Start();
    GameObject& object = slider.gameObject();
    // The last argument tells touches apart: touch 2 starts the drag, and its release arrives
    // while the object is inactive.
    Queue(InputEvent::Kind::TouchDown, kCentre + Vec2(-100, 0), 2);
    Frame();
    object.SetActive(false);
    Queue(InputEvent::Kind::TouchUp, {}, 2);
    Frame();
    object.SetActive(true);
    // A different touch has to be able to take over. If the slider still waited for touch 2, the
    // value would stay at 0.25 instead of following touch 5 to 0.75 and then 0.5.
    Queue(InputEvent::Kind::TouchDown, kCentre + Vec2(100, 0), 5);
    Frame();
    EXPECT_NEAR(slider.value(), 0.75f, 1e-5f);
    Queue(InputEvent::Kind::TouchMove, kCentre + Vec2(0, 0), 5);
    Frame();
    EXPECT_NEAR(slider.value(), 0.5f, 1e-5f);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(ControlsTest, CanvasGroupsCombineUpTheChainUntilOneIgnoresItsParents) {
    GameObject& canvas = CanvasObject();
    GameObject& outer = Rect(canvas, "Outer", Stretch());
    CanvasGroup& outerGroup = outer.AddComponent<CanvasGroup>();
    outerGroup.alpha = 0.5f;
    outerGroup.interactable = false;
    GameObject& middle = Rect(outer, "Middle", Stretch());
    CanvasGroup& middleGroup = middle.AddComponent<CanvasGroup>();
    middleGroup.alpha = 0.5f;
    GameObject& leaf = Rect(middle, "Leaf", Stretch());
    Start();

    // Alphas multiply up the chain, 0.5 * 0.5 = 0.25, while a single group that is not
    // interactable locks everything below it.
    EXPECT_FLOAT_EQ(GroupAlpha(leaf), 0.25f);
    EXPECT_FALSE(GroupsAllowInteraction(leaf));
    EXPECT_TRUE(GroupsBlockRaycasts(leaf));
    middleGroup.ignoreParentGroups = true;
    // Both this case and the disabled one below give 0.5, but from different groups: here only the
    // middle group counts, there only the outer one. The interaction checks tell them apart, since
    // only the outer group forbids it.
    EXPECT_FLOAT_EQ(GroupAlpha(leaf), 0.5f);
    EXPECT_TRUE(GroupsAllowInteraction(leaf));
    middleGroup.ignoreParentGroups = false;
    middleGroup.enabled = false;  // a disabled group neither counts nor cuts the chain
    EXPECT_FLOAT_EQ(GroupAlpha(leaf), 0.5f);
    EXPECT_FALSE(GroupsAllowInteraction(leaf));
    // The canvas lies above both groups, and groups act downwards only.
    EXPECT_FLOAT_EQ(GroupAlpha(canvas), 1);
}

}  // namespace
}  // namespace engine
