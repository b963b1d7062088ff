/*
 * Lets a test build a scene in code, feed it pointer input and step it at a fixed frame time. The
 * fixture's constructor sets up the engine and keeps pointers to its modules; a test then passes
 * Start a builder that fills a scene, and the input helpers queue an event and run a frame so that
 * it takes effect. Element rectangles and pointer positions share one pixel space of 1920 by 1080.
 * The objects belong to their scene, so pointers to them, as in PlayerParts, must not be used once
 * another Start has replaced it.
 */
#pragma once

// Shared pieces for the adventure tests: a headless engine with input, UI routing,
// physics and settings, and builders for the player, its controls, the camera rig and
// the pots.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/media/animator.hpp"
#include "platform/media/mesh_renderer.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/physics/tap_router.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/settings/settings_module.hpp"
#include "platform/stack/module_stack.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/floating_joystick.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"
#include "adventure/fixed_button.hpp"
#include "adventure/fixed_touch_field.hpp"
#include "adventure/joystick_man.hpp"
#include "adventure/player_movement.hpp"
#include "adventure/third_person_camera.hpp"

namespace game::adventure_test {

using namespace engine;

inline InputEvent Event(InputEvent::Kind kind, Vec2 position = Vec2(0.0f), int id = 0) {
    // The empty braces give the members not set below a defined value instead of leaving them
    // indeterminate.
    InputEvent e{};
    e.kind = kind;
    e.position = position;
    e.id = id;
    return e;
}

// Scenes by name, empty, so that loads go through; records what was asked for.
class NamedScenes : public SceneSource {
public:
    explicit NamedScenes(std::vector<std::string> names) {
        // Copied before the vector is moved from on the next line; in the other order front()
        // would read an emptied vector. The list must hold at least one name.
        list_.first = names.front();
        list_.scenes = std::move(names);
    }
    const BuildList& buildList() const override { return list_; }
    // Succeeds for any name, listed or not, and leaves the error string untouched.
    std::unique_ptr<Scene> Build(Engine& engine, const std::string& name, std::string&) override {
        built.push_back(name);
        return std::make_unique<Scene>(engine, name);
    }
    // Names in the order they were requested, repeats included. Start creates its scene itself
    // without calling Build, so that scene adds no entry.
    std::vector<std::string> built;

private:
    BuildList list_;
};

// The player's parts: body, controls and the animator.
struct PlayerParts {
    GameObject* body = nullptr;
    PlayerMovement* movement = nullptr;
    RigidBody* rb = nullptr;
    Animator* anim = nullptr;
    // The stick and joy components sit on the same object, the touch area.
    FloatingJoystick* stick = nullptr;
    JoystickMan* joy = nullptr;
    FixedButton* jump = nullptr;
    FixedButton* up = nullptr;
    FixedButton* down = nullptr;
};

// GoogleTest constructs a new fixture for each test, so the engine, the scene and the record of
// built scenes are not carried from one test to the next.
class AdventureTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;  // one physics step per frame

    AdventureTest() {
        RegisterQueuedTypes();
        // Capturing starts before the modules are added, so that errors logged during their setup
        // also show up in Errors().
        engine.log().Capture();
        ModuleStackOptions stack;
        stack.screenWidth = 1920;
        stack.screenHeight = 1080;
        AddStandardModules(engine, stack);
        // These lookups have to follow AddStandardModules, which puts the modules in the engine.
        input = Input::Of(engine);
        world = PhysicsWorld::Of(engine);
        settings = Settings::Of(engine);
        auto source = std::make_unique<NamedScenes>(std::vector<std::string>{"Adventure", "SceneSelection"});
        // The plain pointer is taken before ownership moves to the engine; after the move, source
        // is null.
        scenes = source.get();
        engine.SetSceneSource(std::move(source));
    }
    // Shutdown runs while this class's own members are still alive. Members of a derived fixture
    // are already destroyed by then, so nothing that runs during shutdown may use them.
    ~AdventureTest() override { engine.Shutdown(); }

    template <class F>
    void Start(F&& build, const std::string& name = "Adventure") {
        auto scene = std::make_unique<Scene>(engine, name);
        // The builder finishes before the engine receives the scene, so references between objects
        // that it sets are in place from the first frame.
        build(*scene);
        engine.ReplaceScene(std::move(scene));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    // Adding 0.5 rounds to the nearest frame. 0.6 s at 0.02 s is 30 frames; if the float division
    // came out just under 30, a plain cast would give 29.
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }
    std::vector<std::string> Errors() { return engine.log().Lines(LogLevel::Error); }
    Scene& scene() { return engine.scene(); }

    static GameObject& Object(Scene& s, const std::string& name, Vec3 position = Vec3(0.0f),
                              Transform* parent = nullptr) {
        GameObject& o = s.CreateObject(name, parent);
        o.transform().SetPosition(position);
        return o;
    }
    static GameObject& Ground(Scene& s, float y = 0) {
        // The box is 1 unit high and centred half a unit below y, so its top face lies at y: for y
        // = 0 the centre is at -0.5 and the top at 0.
        GameObject& g = Object(s, "Ground", Vec3(0, y - 0.5f, 0));
        g.AddComponent<BoxCollider>().size = Vec3(400, 1, 400);
        return g;
    }
    static GameObject& MainCamera(Scene& s, Vec3 position = Vec3(0.0f), Transform* parent = nullptr) {
        GameObject& o = Object(s, "Main Camera", position, parent);
        o.SetTag("MainCamera");
        o.AddComponent<Camera>();
        return o;
    }
    // A UI element in the canvas at a screen rectangle (bottom-left origin, pixels).
    static GameObject& Element(Scene& s, GameObject& canvas, const std::string& name, Vec2 centre, Vec2 size) {
        GameObject& o = s.CreateObject(name, &canvas.transform());
        RectLayout r;
        // With both anchors on the bottom-left corner, the position is a plain pixel offset from
        // there and sizeDelta is the full size. A centre of (480, 540) with size (960, 1080)
        // covers x from 0 to 960 and y from 0 to 1080.
        r.anchorMin = r.anchorMax = Vec2(0, 0);
        r.anchoredPosition = centre;
        r.sizeDelta = size;
        o.rect = r;
        auto& img = o.AddComponent<Image>();
        // Pointer presses are meant to hit this image; the buttons, the stick and the touch field
        // get their input through it.
        img.raycastTarget = true;
        return o;
    }
    static GameObject& UiCanvas(Scene& s) {
        GameObject& c = s.CreateObject("Canvas");
        c.rect = RectLayout{};
        auto& canvas = c.AddComponent<Canvas>();
        // Keeps canvas units equal to screen pixels, so that a press at an element's centre
        // coordinates lands on it.
        canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
        return c;
    }

    // A capsule player standing on the ground at `at`, with its stick (left half of the
    // screen), jump, climb and descend buttons.
    PlayerParts MakePlayer(Scene& s, Vec3 at = Vec3(0, 1, 0)) {
        PlayerParts p;
        GameObject& canvas = UiCanvas(s);
        GameObject& area = Element(s, canvas, "Stick", Vec2(480, 540), Vec2(960, 1080));
        area.AddComponent<CanvasGroup>();
        p.stick = &area.AddComponent<FloatingJoystick>();
        p.joy = &area.AddComponent<JoystickMan>();
        GameObject& base = s.CreateObject("Base", &area.transform());
        base.rect = RectLayout{};
        // PushStick's factor of 100 is half this width; change the two together.
        base.rect->sizeDelta = Vec2(200, 200);
        GameObject& handle = s.CreateObject("Handle", &base.transform());
        handle.rect = RectLayout{};
        p.stick->background = base.ref();
        p.stick->handle = handle.ref();
        p.jump = &Element(s, canvas, "Jump", Vec2(1800, 100), Vec2(150, 150)).AddComponent<FixedButton>();
        p.up = &Element(s, canvas, "Up", Vec2(1800, 400), Vec2(150, 150)).AddComponent<FixedButton>();
        p.down = &Element(s, canvas, "Down", Vec2(1800, 250), Vec2(150, 150)).AddComponent<FixedButton>();

        p.body = &Object(s, "Player", at);
        p.body->SetTag("Player");
        p.body->AddComponent<CapsuleCollider>();
        p.rb = &p.body->AddComponent<RigidBody>();
        // Keeps the capsule upright; with free rotation, contacts could tip it over.
        p.rb->freezeRotationX = p.rb->freezeRotationY = p.rb->freezeRotationZ = true;
        p.anim = &p.body->AddComponent<Animator>();
        for (const char* name : {"Speed"}) p.anim->parameters.push_back({name, AnimatorParameterType::Float});
        for (const char* name : {"Jump", "Throw"}) p.anim->parameters.push_back({name, AnimatorParameterType::Int});
        p.anim->parameters.push_back({"Shoot", AnimatorParameterType::Trigger});
        // The component's references are filled in after it is added, so call MakePlayer inside
        // Start's builder, before the engine has the scene.
        p.movement = &p.body->AddComponent<PlayerMovement>();
        PlayerMovement& m = *p.movement;
        m.anim = p.anim->refAs<Animator>();
        m.JumpButton = p.jump->refAs<FixedButton>();
        m.UpBtn = p.up->refAs<FixedButton>();
        m.DownBtn = p.down->refAs<FixedButton>();
        m.LJoystick = p.stick->refAs<Joystick>();
        m.joy = p.joy->refAs<JoystickMan>();
        m.jumpRange = Vec3(0, 1, 0);
        m.jumpForce = 5;
        m.GarudGravity = 2;
        return p;
    }

    // Presses the stick area at its centre and drags the pointer by `deflection` base
    // half sizes (100 px).
    void PushStick(Vec2 deflection) {
        // The press and the move get a frame each, so that the stick registers where the pointer
        // went down before it is dragged. A deflection of (0.5, 0) moves the pointer from (300,
        // 500) to (350, 500). It stays down until ReleaseStick.
        input->Queue(Event(InputEvent::Kind::MouseDown, kStickCentre));
        Frames(1);
        input->Queue(Event(InputEvent::Kind::MouseMove, kStickCentre + deflection * 100.0f));
        Frames(1);
    }
    void ReleaseStick() {
        input->Queue(Event(InputEvent::Kind::MouseUp));
        Frames(1);
    }
    void Press(Vec2 at) {
        // The pointer is still down on return; Lift ends the press.
        input->Queue(Event(InputEvent::Kind::MouseDown, at));
        Frames(1);
    }
    void Lift() {
        // The event carries the default position (0, 0), not the place of the press. A test that
        // depends on where the pointer lifts has to queue its own event.
        input->Queue(Event(InputEvent::Kind::MouseUp));
        Frames(1);
    }

    // Has to lie inside the Stick element that MakePlayer creates, which covers x from 0 to 960.
    static constexpr Vec2 kStickCentre{300, 500};
    // Matches the centre of MakePlayer's Jump element; if that element moves, this has to follow.
    static constexpr Vec2 kJumpButton{1800, 100};

    Engine engine{1234};
    // This pointer and the three below are borrowed from the engine and set in the constructor;
    // the fixture never deletes them.
    Input* input = nullptr;
    PhysicsWorld* world = nullptr;
    SettingsStore* settings = nullptr;
    NamedScenes* scenes = nullptr;
};

}  // namespace game::adventure_test
