/*
 * Runs whole visualisation scenes frame by frame for the tests. VizTest's constructor prepares the
 * engine and its modules; Start then passes an empty Scene to the test's own function, which fills
 * it through MakeViz, MakeGame, MakeBody and the other builders, and hands it to the engine
 * afterwards. The builders wire the component references together and return structs of plain
 * pointers into the scene, which own nothing. Queued input and newly started scenes take effect
 * when Frames next steps the engine. ProbeGame stands in for a real game and logs the calls it
 * gets.
 */
#pragma once

// A headless engine with the services a visualisation scene uses (screen, device,
// input, UI, physics with taps, settings, analytics), and builders for the scene's
// manager object, its canvases, its model and its games.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "explorer/first_person_look.hpp"
#include "explorer/first_person_movement.hpp"
#include "explorer/fps_controls.hpp"
#include "explorer/joystick_movement.hpp"
#include "explorer/jump.hpp"
#include "platform/analytics/analytics.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/screen.hpp"
#include "platform/device/device_services.hpp"
#include "platform/input/input.hpp"
#include "platform/media/animator.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/tap_router.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/settings/settings_module.hpp"
#include "platform/stack/module_stack.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/fixed_joystick.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/ui_system.hpp"
#include "shell/screen_manager.hpp"
#include "viz/canvas_manager.hpp"
#include "viz/game.hpp"
#include "viz/key.hpp"
#include "viz/level.hpp"
#include "viz/viz.hpp"
#include "viz/viz_manager.hpp"

namespace game::testing {

using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;

inline engine::InputEvent MakeEvent(engine::InputEvent::Kind kind) {
    // Value-initialised, so a caller sets just the fields its event needs; TapAt, for one, leaves
    // button at its default.
    engine::InputEvent e{};
    e.kind = kind;
    return e;
}

// Builds an empty scene for each listed name and records what was built.
class EmptyScenes : public engine::SceneSource {
public:
    explicit EmptyScenes(std::vector<std::string> names) { list_.scenes = std::move(names); }
    const engine::BuildList& buildList() const override { return list_; }
    // Accepts whatever name it is given and cannot report an error, so the unnamed string stays
    // untouched. The names in built keep the order of the requests, repeats included.
    std::unique_ptr<Scene> Build(engine::Engine& e, const std::string& name, std::string&) override {
        built.push_back(name);
        return std::make_unique<Scene>(e, name);
    }
    std::vector<std::string> built;

private:
    engine::BuildList list_;
};

// A plain game for testing the model: writes each slot it passes through, and opens up
// the count.
class ProbeGame : public Game {
public:
    using Game::Play;
    // Slot names in order of entry. An override writes its name before it calls Game, so a slot
    // that Game enters from within another comes after the outer one.
    std::vector<std::string> calls;

    int count() const { return collected(); }
    // Goes through SetCollected and not past it, so reaching the level's goal this way has the
    // same effect as collecting the last object, the win included.
    void SetCount(int v) { SetCollected(v); }
    // Win is protected; the call is virtual, so it is logged like a win from the game itself.
    void RunWin() { Win(); }

protected:
    void Prepare() override {
        calls.push_back("Prepare");
        Game::Prepare();
    }
    // This override would hide other Play overloads of the base, which is why the class names
    // Game::Play in a using line.
    void Play() override {
        calls.push_back("Play");
        Game::Play();
    }
    void Win() override {
        calls.push_back("Win");
        Game::Win();
    }

public:
    void Reset() override {
        calls.push_back("Reset");
        Game::Reset();
    }
};

// What the scene builder made for the manager object and the canvases.
struct VizParts {
    GameObject* manager = nullptr;
    ScreenManager* screen = nullptr;
    VizManager* vizManager = nullptr;
    CanvasManager* canvas = nullptr;
    GameObject* model = nullptr;
    Viz* viz = nullptr;
    engine::AudioSource* narration = nullptr;
    engine::AudioSource* idle = nullptr;
    GameObject* winObject = nullptr;
    GameObject* loading = nullptr;
    GameObject* placing = nullptr;
    GameObject* vizCanvas = nullptr;
    GameObject* replay = nullptr;
    GameObject* show = nullptr;
    GameObject* gameSelect = nullptr;
    GameObject* levelSelect = nullptr;
    GameObject* gamesContainer = nullptr;
    GameObject* levelsContainer = nullptr;
    engine::Text* objective = nullptr;
    GameObject* icon = nullptr;
};

// levels and objects share their index: objects[i] holds the objects of levels[i]. That is the
// order of attachment, not of level number.
struct GameParts {
    GameObject* object = nullptr;
    Game* game = nullptr;
    GameObject* gameCanvas = nullptr;
    GameObject* winCanvas = nullptr;
    engine::AudioSource* winSound = nullptr;
    engine::Text* winText = nullptr;
    engine::Text* levelText = nullptr;
    std::vector<Level*> levels;                      // in the order attached
    std::vector<std::vector<GameObject*>> objects;   // per attached level
};

struct BodyParts {
    GameObject* object = nullptr;
    FirstPersonMovement* walker = nullptr;
    Jump* jump = nullptr;
    engine::RigidBody* rigidbody = nullptr;
    GameObject* view = nullptr;
    FirstPersonLook* look = nullptr;
};

// A fresh engine for each test. The leading :: is needed because testing alone means game::testing
// in this namespace.
class VizTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;  // one physics step per frame

    VizTest() {
        // The component types go in first, and the log is captured before the modules are added,
        // so that what they log is kept for Logged and Errors as well.
        engine::RegisterQueuedTypes();
        engine.log().Capture();
        engine::AddStandardModules(engine);
        // These lookups find modules that AddStandardModules has just added, so they must come
        // after it. The pointers are borrowed from the engine.
        input = engine::Input::Of(engine);
        world = engine::PhysicsWorld::Of(engine);
        settings = engine::Settings::Of(engine);
        analytics = engine::Analytics::Of(engine);
        auto source = std::make_unique<EmptyScenes>(std::vector<std::string>{"HomeScreen", "Viz3", "VizGarden"});
        // Taken before the move, which leaves source empty; the engine owns the scene source from
        // then on.
        scenes = source.get();
        engine.SetSceneSource(std::move(source));
    }
    ~VizTest() override { engine.Shutdown(); }

    // build fills the scene before the engine sees it, so components come up with their fields and
    // references set. No frame is run here: what happens on start is seen after the caller's first
    // Frames call.
    template <class F>
    void Start(const std::string& name, F&& build) {
        auto scene = std::make_unique<Scene>(engine, name);
        build(*scene);
        engine.ReplaceScene(std::move(scene));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(kFrame);
    }
    bool Logged(const std::string& line) {
        for (const auto& l : engine.log().Lines())
            if (l == line) return true;
        return false;
    }
    std::vector<std::string> Errors() { return engine.log().Lines(engine::LogLevel::Error); }

    static GameObject& Child(Scene& s, GameObject& parent, std::string name, bool active = true) {
        GameObject& o = s.CreateObject(std::move(name), &parent.transform());
        o.SetActive(active);
        return o;
    }

    // The manager object (ScreenManager, VizManager, CanvasManager), the canvases and
    // panels of the main canvas, the icon template and the model with its two sounds.
    static VizParts MakeViz(Scene& s, bool ar = false, float distance = 300) {
        VizParts p;
        p.manager = &s.CreateObject("Manager");
        p.screen = &p.manager->AddComponent<ScreenManager>();
        p.screen->portrait = false;
        p.vizManager = &p.manager->AddComponent<VizManager>();
        p.vizManager->ar = ar;
        p.canvas = &p.manager->AddComponent<CanvasManager>();

        p.model = &s.CreateObject("Model");
        p.viz = &p.model->AddComponent<Viz>();
        p.viz->scale = 1;
        p.narration = &p.model->AddComponent<engine::AudioSource>();
        // Off for both sounds, so playCount counts nothing but calls to Play made by the test and
        // the code under test.
        p.narration->playOnAwake = false;
        p.idle = &p.model->AddComponent<engine::AudioSource>();
        p.idle->playOnAwake = false;
        // A looping sound does not end by itself, so when idle is no longer playing, something has
        // stopped it.
        p.idle->loop = true;
        // Both sources sit on the model, so a lookup by type could not tell them apart; the
        // references name the exact component.
        p.viz->vizAudio = p.narration->refAs<engine::AudioSource>();
        p.viz->idleAudio = p.idle->refAs<engine::AudioSource>();
        p.winObject = &s.CreateObject("Win object");
        p.viz->winObject = p.winObject->ref();

        GameObject& ui = s.CreateObject("UI");
        p.loading = &Child(s, ui, "Loading");
        p.placing = &Child(s, ui, "Placing");
        // The panels hang under the viz canvas, so hiding it takes them out of view while their
        // own activeSelf stays as it was.
        p.vizCanvas = &Child(s, ui, "Viz canvas");
        p.replay = &Child(s, *p.vizCanvas, "Replay");
        p.show = &Child(s, *p.vizCanvas, "Show");
        p.gameSelect = &Child(s, *p.vizCanvas, "Game select");
        p.gamesContainer = &Child(s, *p.gameSelect, "Games");
        p.levelSelect = &Child(s, *p.vizCanvas, "Level select");
        p.levelsContainer = &Child(s, *p.levelSelect, "Levels");
        p.objective = &Child(s, *p.vizCanvas, "Objective").AddComponent<engine::Text>();

        // The icon has to offer what the helpers below read: an Image for IconPicture, a Button
        // for Click and, as its first child, the Text for IconLabel.
        p.icon = &s.CreateTemplateObject("Icon");
        p.icon->AddComponent<engine::Image>();
        p.icon->AddComponent<engine::Button>();
        GameObject& label = s.CreateTemplateObject("Label");
        label.transform().SetParent(&p.icon->transform(), false);
        label.AddComponent<engine::Text>();
        s.AddTemplate("Icon", *p.icon);

        CanvasManager& c = *p.canvas;
        c.loadingCanvas = p.loading->ref();
        c.placingCanvas = p.placing->ref();
        c.vizCanvas = p.vizCanvas->ref();
        c.replayButton = p.replay->ref();
        c.vizShow = p.show->ref();
        c.gameSelect = p.gameSelect->ref();
        c.levelSelect = p.levelSelect->ref();
        c.gamesContainer = p.gamesContainer->ref();
        c.levelsContainer = p.levelsContainer->ref();
        c.icon = p.icon->ref();
        c.objectiveText = p.objective->refAs<engine::Text>();
        c.defaultObjective = "Explore the model";
        c.distance = distance;
        return p;
    }

    // A game of type T named `name` with one Level per entry of `levels` (its number and
    // its count of objects), attached in that order. The win canvas has five children,
    // the second holding the proceed line, and a win sound.
    template <class T = ProbeGame>
    static GameParts MakeGame(Scene& s, const VizParts& v, const std::string& name, int number,
                              std::vector<std::pair<int, int>> levels) {
        GameParts g;
        g.object = &s.CreateObject(name);
        // T must derive from Game. Callers that use the default may cast g.game back to ProbeGame.
        T& game = g.object->AddComponent<T>();
        g.game = &game;
        game.gameName = name;
        game.number = number;
        GameObject& picture = s.CreateObject(name + " picture");
        // The path follows from the name, images/A.png for game A, so a test can tell by
        // IconPicture which game an icon stands for.
        auto& image = picture.AddComponent<engine::Image>();
        image.sprite.path = "images/" + name + ".png";
        game.gameIcon = image.refAs<engine::Image>();
        g.gameCanvas = &s.CreateObject(name + " canvas");
        g.levelText = &Child(s, *g.gameCanvas, "Level text").AddComponent<engine::Text>();
        g.winCanvas = &s.CreateObject(name + " win");
        g.winSound = &g.winCanvas->AddComponent<engine::AudioSource>();
        g.winSound->playOnAwake = false;
        for (int i = 0; i < 5; ++i) {
            GameObject& c = Child(s, *g.winCanvas, "Win child " + std::to_string(i));
            if (i == 1) g.winText = &c.AddComponent<engine::Text>();
        }
        game.gameCanvas = g.gameCanvas->ref();
        game.winCanvas = g.winCanvas->ref();
        game.winText = g.winText->refAs<engine::Text>();
        game.levelText = g.levelText->refAs<engine::Text>();
        // A default VizParts has no canvas; the game's reference then stays unset.
        if (v.vizCanvas) game.vizCanvas = v.vizCanvas->ref();
        // Levels are attached as listed and not sorted: {{3, 1}, {1, 2}} gives levels[0] number 3
        // with one object and levels[1] number 1 with two. A count of 0 leaves a level without
        // objects.
        for (auto [levelNumber, count] : levels) {
            Level& l = g.object->AddComponent<Level>();
            l.number = levelNumber;
            l.objective = name + " objective " + std::to_string(levelNumber);
            std::vector<GameObject*> objs;
            for (int k = 0; k < count; ++k) {
                GameObject& o = s.CreateObject(name + " L" + std::to_string(levelNumber) + " #" + std::to_string(k));
                l.objects.push_back(o.ref());
                objs.push_back(&o);
            }
            g.levels.push_back(&l);
            g.objects.push_back(std::move(objs));
        }
        return g;
    }

    // The first-person body the manager drives: body (walker, jump, rigid body), view
    // object (look), holder; the scene's tuning values; two sticks under the manager.
    static BodyParts MakeBody(Scene& s, VizParts& v, Vec3 at = Vec3(0.0f), bool sticks = true) {
        BodyParts b;
        b.object = &s.CreateObject("Player");
        b.object->SetTag("Player");
        b.object->transform().SetPosition(at);
        b.object->AddComponent<engine::CapsuleCollider>().center = Vec3(0, 1, 0);
        b.rigidbody = &b.object->AddComponent<engine::RigidBody>();
        // Kinematic and without gravity, so the body stays at its place until a script moves it or
        // a test changes these flags.
        b.rigidbody->isKinematic = true;
        b.rigidbody->useGravity = false;
        b.rigidbody->freezeRotationX = b.rigidbody->freezeRotationY = b.rigidbody->freezeRotationZ = true;
        b.walker = &b.object->AddComponent<FirstPersonMovement>();
        b.jump = &b.object->AddComponent<Jump>();
        b.view = &s.CreateObject("View", &b.object->transform());
        b.view->transform().SetLocalPosition(Vec3(0, 1.6f, 0));
        b.look = &b.view->AddComponent<FirstPersonLook>();
        // The look component sits on the view, so it needs this reference to reach the body.
        b.look->character = b.object->ref();
        s.CreateObject("Holder", &b.object->transform());
        b.jump->SetUpGroundCheck();
        // Connects the body to the manager made by MakeViz, which therefore has to be called
        // first.
        v.vizManager->controller = b.object->ref();
        if (sticks) {
            GameObject& canvas = s.CreateObject("Sticks", &v.manager->transform());
            for (auto type : {JoystickMovement::JoystickType::Left, JoystickMovement::JoystickType::Right}) {
                GameObject& stick = s.CreateObject(type == JoystickMovement::JoystickType::Left ? "Left" : "Right",
                                                   &canvas.transform());
                stick.AddComponent<engine::Image>();
                stick.AddComponent<engine::FixedJoystick>();
                stick.AddComponent<engine::CanvasGroup>();
                stick.AddComponent<JoystickMovement>().joystickType = type;
            }
        }
        return b;
    }

    static FPSControls& Controls(Scene& s, float moveSpeed = 2, float jumpStrength = 3, float lookSmoothing = 5) {
        FPSControls& c = s.CreateObject("Controls").AddComponent<FPSControls>();
        c.moveSpeed = moveSpeed;
        c.jumpStrength = jumpStrength;
        c.lookSensitivity = 1;
        c.lookSmoothing = lookSmoothing;
        return c;
    }

    // A camera at `at` looking along +z, tagged as the main camera.
    static engine::Camera& MainCamera(Scene& s, Vec3 at = Vec3(0.0f)) {
        GameObject& o = s.CreateObject("Camera");
        o.SetTag("MainCamera");
        o.transform().SetPosition(at);
        return o.AddComponent<engine::Camera>();
    }

    // Icon i of a row: its x, label and picture.
    static float IconX(const GameObject& container, int i) {
        return container.transform().GetChild(i)->localPosition().x;
    }
    static std::string IconLabel(const GameObject& container, int i) {
        const engine::Transform* icon = container.transform().GetChild(i);
        return icon->GetChild(0)->gameObject().GetComponent<engine::Text>()->text;
    }
    static std::string IconPicture(const GameObject& container, int i) {
        return container.transform().GetChild(i)->gameObject().GetComponent<engine::Image>()->sprite.path;
    }
    static void Click(const GameObject& container, int i) {
        const engine::Transform* icon = container.transform().GetChild(i);
        // An ASSERT in a helper leaves the helper and not the test, so the test goes on after this
        // failure is recorded.
        ASSERT_NE(icon, nullptr) << "no icon " << i << " under " << container.name();
        icon->gameObject().GetComponent<engine::Button>()->Press();
    }

    // Input helpers.
    // A press at a screen point, released the frame after.
    void TapAt(Vec2 at) {
        // Press and release go into separate frames, so one frame sees the button held down. The
        // button stays at the default, unlike in RightClick.
        engine::InputEvent down = MakeEvent(engine::InputEvent::Kind::MouseDown);
        down.position = at;
        input->Queue(down);
        Frames(1);
        input->Queue(MakeEvent(engine::InputEvent::Kind::MouseUp));
        Frames(1);
    }
    // A tap where the main camera sees the object.
    void Tap(const engine::GameObject& o) {
        // Needs a scene with a main camera that has come up; the depth is dropped from the screen
        // point.
        const engine::Camera* cam = engine::Camera::main(engine);
        ASSERT_NE(cam, nullptr);
        TapAt(Vec2(cam->WorldToScreenPoint(o.transform().position())));
    }
    // Queues and returns without a frame, so several fingers with different ids can act in the
    // same one; the caller steps the engine. PressKey and Scroll work likewise.
    void Touch(engine::InputEvent::Kind kind, int id, Vec2 at) {
        engine::InputEvent e = MakeEvent(kind);
        e.id = id;
        e.position = at;
        input->Queue(e);
    }
    void RightClick() {
        engine::InputEvent down = MakeEvent(engine::InputEvent::Kind::MouseDown);
        down.button = 1;
        input->Queue(down);
        Frames(1);
        // The release carries button 1 too, so that it matches the press and not a release of the
        // default button.
        engine::InputEvent up = MakeEvent(engine::InputEvent::Kind::MouseUp);
        up.button = 1;
        input->Queue(up);
        Frames(1);
    }
    void PressKey(const std::string& name) {
        engine::InputEvent e = MakeEvent(engine::InputEvent::Kind::Key);
        e.key = name;
        input->Queue(e);
    }
    void Scroll(float amount) {
        engine::InputEvent e = MakeEvent(engine::InputEvent::Kind::Scroll);
        e.scroll = amount;
        input->Queue(e);
    }

    engine::Engine engine;
    engine::Input* input = nullptr;
    engine::PhysicsWorld* world = nullptr;
    engine::SettingsStore* settings = nullptr;
    engine::Analytics* analytics = nullptr;
    EmptyScenes* scenes = nullptr;
};

// Compares axis by axis, so the tolerance is not a distance: with 0.1, a point off by 0.09 on all
// three axes, about 0.16 away, still passes.
inline void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace game::testing
