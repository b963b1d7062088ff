// Steady frames of the program's headless engine allocate nothing: a scene with a canvas
// (a panel, a label and a button) and 1,000 bodies (resting boxes, pinned kinematic
// capsules with a per-step component, and a few with contact hooks touching the ground),
// with the mouse moving over the canvas and pressing on empty space.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/all_types.hpp"
#include "app/command_line.hpp"
#include "app/headless_runner.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/media/mesh_renderer.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"

#include "support/counting_new.hpp"

namespace {

using namespace engine;

// Measures heap allocations made by whole engine frames after a busy scene has settled, and
// expects none. SetUp builds the scene and gives the Input module a scripted mouse, CountFrames
// runs frames inside the allocation counter, and the test calls it once to warm up and once to
// measure. The components and the mouse here keep plain counters, so that their callbacks run
// without adding allocations of their own.
constexpr float kFrame = 1.0f / 60;

class Steps : public Component {
public:
    void OnPhysicsStep() override { ++steps; }
    long steps = 0;
};

// Reads the contact count from the collision it is given, so the contact hook does some work with
// its argument. It sits on ten of the boxes.
class Touches : public Component {
public:
    void OnCollisionStay(const Collision& c) override { contacts += c.contactCount(); }
    long contacts = 0;
};

// The mouse sweeps over the canvas and clicks on the panel every tenth frame.
class SweepingMouse : public InputSource {
public:
    // Counts its own calls, starting at 1, and derives the events from that count, so each run
    // sees the same input. The pointer's x goes through 400 to 590 in steps of 10 and wraps every
    // 20 calls: call 19 gives 590, call 20 gives 400.
    void Poll(Engine&, std::vector<InputEvent>& events) override {
        ++frame_;
        auto event = [](InputEvent::Kind kind) {
            InputEvent e;
            e.kind = kind;
            return e;
        };
        InputEvent move = event(InputEvent::Kind::MouseMove);
        move.position = Vec2(400.0f + static_cast<float>(frame_ % 20) * 10, 900);
        events.push_back(move);
        // The button goes down on calls 3, 13, 23 and up on calls 5, 15, 25, so each press is held
        // across a poll without a button event.
        if (frame_ % 10 == 3) events.push_back(event(InputEvent::Kind::MouseDown));
        if (frame_ % 10 == 5) events.push_back(event(InputEvent::Kind::MouseUp));
    }

private:
    int frame_ = 0;
};

class FrameAllocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::RegisterAllTypes();
        app::Options options;
        options.mode = app::Options::Mode::Headless;
        engine = std::make_unique<Engine>(0);
        engine->log().Capture();
        app::AddHeadlessModules(*engine, options);
        auto s = std::make_unique<Scene>(*engine, "Field");
        GameObject& camera = s->CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<Camera>();
        camera.transform().SetPosition(Vec3(0, 20, -40));
        GameObject& canvas = s->CreateObject("Canvas");
        canvas.rect.emplace();
        canvas.AddComponent<Canvas>();
        GameObject& panel = s->CreateObject("Panel", &canvas.transform());
        // The rect has to exist before sizeDelta is written through it on the next line.
        panel.rect.emplace();
        panel.rect->sizeDelta = Vec2(600, 300);
        panel.AddComponent<Image>();
        GameObject& label = s->CreateObject("Label", &panel.transform());
        label.rect.emplace();
        label.rect->sizeDelta = Vec2(500, 100);
        label.AddComponent<Text>().text = "Score 0";
        GameObject& button = s->CreateObject("Button", &panel.transform());
        button.rect.emplace();
        button.rect->sizeDelta = Vec2(200, 80);
        button.AddComponent<Image>();
        button.AddComponent<Button>();
        GameObject& ground = s->CreateObject("Ground");
        // The ground is 1 high and centred at -0.5, which puts its top face at y = 0, under the
        // boxes centred at 0.5.
        ground.transform().SetPosition(Vec3(0, -0.5f, 0));
        ground.AddComponent<BoxCollider>().size = Vec3(300, 1, 300);
        for (int i = 0; i < 1000; ++i) {
            GameObject& o = s->CreateObject("Body " + std::to_string(i));
            o.AddComponent<MeshRenderer>();
            if (i % 2) {
                // Bodies stand on a grid of 40 columns, 2 units apart; i / 40 is an integer
                // division giving the row. Body 41 is in column 1, row 1, so x = -38 and z = 2.
                o.transform().SetPosition(Vec3(2.0f * static_cast<float>(i % 40) - 40, 0.5f, 2.0f * static_cast<float>(i / 40)));
                o.AddComponent<BoxCollider>();
                o.AddComponent<RigidBody>();
                if (i % 100 == 1) o.AddComponent<Touches>();
            } else {
                o.transform().SetPosition(Vec3(2.0f * static_cast<float>(i % 40) - 40, 3, 2.0f * static_cast<float>(i / 40)));
                o.AddComponent<CapsuleCollider>();
                auto& rb = o.AddComponent<RigidBody>();
                // Kinematic and without gravity, the capsules stay at y = 3 above the boxes' layer
                // instead of falling among them.
                rb.isKinematic = true;
                rb.useGravity = false;
                o.AddComponent<Steps>();
            }
        }
        engine->ReplaceScene(std::move(s));
        Input::Of(*engine)->SetSource(&mouse);
    }
    void TearDown() override { engine->Shutdown(); }

    long CountFrames(int frames) {
        return sprout_test::AllocationCounter::Measure([&] {
            for (int i = 0; i < frames; ++i) engine->Frame(kFrame);
        });
    }

    // Input is given a pointer to this mouse, so it is declared before the engine: members are
    // destroyed in reverse order, and the mouse goes last.
    SweepingMouse mouse;
    std::unique_ptr<Engine> engine;
};

TEST_F(FrameAllocationTest, ACanvasAndAThousandBodiesAllocateNothingOnceSettled) {
    // These 240 frames are 4 seconds of game time, and their allocations are deliberately ignored.
    // The 120 measured next cover 12 clicks and 6 full sweeps of the mouse.
    CountFrames(240);  // the boxes come to rest; every list and cache has its size
    EXPECT_EQ(CountFrames(120), 0);
    // Guards the result above by showing that the scene had really settled. The search runs after
    // the measurement, so whatever it allocates is not counted.
    int asleep = 0;
    for (RigidBody* rb : engine->scene().FindAll<RigidBody>()) asleep += rb->IsSleeping() ? 1 : 0;
    EXPECT_GT(asleep, 400) << "the boxes rest";
}

}  // namespace
