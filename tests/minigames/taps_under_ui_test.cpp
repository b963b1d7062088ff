// Taps on things of the scene (a coin, a bell with Interact, a guardian with Stand, a
// door with AnimPlay) reach them only where no panel or button of the UI lies over
// them: a tap on a panel is the panel's.

#include "viz/viz_fixture.hpp"

#include "minigames/coin.hpp"
#include "minigames/coin_manager.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/canvas.hpp"
#include "viz/anim_play.hpp"
#include "viz/interact.hpp"
#include "viz/stand.hpp"

namespace game {
namespace {

using namespace engine;
using testing::GameParts;
using testing::VizParts;
using testing::VizTest;

// Counts the bell's rings (the action its Interact runs on a tap).
class Ringer : public Component {
public:
    int rings = 0;
    void Ring() { ++rings; }
};

// What lies over the scene, full screen.
enum class Veil { None, Hidden, Shown, ShownNotCatching };

class TapsUnderUiTest : public VizTest {
protected:
    TapsUnderUiTest() {
        engine::RegisterQueuedTypes();
        if (!TypeRegistry::Global().Find("TapsUnderUiRinger"))
            TypeRegistry::Global().Register<Ringer>("TapsUnderUiRinger").Op("Ring", &Ringer::Ring);
    }

    // The camera at the origin looks along +z at four things side by side at z = 5; a
    // coin level with the one coin is being played; the veil covers the whole screen.
    void Build(Veil veil) {
        Start("VizTemple", [&](Scene& s) {
            v = MakeViz(s);
            v.viz->entryTime = 0;
            MainCamera(s);
            g = MakeGame<CoinManager>(s, v, "Lamps", 1, {{1, 1}});
            coin = g.objects[0][0];
            coin->transform().SetPosition(Vec3(-3, 0, 5));
            coin->AddComponent<Coin>().clickable = true;
            coin->AddComponent<BoxCollider>();

            bell = &Thing(s, "Bell", -1);
            ringer = &s.CreateObject("Ringer").AddComponent<Ringer>();
            Action ring;
            ring.target = ringer->gameObject().ref();
            ring.component = TypeRegistry::Global().Of<Ringer>();
            ring.operation = ring.component->FindOperation("Ring");
            bell->AddComponent<Interact>().onClick.actions = {ring};

            guardian = &Thing(s, "Guardian", 1);
            guardian->AddComponent<Stand>();
            standing = &WithBool(*guardian, "stand");

            door = &Thing(s, "Door", 3);
            door->AddComponent<AnimPlay>().clickAnim = "open";
            opened = &WithBool(*door, "open");

            GameObject& ui = s.CreateObject("UI");
            ui.rect = RectLayout{};
            ui.AddComponent<Canvas>();
            if (veil == Veil::None) return;
            GameObject& cover = Child(s, ui, "Veil", veil != Veil::Hidden);
            RectLayout full;
            full.anchorMin = Vec2(0, 0);
            full.anchorMax = Vec2(1, 1);
            full.sizeDelta = Vec2(0, 0);
            cover.rect = full;
            cover.AddComponent<Image>().raycastTarget = veil != Veil::ShownNotCatching;
        });
        Frames(1);
        g.game->Play(1);
    }

    static GameObject& Thing(Scene& s, const std::string& name, float x) {
        GameObject& o = s.CreateObject(name);
        o.transform().SetPosition(Vec3(x, 0, 5));
        o.AddComponent<BoxCollider>();
        return o;
    }
    static Animator& WithBool(GameObject& o, const std::string& name) {
        Animator& a = o.AddComponent<Animator>();
        AnimatorParameter p;
        p.name = name;
        p.type = AnimatorParameterType::Bool;
        a.parameters.push_back(p);
        return a;
    }

    VizParts v;
    GameParts g;
    GameObject* coin = nullptr;
    GameObject* bell = nullptr;
    GameObject* guardian = nullptr;
    GameObject* door = nullptr;
    Ringer* ringer = nullptr;
    Animator* standing = nullptr;
    Animator* opened = nullptr;
};

TEST_F(TapsUnderUiTest, ATapReachesTheSceneOnlyWhereNoPanelCatchesIt) {
    const struct {
        const char* what;
        Veil veil;
        bool reaches;
    } cases[] = {
        {"nothing over the scene", Veil::None, true},
        {"a hidden panel", Veil::Hidden, true},
        {"a panel that catches the pointer", Veil::Shown, false},
        {"a picture that lets the pointer through", Veil::ShownNotCatching, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.veil);
        ASSERT_TRUE(g.game->isPlaying);
        Tap(*coin);
        Tap(*bell);
        Tap(*guardian);
        Tap(*door);
        EXPECT_EQ(!coin->activeSelf(), c.reaches) << "coin";
        EXPECT_EQ(ringer->rings, c.reaches ? 1 : 0) << "bell";
        EXPECT_EQ(standing->GetBool("stand"), c.reaches) << "guardian";
        EXPECT_EQ(opened->GetBool("open"), c.reaches) << "door";
        EXPECT_EQ(static_cast<CoinManager*>(g.game)->isPlaying, !c.reaches) << "the one coin wins the level";
    }
}

}  // namespace
}  // namespace game
