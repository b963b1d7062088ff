/*
 * Sets up the ground that explorer tests stand on: the constructor registers types, adds the
 * engine modules and looks up the services, and the destructor shuts the engine down. A test
 * passes Start a function that fills a new scene through the static builders, then steps time with
 * Frames. The builders return structs of raw pointers into that scene, which the test keeps for
 * driving and checking parts directly. MakeBody leaves the movement tuning alone; Enable copies it
 * from an FPSControls and sets the movement flags. The pointers are borrowed, so they are good
 * only as long as the scene that made them.
 */
#pragma once

// A headless engine with physics, input, a screen, the UI service and an in-memory
// settings store, and builders for the first-person body, its floor and its sticks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "explorer/first_person_look.hpp"
#include "explorer/first_person_movement.hpp"
#include "explorer/fps_controls.hpp"
#include "explorer/ground_check.hpp"
#include "explorer/in_game_settings.hpp"
#include "explorer/joystick_movement.hpp"
#include "explorer/jump.hpp"
#include "explorer/third_person_character.hpp"
#include "explorer/zoom.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/input/input.hpp"
#include "platform/media/animator.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scenefile/action_list.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/scenefile/type_registry.hpp"
#include "platform/settings/settings_module.hpp"
#include "platform/stack/module_stack.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/fixed_joystick.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"

namespace game::testing {

using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;

// The body's parts as the scene builder made them.
struct Body {
    // Null until MakeBody fills it in; the scene owns everything pointed to here.
    GameObject* object = nullptr;
    FirstPersonMovement* walker = nullptr;
    Jump* jump = nullptr;
    engine::RigidBody* rigidbody = nullptr;
    GameObject* view = nullptr;
    FirstPersonLook* look = nullptr;
    Zoom* zoom = nullptr;
    engine::Camera* camera = nullptr;
    // A bare child of the body: MakeBody gives it no component.
    GameObject* holder = nullptr;
    GroundCheck* ground = nullptr;
    // Stays null when MakeBody is called with withSound false.
    engine::AudioSource* sound = nullptr;
};

// The animated figure from MakeModel. It is an object of its own, not a child of the body, and by
// default stands three units to the side along x.
struct Model {
    GameObject* object = nullptr;
    ThirdPersonCharacter* character = nullptr;
    engine::Animator* animator = nullptr;
};

// One on-screen stick from MakeStick. The three components sit together on the one object, and the
// pointers are borrowed from the scene.
struct Stick {
    GameObject* object = nullptr;
    engine::FixedJoystick* joystick = nullptr;
    engine::CanvasGroup* group = nullptr;
    JoystickMovement* bridge = nullptr;
};

// Calls go in the order Start, then Enable if the body should move, then Frames. The builders are
// static and take the scene, because they run before that scene becomes the engine's current one.
class ExplorerTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;  // one physics step per frame

    ExplorerTest() : ExplorerTest(true) {}
    // Without the UI service when withUi is false (sticks are then held from code).
    explicit ExplorerTest(bool withUi) {
        // Bind looks component types up in the global registry, so they are registered before a
        // test can build anything.
        engine::RegisterQueuedTypes();
        // Capturing starts before the modules are added; Errors() reads its lines from this log.
        engine.log().Capture();
        engine::ModuleStackOptions stack;
        stack.ui = withUi;
        engine::AddStandardModules(engine, stack);
        // The three lookups need the modules in place, so they follow AddStandardModules.
        input = engine::Input::Of(engine);
        world = engine::PhysicsWorld::Of(engine);
        settings = engine::Settings::Of(engine);
    }
    // Members of a derived fixture are already destroyed when this body runs, while the engine and
    // the members here are still alive.
    ~ExplorerTest() override { engine.Shutdown(); }

    // Builds a scene with `build` and makes it the current one (creation steps included).
    template <class F>
    void Start(F&& build) {
        // The scene is filled first and handed over afterwards. Only the unique_ptr moves, not the
        // scene, so pointers saved inside `build` stay valid after the hand-over. A further Start
        // brings in a new scene, and its parts must be fetched again.
        auto scene = std::make_unique<Scene>(engine, "Viz");
        build(*scene);
        engine.ReplaceScene(std::move(scene));
    }
    void Frames(int n) {
        // Each pass advances 0.02 s, so Frames(30) plays 0.6 s of game time. Zero or a negative
        // count runs nothing.
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    std::vector<std::string> Errors() { return engine.log().Lines(engine::LogLevel::Error); }

    // A static floor whose top is at y = top.
    static GameObject& Floor(Scene& s, float top = 0, int layer = 0) {
        GameObject& o = s.CreateObject("Floor");
        // The box is 1 high and centred on the object, so the centre goes half a unit below the
        // wanted top: top = 0 gives y = -0.5 and a box from -1 to 0. It reaches 20 units from the
        // origin along x and z, and a body walking further drops off.
        o.transform().SetPosition(Vec3(0.0f, top - 0.5f, 0.0f));
        o.AddComponent<engine::BoxCollider>().size = Vec3(40.0f, 1.0f, 40.0f);
        o.SetLayer(layer);
        return o;
    }

    // Holds the tuning in one component. A body made by MakeBody does not get these values by
    // being built in the same scene; Enable copies them over.
    static FPSControls& Controls(Scene& s, float moveSpeed = 2, float jumpStrength = 3, float lookSensitivity = 1,
                                 float lookSmoothing = 5) {
        FPSControls& c = s.CreateObject("Controls").AddComponent<FPSControls>();
        c.moveSpeed = moveSpeed;
        c.jumpStrength = jumpStrength;
        c.lookSensitivity = lookSensitivity;
        c.lookSmoothing = lookSmoothing;
        return c;
    }

    // The first-person body with its feet at `at`: a capsule that does not tip over, the
    // view object (camera, look, zoom), the character holder and the ground check.
    static Body MakeBody(Scene& s, Vec3 at = Vec3(0.0f), bool withSound = true) {
        Body b;
        b.object = &s.CreateObject("Player");
        b.object->SetTag("Player");
        b.object->transform().SetPosition(at);
        auto& capsule = b.object->AddComponent<engine::CapsuleCollider>();
        // Raising the centre by one unit puts the object's origin at the feet, so `at` can be a
        // point on the floor.
        capsule.center = Vec3(0.0f, 1.0f, 0.0f);
        b.rigidbody = &b.object->AddComponent<engine::RigidBody>();
        // Physics may push the body but not rotate it, about y as well, so a turn has to come from
        // code.
        b.rigidbody->freezeRotationX = b.rigidbody->freezeRotationY = b.rigidbody->freezeRotationZ = true;
        b.walker = &b.object->AddComponent<FirstPersonMovement>();
        b.jump = &b.object->AddComponent<Jump>();
        if (withSound) {
            b.sound = &b.object->AddComponent<engine::AudioSource>();
            b.sound->playOnAwake = false;
        }
        // Created before the other children, which makes it child 0 of the body. The clone tests
        // find the view by that index.
        b.view = &s.CreateObject("View", &b.object->transform());
        b.view->transform().SetLocalPosition(Vec3(0.0f, 1.6f, 0.0f));
        b.view->SetTag("MainCamera");
        b.camera = &b.view->AddComponent<engine::Camera>();
        b.look = &b.view->AddComponent<FirstPersonLook>();
        // Held as an object reference, which a clone can remap to its own body.
        b.look->character = b.object->ref();
        b.zoom = &b.view->AddComponent<Zoom>();
        b.holder = &s.CreateObject("Holder", &b.object->transform());
        // The jump makes the check available and hands it back. It must already be on the body,
        // and running this last keeps the view as the first child.
        b.ground = &b.jump->SetUpGroundCheck();
        return b;
    }

    // `walk` and `jump` set only the names the character asks for; the animator's own parameters
    // are fixed as "Walk" and "Jump". Passing walk = "Run" therefore gives a character whose walk
    // parameter the animator does not have.
    static Model MakeModel(Scene& s, Vec3 at = Vec3(3.0f, 0.0f, 0.0f), std::string walk = "Walk",
                           std::string jump = "Jump") {
        Model m;
        m.object = &s.CreateObject("Model");
        m.object->transform().SetPosition(at);
        m.animator = &m.object->AddComponent<engine::Animator>();
        engine::AnimatorParameter walking;
        walking.name = "Walk";
        walking.type = engine::AnimatorParameterType::Bool;
        engine::AnimatorParameter jumping;
        jumping.name = "Jump";
        jumping.type = engine::AnimatorParameterType::Trigger;
        // Walking is a state that is held, so it is a Bool; a jump is a single event, so it is a
        // Trigger.
        m.animator->parameters = {walking, jumping};
        m.character = &m.object->AddComponent<ThirdPersonCharacter>();
        m.character->animator = m.animator->refAs<engine::Animator>();
        m.character->walkParam = std::move(walk);
        m.character->jumpParam = std::move(jump);
        return m;
    }

    static GameObject& Canvas(Scene& s) {
        GameObject& o = s.CreateObject("Canvas");
        o.AddComponent<engine::Canvas>();
        return o;
    }
    static engine::RectLayout Box(Vec2 centre, Vec2 size) {
        engine::RectLayout l;
        // With both anchors and the pivot in the middle, the position is an offset from the
        // parent's centre and sizeDelta is the full size. Centre (-300, -600) with size 300 x 300
        // covers x from -450 to -150 and y from -750 to -450.
        l.anchorMin = l.anchorMax = l.pivot = Vec2(0.5f, 0.5f);
        l.anchoredPosition = centre;
        l.sizeDelta = size;
        return l;
    }
    // A 300 x 300 stick centred `centre` canvas units from the screen centre.
    static Stick MakeStick(Scene& s, GameObject& canvas, std::string name, JoystickMovement::JoystickType type,
                           Vec2 centre) {
        Stick k;
        k.object = &s.CreateObject(std::move(name), &canvas.transform());
        k.object->rect = Box(centre, Vec2(300.0f, 300.0f));
        k.object->AddComponent<engine::Image>();
        k.joystick = &k.object->AddComponent<engine::FixedJoystick>();
        k.group = &k.object->AddComponent<engine::CanvasGroup>();
        k.bridge = &k.object->AddComponent<JoystickMovement>();
        // Set while the scene is still being built, so the side is known before the stick's first
        // frame.
        k.bridge->joystickType = type;
        return k;
    }

    // What the visualisation manager does when it switches the body on.
    static void Enable(const Body& b, const FPSControls& c, bool on = true) {
        // The values are copied at the time of the call, even when `on` is false; later edits to
        // the controls need another Enable. lookSensitivity is not passed on here.
        b.walker->speed = c.moveSpeed;
        b.jump->jumpStrength = c.jumpStrength;
        b.look->smoothing = c.lookSmoothing;
        // One chained assignment keeps walking, looking and jumping switched together.
        b.walker->canMove = b.look->canMove = b.jump->canMove = on;
    }

    // Binds an operation of `target`'s component of type T to an action list.
    template <class T>
    static void Bind(engine::ActionList& list, GameObject& target, const std::string& operation) {
        engine::Action a;
        a.target = target.ref();
        // T must be registered, since the next line reads through this pointer to find the
        // operation.
        a.component = engine::TypeRegistry::Global().Of<T>();
        a.operation = a.component->FindOperation(operation);
        // A failed ASSERT returns from Bind alone, not from the calling test; the list is then
        // left without the action.
        ASSERT_NE(a.operation, nullptr) << operation;
        list.actions.push_back(std::move(a));
    }

    // Owns the modules and the current scene. The pointers below are lookups into it, set once in
    // the constructor.
    engine::Engine engine;
    engine::Input* input = nullptr;
    engine::PhysicsWorld* world = nullptr;
    engine::SettingsStore* settings = nullptr;
};

// Compares axis by axis, so a failure names the component that is off and one bad axis does not
// hide the others. The tolerance applies to each axis, not to the distance between the points.
inline void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace game::testing
