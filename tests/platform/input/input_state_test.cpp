/*
 * Feeds queued input events to the Input module and checks what it reports after each engine
 * frame. Events take effect when the frame runs, so each test alternates between queueing a batch
 * and reading the state. The tests separate what lasts one frame, such as button edges, scroll and
 * named buttons, from what persists, such as held buttons, pointer position and tilt. The last one
 * checks that bad numbers are dropped one event at a time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"

namespace engine {
namespace {

using K = InputEvent::Kind;

class InputStateTest : public ::testing::Test {
protected:
    InputStateTest() {
        engine.log().Capture();
        input = &engine.AddModule(std::make_unique<Input>());
    }
    // All events of one call fall into the same frame, in the order given. A call without events
    // still runs a frame, which is how the tests see one-frame states expire.
    void Frame(std::initializer_list<InputEvent> events = {}) {
        for (const auto& e : events) input->Queue(e);
        engine.Frame(0.02f);
    }
    static InputEvent Mouse(K kind, Vec2 at = {0, 0}, int button = 0) {
        InputEvent e;
        e.kind = kind;
        e.button = button;
        e.position = at;
        return e;
    }
    static InputEvent Finger(K kind, int id, Vec2 at = {0, 0}) {
        InputEvent e;
        e.kind = kind;
        e.id = id;
        e.position = at;
        return e;
    }

    Engine engine;
    // The engine owns the module; this pointer is set in the constructor and stays usable for the
    // life of the fixture.
    Input* input = nullptr;
};

TEST_F(InputStateTest, ButtonsGoDownHoldAndComeUpFrameByFrame) {
    Frame({Mouse(K::MouseDown, {10, 20})});
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    EXPECT_TRUE(input->GetMouseButton(0));
    EXPECT_EQ(input->mousePosition(), Vec2(10, 20));
    Frame();
    EXPECT_FALSE(input->GetMouseButtonDown(0));
    EXPECT_TRUE(input->GetMouseButton(0));
    Frame({Mouse(K::MouseUp)});
    EXPECT_TRUE(input->GetMouseButtonUp(0));
    EXPECT_FALSE(input->GetMouseButton(0));
    Frame();
    EXPECT_FALSE(input->GetMouseButtonUp(0));
    // Down and up in one frame: both seen, not held.
    Frame({Mouse(K::MouseDown, {1, 1}, 1), Mouse(K::MouseUp, {1, 1}, 1)});
    EXPECT_TRUE(input->GetMouseButtonDown(1));
    EXPECT_TRUE(input->GetMouseButtonUp(1));
    EXPECT_FALSE(input->GetMouseButton(1));
    EXPECT_FALSE(input->GetMouseButtonDown(0));
    EXPECT_FALSE(input->GetMouseButton(7)) << "unknown buttons read as up";
}

TEST_F(InputStateTest, TouchesHavePhasesAndTouchZeroDrivesThePrimaryButton) {
    // The finger ids are 0 and 3 on purpose: GetTouch takes a position in the list, not an id, so
    // finger 3 is read below as GetTouch(1).
    Frame({Finger(K::TouchDown, 0, {100, 100}), Finger(K::TouchDown, 3, {500, 500})});
    ASSERT_EQ(input->touchCount(), 2);
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(input->GetMouseButtonDown(0));
    EXPECT_EQ(input->mousePosition(), Vec2(100, 100));
    Frame({Finger(K::TouchMove, 0, {130, 90})});
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Moved);
    // The change since the last frame: 130 - 100 = 30 and 90 - 100 = -10.
    EXPECT_EQ(input->GetTouch(0).deltaPosition, Vec2(30, -10));
    // Finger 3 sent no event this frame but is still down, so it stays in the list as Stationary.
    EXPECT_EQ(input->GetTouch(1).phase, TouchPhase::Stationary);
    EXPECT_EQ(input->mousePosition(), Vec2(130, 90));
    EXPECT_TRUE(input->GetMouseButton(0));
    Frame({Finger(K::TouchUp, 0)});
    EXPECT_EQ(input->GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(input->GetMouseButtonUp(0));
    Frame();
    ASSERT_EQ(input->touchCount(), 1) << "ended touches leave the next frame";
    // Once finger 0 has left, finger 3 moves up to index 0.
    EXPECT_EQ(input->GetTouch(0).fingerId, 3);
    // A mouse makes no touches.
    Frame({Finger(K::TouchUp, 3), Mouse(K::MouseDown, {5, 5})});
    // One more frame lets finger 3's ended touch leave, so a count of 0 shows that the mouse press
    // added none.
    Frame();
    EXPECT_EQ(input->touchCount(), 0);
}

TEST_F(InputStateTest, ScrollKeysAndTiltLastAsDocumented) {
    // Two scroll events in one frame add up: 2 + 1.5 = 3.5.
    Frame({{K::Scroll, 0, 0, {}, 2, {}}, {K::Scroll, 0, 0, {}, 1.5f, {}}, {K::Key, 0, 0, {}, 0, "Cancel"},
           {K::Tilt, 0, 0, {}, 0, {}, {0.5f, 0, -1}}});
    EXPECT_EQ(input->mouseScrollDelta(), 3.5f);
    EXPECT_TRUE(input->GetButtonDown("Cancel"));
    EXPECT_FALSE(input->GetButtonDown("Submit"));
    EXPECT_EQ(input->acceleration(), Vec3(0.5f, 0, -1));
    Frame();
    EXPECT_EQ(input->mouseScrollDelta(), 0);
    EXPECT_FALSE(input->GetButtonDown("Cancel"));
    EXPECT_EQ(input->acceleration(), Vec3(0.5f, 0, -1)) << "tilt holds until changed";
}

TEST_F(InputStateTest, NonFiniteEventsAreRefusedWithAnErrorAndTheFrameGoesOn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Gives the pointer a valid position first; the log is then cleared so that only the next
    // frame's errors are counted.
    Frame({Mouse(K::MouseDown, {10, 10})});
    engine.log().ClearCaptured();
    // Three of the four events hold a NaN or an infinity and give one error each. The valid move
    // comes last, so reaching (20, 30) shows that a refused event does not stop the rest of the
    // queue.
    Frame({Mouse(K::MouseMove, {nan, 3}), {K::Scroll, 0, 0, {}, inf, {}}, {K::Tilt, 0, 0, {}, 0, {}, {nan, 0, 0}},
           Mouse(K::MouseMove, {20, 30})});
    EXPECT_EQ(input->mousePosition(), Vec2(20, 30));
    EXPECT_EQ(input->mouseScrollDelta(), 0);
    EXPECT_TRUE(std::isfinite(input->acceleration().x));
    EXPECT_EQ(engine.log().Lines(LogLevel::Error).size(), 3u);
}

}  // namespace
}  // namespace engine
