// The scene interaction components: Interact, AnimPlay, Stand, StarRotation and
// Visualizer, on small scenes with a camera looking along +z at tappable objects.

#include <nlohmann/json.hpp>

#include "viz/viz_fixture.hpp"

#include "platform/physics/box_collider.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "viz/anim_play.hpp"
#include "viz/interact.hpp"
#include "viz/stand.hpp"
#include "viz/star_rotation.hpp"
#include "viz/visualizer.hpp"

namespace game {
namespace {

using namespace engine;
using testing::ExpectNear;
using testing::MakeEvent;
using testing::VizTest;

// What the actions of a list reach: each call is written down with the frame.
class Probe : public Component {
public:
    // Entries read like "start@1": the action's name, then the frame in which it ran, so tests can
    // check timing as well as order.
    std::vector<std::string> calls;
    void Note(const std::string& what) { calls.push_back(what + "@" + std::to_string(engine().time().frameCount())); }
    void Started() { Note("start"); }
    void Clicked() { Note("click"); }
    void Entered() { Note("enter"); }
    void Stayed() { Note("stay"); }
    void Left() { Note("exit"); }
};

// The constructor registers the component types and the Probe's operations, Build makes a scene
// with a camera and a probe, and Bind makes actions that call the probe. Tests then drive the
// scene with taps, touches or Walk and read the probe's calls or the components' own state.
class InteractionTest : public VizTest {
protected:
    InteractionTest() {
        // Registration comes first because tests look types and operations up by name. GoogleTest
        // makes a new fixture for each test, so these calls are repeated within one process.
        engine::RegisterQueuedTypes();
        TypeRegistry::Global()
            .Register<Probe>("InteractionProbe")
            .Op("Started", &Probe::Started)
            .Op("Clicked", &Probe::Clicked)
            .Op("Entered", &Probe::Entered)
            .Op("Stayed", &Probe::Stayed)
            .Op("Left", &Probe::Left);
    }

    // Usable only once Build has created the probe, in practice inside the fill callback. The name
    // must be one of the five operations registered in the constructor.
    Action Bind(const char* operation) const {
        const TypeInfo* type = TypeRegistry::Global().Of<Probe>();
        Action a;
        a.target = probe->gameObject().ref();
        a.component = type;
        a.operation = type->FindOperation(operation);
        return a;
    }

    // A camera at the origin looking along +z, the probe, and whatever `fill` adds.
    template <class F>
    void Build(F&& fill) {
        Start("VizTemple", [&](Scene& s) {
            MainCamera(s);
            // Created before fill runs, because fill calls Bind, which reads this pointer. A
            // second Build replaces it with a new probe whose list is empty.
            probe = &s.CreateObject("Probe").AddComponent<Probe>();
            fill(s);
        });
    }

    // A solid box at `at` that taps can hit.
    static GameObject& Box(Scene& s, const std::string& name, Vec3 at, Vec3 size = Vec3(1)) {
        GameObject& o = s.CreateObject(name);
        o.transform().SetPosition(at);
        // The size is the full edge length: the default box at z = 5 reaches from 4.5 to 5.5.
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }

    // A bool parameter "name" on a new animator on `o`.
    static Animator& AnimatorWith(GameObject& o, const std::string& name, bool value = false) {
        Animator& a = o.AddComponent<Animator>();
        AnimatorParameter p;
        p.name = name;
        p.type = AnimatorParameterType::Bool;
        p.boolValue = value;
        // Added straight to the list, so value is what the animator starts from before anything
        // sets the parameter.
        a.parameters.push_back(p);
        return a;
    }

    // A body that walks along +z at 5 units a second: tagged "Player" or not.
    GameObject& Walker(Scene& s, Vec3 at, bool player = true) {
        GameObject& o = s.CreateObject(player ? "Player" : "Ball");
        if (player) o.SetTag("Player");
        o.transform().SetPosition(at);
        o.AddComponent<SphereCollider>().radius = 0.3f;
        auto& body = o.AddComponent<RigidBody>();
        // Without gravity the body stays at its height and passes straight through the trigger
        // volume.
        body.useGravity = false;
        // These are plain pointers into the current scene. A test that builds a second scene must
        // clear the list first, or Walk would write to bodies of the earlier one.
        walkers.push_back(&body);
        return o;
    }
    void Walk(float seconds, float speed = 5) {
        // Adding a half rounds to the nearest frame. A quotient of 44.9999 would otherwise be cut
        // to 44 and the walk would end a frame short.
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            // Set again before each frame, so that whatever a physics step does to the velocity
            // cannot slow the walk.
            for (RigidBody* b : walkers) b->velocity = Vec3(0, 0, speed);
            Frames(1);
        }
        // Stops the bodies, so they do not drift on in frames run between two walks.
        for (RigidBody* b : walkers) b->velocity = Vec3(0.0f);
    }

    Probe* probe = nullptr;
    std::vector<RigidBody*> walkers;
};

TEST_F(InteractionTest, SceneFilesNameEveryFieldAsTheScenesWriteThem) {
    // The order of the names counts, since the lists are compared as sequences. The string
    // rotateSensitivty differs from the C++ member rotateSensitivity because it is the name used
    // in scene files, so respelling it would break the match.
    const struct {
        const char* type;
        std::vector<const char*> fields;
    } cases[] = {
        {"Interact", {"onStart", "onClick", "onTriggerEnter", "onTriggerExit", "onTriggerStay", "started"}},
        {"AnimPlay", {"clickAnim", "proximityAnim", "destroyTimer"}},
        {"Stand", {}},
        {"StarRotation", {"speed"}},
        {"Visualizer", {"rotateSensitivty", "zoomThreshold", "scaleSensitivity", "minScale", "maxScale", "initScale", "initRot"}},
    };
    for (const auto& c : cases) {
        const TypeInfo* t = TypeRegistry::Global().Find(c.type);
        ASSERT_NE(t, nullptr) << c.type;
        std::vector<std::string> order;
        t->ForEachField([&](const FieldInfo& f) { order.push_back(f.name); });
        EXPECT_EQ(order, std::vector<std::string>(c.fields.begin(), c.fields.end())) << c.type;
        // Without a factory the type could be found by name but not created from a scene file.
        EXPECT_TRUE(t->factory) << c.type;
    }
}

// --- Interact ---

TEST_F(InteractionTest, InteractRunsOnStartOnceInItsFirstFrame) {
    Interact* interact = nullptr;
    Build([&](Scene& s) {
        interact = &s.CreateObject("Gong").AddComponent<Interact>();
        interact->onStart.actions = {Bind("Started")};
    });
    EXPECT_TRUE(probe->calls.empty()) << "not in the creation step";
    Frames(5);
    // Five frames and a single entry: the list ran in frame 1 and not again.
    EXPECT_EQ(probe->calls, std::vector<std::string>{"start@1"});

    // A copy made later runs its own, even though it copies a started flag.
    Instantiate(interact->gameObject());
    Frames(3);
    // The copy was made after frame 5, so its first frame is 6. Its action still reaches the same
    // probe, which is not part of the copied object, and the original adds nothing more.
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"start@1", "start@6"}));
}

TEST_F(InteractionTest, InteractWithAnEmptyOnStartOnlyMarksItselfStarted) {
    Interact* interact = nullptr;
    Build([&](Scene& s) {
        GameObject& gong = Box(s, "Gong", Vec3(0, 0, 5));
        interact = &gong.AddComponent<Interact>();
        interact->onClick.actions = {Bind("Clicked")};
    });
    Frames(1);
    // The flag is read through the type registration, the way scene data reaches it.
    const FieldInfo* started = TypeRegistry::Global().Of(*interact)->FindField("started");
    ASSERT_NE(started, nullptr);
    // Writing a field needs a context that can name objects. A bool refers to none, so a stub that
    // returns null is enough.
    class Paths : public FieldWriteContext {
        Json ObjectPath(const GameObject*) override { return nullptr; }
    } paths;
    EXPECT_EQ(started->write(*interact, paths), true);
    Frames(30);
    EXPECT_TRUE(probe->calls.empty()) << "nothing runs on its own";
    Tap(interact->gameObject());
    EXPECT_EQ(probe->calls.size(), 1u);
}

TEST_F(InteractionTest, InteractRunsItsListsForTapsAndForThePlayerOnly) {
    Build([&](Scene& s) {
        GameObject& gate = s.CreateObject("Gate");
        gate.transform().SetPosition(Vec3(10, 0, 5));
        auto& volume = gate.AddComponent<BoxCollider>();
        volume.isTrigger = true;
        // The volume reaches from z = 4 to 6. A walker of radius 0.3 starting at z = 0 touches it
        // at z = 3.7, after 0.74 s, and is clear of it at 6.3, after 1.26 s, so a two-second walk
        // covers entering, staying and leaving.
        volume.size = Vec3(2);
        auto& interact = gate.AddComponent<Interact>();
        interact.onTriggerEnter.actions = {Bind("Entered")};
        interact.onTriggerStay.actions = {Bind("Stayed")};
        interact.onTriggerExit.actions = {Bind("Left")};
        interact.onClick.actions = {Bind("Clicked")};
        Walker(s, Vec3(10, 0, 0), false);
    });
    Frames(1);
    Walk(2);
    EXPECT_TRUE(probe->calls.empty()) << "a ball is not the player";

    Build([&](Scene& s) {
        GameObject& gate = s.CreateObject("Gate");
        gate.transform().SetPosition(Vec3(10, 0, 5));
        auto& volume = gate.AddComponent<BoxCollider>();
        volume.isTrigger = true;
        volume.size = Vec3(2);
        auto& interact = gate.AddComponent<Interact>();
        interact.onTriggerEnter.actions = {Bind("Entered")};
        interact.onTriggerStay.actions = {Bind("Stayed")};
        interact.onTriggerExit.actions = {Bind("Left")};
        // The ball of the first scene is still listed here and must be dropped before the player
        // is added.
        walkers.clear();
        Walker(s, Vec3(10, 0, 0));
    });
    Frames(1);
    Walk(2);
    // Guards front() and back() below and makes sure that at least one stay lies between enter and
    // exit.
    ASSERT_GE(probe->calls.size(), 3u);
    auto kind = [](const std::string& call) { return call.substr(0, call.find('@')); };
    EXPECT_EQ(kind(probe->calls.front()), "enter");
    EXPECT_EQ(kind(probe->calls.back()), "exit");
    // Checks the entries between the first and the last. Comparing i + 1 with the size avoids
    // subtracting from an unsigned value.
    for (std::size_t i = 1; i + 1 < probe->calls.size(); ++i) EXPECT_EQ(kind(probe->calls[i]), "stay") << i;
}

TEST_F(InteractionTest, InteractRunsOnClickForEachTapOfItsObject) {
    GameObject* gong = nullptr;
    Build([&](Scene& s) {
        gong = &Box(s, "Gong", Vec3(0, 0, 5));
        // The same action twice shows that the whole list runs: two taps times two actions make
        // the four calls expected below.
        gong->AddComponent<Interact>().onClick.actions = {Bind("Clicked"), Bind("Clicked")};
        Box(s, "Elsewhere", Vec3(3, 0, 5));
    });
    Frames(1);
    Tap(*gong);
    Tap(*gong);
    // This tap lands on the other box, so it must add nothing to the count.
    TapAt(Vec2(Camera::main(engine)->WorldToScreenPoint(Vec3(3, 0, 5))));
    EXPECT_EQ(probe->calls.size(), 4u);
}

// --- AnimPlay ---

TEST_F(InteractionTest, AnimPlayTapsToggleItsParameter) {
    GameObject* bell = nullptr;
    Animator* swing = nullptr;
    Build([&](Scene& s) {
        bell = &Box(s, "Bell", Vec3(0, 0, 5));
        bell->AddComponent<AnimPlay>().clickAnim = "ring";
        // The animator sits on a child, so the component has to look below its own object to find
        // it.
        swing = &AnimatorWith(s.CreateObject("Clapper", &bell->transform()), "ring");
    });
    Frames(1);
    Tap(*bell);
    EXPECT_TRUE(swing->GetBool("ring"));
    Tap(*bell);
    EXPECT_FALSE(swing->GetBool("ring"));
    // Time enough for a removal to show if a timer of 0 were taken as "at once" or as some short
    // delay.
    Frames(200);
    EXPECT_TRUE(bell->activeInHierarchy()) << "destroyTimer 0 removes nothing";
    EXPECT_TRUE(Errors().empty());
}

TEST_F(InteractionTest, AnimPlayWithADestroyTimerRemovesItsObjectThatLongAfterSwitchingOn) {
    GameObject* lantern = nullptr;
    Animator* glow = nullptr;
    Build([&](Scene& s) {
        lantern = &Box(s, "Lantern", Vec3(0, 0, 5));
        auto& play = lantern->AddComponent<AnimPlay>();
        play.clickAnim = "lit";
        play.destroyTimer = 2;
        glow = &AnimatorWith(*lantern, "lit");
    });
    Frames(1);
    // Once the object is destroyed the plain pointer dangles, while the Ref turns false. After the
    // tap the test therefore asks only the handle whether the lantern is still there.
    Ref<GameObject> handle = lantern->ref();
    Tap(*lantern);  // down in frame 2
    EXPECT_TRUE(glow->GetBool("lit"));
    Frames(95);  // 1.94 s after the down
    EXPECT_TRUE(handle) << "still there before two seconds";
    // Carries the time past the two-second mark, so the removal is pinned between these two
    // checks.
    Frames(5);
    EXPECT_FALSE(handle) << "gone two seconds later";
}

TEST_F(InteractionTest, AnimPlayReadsTheFirstControllerAndWritesThemAll) {
    GameObject* door = nullptr;
    Animator *first = nullptr, *second = nullptr, *off = nullptr;
    Build([&](Scene& s) {
        door = &Box(s, "Door", Vec3(0, 0, 5));
        door->AddComponent<AnimPlay>().clickAnim = "open";
        first = &AnimatorWith(*door, "open", false);
        // Starts out different from the first on purpose. AnimPlay reads false from the first and
        // writes true to both; flipping each one by itself would leave this one false.
        second = &AnimatorWith(s.CreateObject("Leaf", &door->transform()), "open", true);
        off = &AnimatorWith(s.CreateObject("Hidden leaf", &door->transform()), "open", false);
        // Switched off while the scene is built, so the tap must pass this controller over.
        off->gameObject().SetActive(false);
    });
    Frames(1);
    Tap(*door);
    EXPECT_TRUE(first->GetBool("open"));
    EXPECT_TRUE(second->GetBool("open")) << "the disagreeing one ends up equal";
    EXPECT_FALSE(off->GetBool("open")) << "an inactive controller is left alone";
}

TEST_F(InteractionTest, ATapThatHitsAnotherObjectFirstDoesNotReachAnimPlay) {
    GameObject* bell = nullptr;
    Animator* swing = nullptr;
    Build([&](Scene& s) {
        bell = &Box(s, "Bell", Vec3(0, 0, 8));
        bell->AddComponent<AnimPlay>().clickAnim = "ring";
        swing = &AnimatorWith(*bell, "ring");
        // Both boxes lie on the camera's axis. The ray meets the pillar's face at z = 3.5 before
        // the bell's at 7.5, so the tap belongs to the pillar.
        Box(s, "Pillar", Vec3(0, 0, 4));
    });
    Frames(1);
    Tap(*bell);
    EXPECT_FALSE(swing->GetBool("ring"));
    // Aims above both boxes, whose tops are at y = 0.5: the ray is at y = 3 at the bell's depth
    // and at 1.5 at the pillar's.
    TapAt(Vec2(Camera::main(engine)->WorldToScreenPoint(Vec3(0, 3, 8))));
    EXPECT_FALSE(swing->GetBool("ring")) << "a tap on nothing changes nothing";
}

TEST_F(InteractionTest, AnimPlayAndStandWithoutControllersDoNothing) {
    GameObject *bell = nullptr, *figure = nullptr;
    Build([&](Scene& s) {
        bell = &Box(s, "Bell", Vec3(-1, 0, 5));
        auto& play = bell->AddComponent<AnimPlay>();
        play.clickAnim = "ring";
        // A timer is set although there is no animator to switch on. The frames below outlast the
        // half second, so a timer started by the tap alone would show.
        play.destroyTimer = 0.5f;
        figure = &Box(s, "Figure", Vec3(1, 0, 5));
        figure->AddComponent<Stand>();
    });
    Frames(1);
    Tap(*bell);
    Tap(*figure);
    Frames(60);
    EXPECT_TRUE(bell->activeInHierarchy()) << "nothing was switched on, so nothing is removed";
    EXPECT_TRUE(Errors().empty());
}

TEST_F(InteractionTest, AnimPlayProximityFollowsThePlayerOnly) {
    Animator* door = nullptr;
    Build([&](Scene& s) {
        GameObject& porch = s.CreateObject("Porch");
        porch.transform().SetPosition(Vec3(10, 0, 5));
        auto& volume = porch.AddComponent<BoxCollider>();
        volume.isTrigger = true;
        volume.size = Vec3(2);
        porch.AddComponent<AnimPlay>().proximityAnim = "open";
        door = &AnimatorWith(porch, "open");
        Walker(s, Vec3(10, 0, 0), false);
        // Starts three units behind the ball, so the ball has left the volume by the time the
        // player reaches it. The two cannot be mistaken for each other.
        Walker(s, Vec3(10, 0, -3));
    });
    Frames(1);
    // The ball is now at z = 4.5, within the volume's 4 to 6, and the player at 1.5.
    Walk(0.9f);  // the ball is inside, the player not yet
    EXPECT_FALSE(door->GetBool("open"));
    Walk(0.5f);  // the player's front at z = 4.3
    EXPECT_TRUE(door->GetBool("open"));
    // Takes the player to about z = 11.5, well past the volume's far side.
    Walk(1.5f);
    EXPECT_FALSE(door->GetBool("open")) << "the player left";
}

// --- Stand ---

TEST_F(InteractionTest, StandFlipsEachControllerOnItsOwn) {
    GameObject* figure = nullptr;
    Animator *sitting = nullptr, *standing = nullptr;
    Build([&](Scene& s) {
        figure = &Box(s, "Figure", Vec3(0, 0, 5));
        figure->AddComponent<Stand>();
        sitting = &AnimatorWith(*figure, "stand", false);
        // Starts opposite to the first. Unlike AnimPlay, Stand reads each controller's own value,
        // so the two swap at each tap and never become equal.
        standing = &AnimatorWith(s.CreateObject("Shadow", &figure->transform()), "stand", true);
    });
    Frames(1);
    Tap(*figure);
    EXPECT_TRUE(sitting->GetBool("stand"));
    EXPECT_FALSE(standing->GetBool("stand"));
    Tap(*figure);
    EXPECT_FALSE(sitting->GetBool("stand"));
    EXPECT_TRUE(standing->GetBool("stand"));
}

// --- StarRotation ---

TEST_F(InteractionTest, StarRotationTurnsFiftyDegreesASecondAtAnyFrameRate) {
    for (float dt : {0.01f, 0.02f, 0.05f, 1.0f / 60}) {
        StarRotation* star = nullptr;
        Build([&](Scene& s) { star = &s.CreateObject("Star").AddComponent<StarRotation>(); });
        EXPECT_FLOAT_EQ(star->speed, 50);
        engine.Frame(dt);  // the first frame turns too
        // The first frame has already turned the star, so the angle is measured from here and not
        // from the unrotated pose.
        const Quat start = star->transform().localRotation();
        // Rounded because 1 / dt may fall just below a whole number. For dt = 0.01 a cut to 99
        // frames would give 49.5 degrees, while 100 frames of 0.5 degrees give 50.
        const int frames = static_cast<int>(std::lround(1.0f / dt));
        for (int i = 0; i < frames; ++i) engine.Frame(dt);
        EXPECT_NEAR(Angle(start, star->transform().localRotation()), 50, 0.01) << dt;
        // Multiplying by the inverse of start leaves the turn in the star's own axes. The absolute
        // value below accepts either sign of z, so the direction of turning is not checked.
        const Vec3 axis = glm::axis(glm::inverse(start) * star->transform().localRotation());
        EXPECT_NEAR(std::abs(axis.z), 1, 1e-4) << "about its own z";
    }
}

// --- Visualizer ---

class VisualizerTest : public InteractionTest {
protected:
    // Hides the fixture's Build, which is why the body names the base class. The default scale of
    // 2 and turn of 30 degrees differ from the neutral pose, so bounds and resets that ignored the
    // initial pose would be noticed.
    void Build(Vec3 scale = Vec3(2), Vec3 euler = Vec3(0, 30, 0)) {
        InteractionTest::Build([&](Scene& s) {
            GameObject& model = s.CreateObject("Temple");
            model.transform().SetLocalScale(scale);
            model.transform().SetLocalEulerAngles(euler);
            v = &model.AddComponent<Visualizer>();
            v->rotateSensitivity = Vec2(1, 0.5f);
            v->zoomThreshold = 2;
            v->scaleSensitivity = 0.01f;
            v->minScale = 0.5f;
            v->maxScale = 2;
        });
        // Lets the model have its first frame in its starting pose, before any touch arrives.
        Frames(1);
    }
    Transform& t() { return v->transform(); }
    // Both fingers down in one frame, then moved by their own offsets in the next.
    void TwoFingers(Vec2 a, Vec2 b, Vec2 moveA, Vec2 moveB) {
        Touch(InputEvent::Kind::TouchDown, 0, a);
        Touch(InputEvent::Kind::TouchDown, 1, b);
        // The fingers land in a frame of their own, so the moves that follow have an earlier
        // position to be measured from.
        Frames(1);
        Touch(InputEvent::Kind::TouchMove, 0, a + moveA);
        // Both moves belong to the same frame, because a frame in which one finger moves and the
        // other rests changes nothing.
        Touch(InputEvent::Kind::TouchMove, 1, b + moveB);
        Frames(1);
    }
    // Lifts the ids 0 to count - 1, so count must match the fingers that are down. One left over
    // would turn the next single touch into a two-finger gesture.
    void Lift(int count) {
        for (int id = 0; id < count; ++id) Touch(InputEvent::Kind::TouchUp, id, Vec2(0));
        Frames(1);
    }
    Visualizer* v = nullptr;
};

TEST_F(VisualizerTest, OneFingerTurnsAgainstItsHorizontalMovementAndTipsWithItsVerticalOne) {
    Build(Vec3(1), Vec3(0));
    Touch(InputEvent::Kind::TouchDown, 0, Vec2(500, 500));
    Frames(1);
    Touch(InputEvent::Kind::TouchMove, 0, Vec2(510, 500));
    Frames(1);
    // At a horizontal sensitivity of 1 degree a pixel, 10 pixels give 10 degrees, with the sign
    // reversed.
    const Quat turned = Euler(0, -10, 0);
    EXPECT_NEAR(Angle(t().localRotation(), turned), 0, 0.01) << "10 pixels right: -10 degrees about up";
    Touch(InputEvent::Kind::TouchMove, 0, Vec2(510, 520));
    Frames(1);
    // 20 pixels up at 0.5 degrees a pixel: the turned right direction times 10, taken
    // as angles in its own axes.
    const Quat tipped = turned * Euler(Right(turned) * 10.0f);
    // The right direction is tilted by the 10-degree turn, so the 10 degrees split into about 9.85
    // about x and about 1.74 in size about z.
    EXPECT_NEAR(Angle(t().localRotation(), tipped), 0, 0.01);
    // Makes sure the vertical move really tipped the model by about 10 degrees.
    EXPECT_GT(Angle(t().localRotation(), turned), 9.9f);
    // No touch events arrive in these frames, so the last movement must not be applied again.
    Frames(3);
    EXPECT_NEAR(Angle(t().localRotation(), tipped), 0, 0.01) << "a resting finger";
    Lift(1);

    Build(Vec3(1), Vec3(0));
    Touch(InputEvent::Kind::TouchDown, 0, Vec2(500, 500));
    Frames(1);
    // 20 pixels down at 0.5 make -10 degrees. With the model upright its right direction is
    // exactly x, so no part goes to another axis.
    Touch(InputEvent::Kind::TouchMove, 0, Vec2(500, 480));
    Frames(1);
    EXPECT_NEAR(Angle(t().localRotation(), Euler(-10, 0, 0)), 0, 0.01) << "upright: down tips it about its right axis";
}

TEST_F(VisualizerTest, APinchResizesWithinItsBounds) {
    // Before clamping, an opening of 500 would give 2 + 10 = 12 and one of -190 would give 2 - 3.8
    // = -1.8. Both are cut to the initial scale times maxScale or minScale, which makes 4 and 1.
    const struct {
        float opening;  // pixels the fingers' distance changes in the move frame
        float scale;    // expected scale afterwards (initial scale 2)
    } cases[] = {
        {20, 2.4f},    // 2 + 20 * 0.01 * 2
        {-30, 1.4f},   // closing
        {2, 2.04f},    // exactly the threshold counts as a pinch
        {500, 4},      // clamped at 2 * maxScale
        {-190, 1},     // clamped at 2 * minScale
    };
    for (const auto& c : cases) {
        Build();
        // The fingers start 200 pixels apart and each takes half of the change. At -190 they end
        // at 495 and 505, still 10 apart, so they do not cross and the distance really shrinks by
        // the full amount.
        TwoFingers(Vec2(400, 900), Vec2(600, 900), Vec2(-c.opening / 2, 0), Vec2(c.opening / 2, 0));
        EXPECT_NEAR(t().localScale().x, c.scale, 1e-4) << c.opening;
        EXPECT_EQ(t().localScale().x, t().localScale().z) << "on all three axes";
        Lift(2);
    }
}

TEST_F(VisualizerTest, AStepwisePinchReachesTheUpperBoundAndStaysThere) {
    Build();
    Touch(InputEvent::Kind::TouchDown, 0, Vec2(500, 900));
    Touch(InputEvent::Kind::TouchDown, 1, Vec2(600, 900));
    Frames(1);
    // Each step opens the fingers by 20 pixels, which meets the bound within the first few steps.
    // The remaining ones push against it and must neither pass it nor move the scale back.
    for (int i = 1; i <= 40; ++i) {
        Touch(InputEvent::Kind::TouchMove, 1, Vec2(600.0f + 10.0f * static_cast<float>(i), 900));
        Touch(InputEvent::Kind::TouchMove, 0, Vec2(500.0f - 10.0f * static_cast<float>(i), 900));
        Frames(1);
    }
    EXPECT_FLOAT_EQ(t().localScale().x, 4) << "initScale x maxScale";
}

TEST_F(VisualizerTest, TwoFingersSlidingTogetherPutItBackAsItWas) {
    Build();
    const Quat initial = t().localRotation();
    // Opens by 40 pixels, so the scale becomes 2 + 40 * 0.01 * 2 = 2.8.
    TwoFingers(Vec2(400, 900), Vec2(600, 900), Vec2(-20, 0), Vec2(20, 0));  // grown
    Lift(2);
    Touch(InputEvent::Kind::TouchDown, 0, Vec2(500, 500));
    Frames(1);
    Touch(InputEvent::Kind::TouchMove, 0, Vec2(530, 500));  // turned
    Frames(1);
    Lift(1);
    // Proves that there is a change in size and in rotation to undo; otherwise the last two checks
    // would pass without a reset.
    ASSERT_GT(t().localScale().x, 2.1f);
    ASSERT_GT(Angle(t().localRotation(), initial), 20);

    // Both fingers move by the same offset, so their distance stays 200. The change of 0 is under
    // the zoomThreshold of 2, so this is taken as a slide and not as a pinch, and it restores both
    // scale and rotation.
    TwoFingers(Vec2(400, 900), Vec2(600, 900), Vec2(15, 40), Vec2(15, 40));
    EXPECT_FLOAT_EQ(t().localScale().x, 2);
    EXPECT_NEAR(Angle(t().localRotation(), initial), 0, 0.01);
}

TEST_F(VisualizerTest, TouchesNotBothMovingAndThreeOrMoreTouchesDoNothing) {
    Build();
    const Quat initial = t().localRotation();
    Touch(InputEvent::Kind::TouchDown, 0, Vec2(400, 900));
    Touch(InputEvent::Kind::TouchDown, 1, Vec2(600, 900));
    Frames(1);
    // The distance grows by 100 pixels, enough to reach a scale of 4 if it counted as a pinch. The
    // resting finger is what keeps the scale at 2.
    Touch(InputEvent::Kind::TouchMove, 1, Vec2(700, 900));  // one moves, one rests
    Frames(1);
    EXPECT_FLOAT_EQ(t().localScale().x, 2);
    Touch(InputEvent::Kind::TouchDown, 2, Vec2(800, 300));
    Frames(1);
    for (int i = 1; i <= 5; ++i) {
        // The x step grows with the id, so the distances between the fingers change too. A
        // component that looked only at the first two touches would resize the model here.
        for (int id = 0; id < 3; ++id)
            Touch(InputEvent::Kind::TouchMove, id, Vec2(300.0f + 200.0f * id + 30.0f * i * id, 900.0f + 20.0f * i));
        Frames(1);
    }
    EXPECT_FLOAT_EQ(t().localScale().x, 2);
    EXPECT_NEAR(Angle(t().localRotation(), initial), 0, 1e-3);
}

}  // namespace
}  // namespace game
