// The treasure hunt: taps on hidden things, pictures flying into the inventory, slot
// counts, the win on the last arrival, and hints with their marker and cooldown.

#include "viz/viz_fixture.hpp"

#include "minigames/inventory.hpp"
#include "minigames/treasure.hpp"
#include "minigames/treasure_manager.hpp"
#include "platform/device/device.hpp"
#include "platform/media/particle_burst.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/ui/canvas.hpp"
#include "shell/prefs.hpp"

namespace game {
namespace {

using namespace engine;
using testing::ExpectNear;
using testing::GameParts;
using testing::MakeEvent;
using testing::VizParts;
using testing::VizTest;

// The gap is longer than the display time on purpose of the hint test: from second 4 to second 10
// the marker is gone but a new hint is still refused, and that test presses a slot inside this
// window.
constexpr float kGap = 10;      // hintGapTime
constexpr float kShown = 4;     // hintDisplayTime
constexpr float kSlotSize = 100;

// A treasure of a level: its kind and where it stands (the camera at the origin looks
// along +z).
struct Hidden {
    FruitType fruit;
    Vec3 at;
};

// Sets position and size only; the anchors and the rest keep the defaults of RectLayout.
RectLayout Centred(Vec2 position, Vec2 size) {
    RectLayout r;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return r;
}

// Anchors at opposite corners with a zero size difference make the rectangle as large as its
// parent, whatever size that is.
RectLayout Stretched() {
    RectLayout r;
    r.anchorMin = Vec2(0, 0);
    r.anchorMax = Vec2(1, 1);
    r.sizeDelta = Vec2(0, 0);
    return r;
}

// Builds one treasure game in code and plays it. StartHunt makes the scene and fills the pointers
// below, so it comes first in a test; hunt->Play then begins a level, and Tap or PressSlot act
// through the pointer. The state is read back from the scene itself: slot texts, active flags and
// the pictures under the game canvas.
class TreasureTest : public VizTest {
protected:
    // StartHunt looks TreasureManager up by name in the type registry and uses the result at once,
    // so the types are registered here, before a test body can call it.
    TreasureTest() { engine::RegisterQueuedTypes(); }

    // A treasure game whose levels hold the listed treasures, and an inventory panel at
    // the bottom of the game canvas with one slot per listed kind, in that order.
    void StartHunt(std::vector<std::vector<Hidden>> levels, std::vector<FruitType> slotKinds,
                   float slotSize = kSlotSize) {
        // All of the scene, including the references the manager needs, is put together inside
        // this callback, so nothing is left to wire up once Start returns and the frame after it
        // has run.
        Start("VizGarden", [&](Scene& s) {
            v = MakeViz(s);
            v.screen->portrait = true;
            camera = &MainCamera(s);
            // Pairs of level number and object count, with levels counted from 1: two levels of
            // two treasures each give {1, 2} and {2, 2}.
            std::vector<std::pair<int, int>> counts;
            for (std::size_t i = 0; i < levels.size(); ++i)
                counts.push_back({static_cast<int>(i) + 1, static_cast<int>(levels[i].size())});
            g = MakeGame<TreasureManager>(s, v, "Treasure", 2, counts);
            hunt = static_cast<TreasureManager*>(g.game);

            GameObject& root = s.CreateObject("UI canvas");
            root.rect = RectLayout{};
            root.AddComponent<Canvas>();
            // The game canvas moves under a root canvas and fills it, so positions inside it are
            // measured from the middle of the screen. The flight and border tests depend on that
            // when they work with 540 and 960.
            g.gameCanvas->transform().SetParent(&root.transform(), false);
            g.gameCanvas->rect = Stretched();

            panel = &Child(s, *g.gameCanvas, "Inventory");
            panel->rect = Centred(Vec2(0, -800), Vec2(800, 200));
            for (std::size_t i = 0; i < slotKinds.size(); ++i) {
                GameObject& slot = Child(s, *panel, "Slot " + std::to_string(i));
                // Slots stand 200 apart, the first at -300: slot 1 is at -100 and slot 2 at 100.
                // Four fit on the panel, which is 800 wide; a fifth would be centred at 500,
                // outside it.
                slot.rect = Centred(Vec2(-300 + 200 * static_cast<float>(i), 0), Vec2(slotSize, slotSize));
                // Each slot has its own picture path, so a test can tell from a flying picture
                // which slot it was copied from.
                slot.AddComponent<Image>().sprite.path = "images/slot" + std::to_string(i) + ".png";
                auto& button = slot.AddComponent<Button>();
                slot.AddComponent<Inventory>().fruit = slotKinds[i];
                // This has to stay the slot's first child, because CountText reads child 0.
                GameObject& count = Child(s, slot, "Count");
                count.rect = Stretched();
                count.AddComponent<Text>();
                // The button reaches ShowHint by name through the type registry, not by a C++
                // call, so renaming the operation breaks this at run time and not at compile time.
                // The same action is given to each slot and carries no slot number.
                Action hintAction;
                hintAction.target = g.object->ref();
                hintAction.component = TypeRegistry::Global().Find("TreasureManager");
                hintAction.operation = hintAction.component->FindOperation("ShowHint");
                button.onClick.actions.push_back(hintAction);
                slots.push_back(slot.GetComponent<Inventory>());
            }
            marker = &Child(s, *g.gameCanvas, "Hint", false);
            marker->rect = Centred(Vec2(0, 0), Vec2(80, 80));
            // The marker stands over the treasure it points at. As a raycast target it would take
            // the tap meant for that treasure, since a tap does not pass through a user-interface
            // element.
            marker->AddComponent<Image>().raycastTarget = false;
            GameObject& hintsLabel = Child(s, *g.gameCanvas, "Hints text");
            hintsLabel.rect = Centred(Vec2(400, 800), Vec2(200, 80));
            hintsText = &hintsLabel.AddComponent<Text>();
            help = &Child(s, *g.gameCanvas, "Hint help");

            // Flying finds the pictures by this exact name, so the two must be changed together.
            GameObject& picture = s.CreateTemplateObject("Flying picture");
            picture.rect = Centred(Vec2(0, 0), Vec2(100, 100));
            // The picture starts under the finger and crosses the canvas, so it must not catch
            // taps either; one test taps a second treasure while the first picture is in the air.
            picture.AddComponent<Image>().raycastTarget = false;
            GameObject& burst = s.CreateTemplateObject("Find burst");
            burst.AddComponent<ParticleBurst>();

            hunt->icon = picture.ref();
            hunt->inventory = panel->ref();
            hunt->hint = marker->ref();
            hunt->hintHelp = help->ref();
            hunt->hintDisplayTime = kShown;
            hunt->hintGapTime = kGap;
            // With no offset the marker lands exactly on the treasure and its position can be
            // checked. The offset test raises this before it asks for a hint.
            hunt->hintOffsetSize = 0;
            hunt->hintsText = hintsText->refAs<Text>();
            hunt->particles = burst.ref();
            findSound = &g.object->AddComponent<AudioSource>();
            // Nothing but a find may start the sound, or the check that it plays after a tap would
            // prove nothing.
            findSound->playOnAwake = false;

            // MakeGame has already created the objects; here the k-th one of each level gets its
            // kind, place and box. The box edge of 0.6 puts the front face 0.3 nearer than the
            // centre, at depth 5.7 for a treasure at 6.
            for (std::size_t l = 0; l < levels.size(); ++l)
                for (std::size_t k = 0; k < levels[l].size(); ++k) {
                    GameObject& o = *g.objects[l][k];
                    o.transform().SetPosition(levels[l][k].at);
                    o.AddComponent<Treasure>().fruit = levels[l][k].fruit;
                    o.AddComponent<BoxCollider>().size = Vec3(0.6f);
                }
        });
        Frames(1);
    }

    // Levels count from 1, as in Play, but treasures from 0: TreasureOf(2, 0) is objects[1][0].
    GameObject& TreasureOf(int level, int k) const {
        return *g.objects[static_cast<std::size_t>(level - 1)][static_cast<std::size_t>(k)];
    }
    // The depth is dropped, so the result does not tell whether the object is in front of the
    // camera or behind it.
    Vec2 ScreenOf(const GameObject& o) const { return Vec2(camera->WorldToScreenPoint(o.transform().position())); }

    // Presses slot i through the pointer, as a player does.
    void PressSlot(int i) {
        auto centre = UiScreenCentre(engine, slots[static_cast<std::size_t>(i)]->gameObject());
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_TRUE(centre.has_value());
        TapAt(*centre);
    }

    std::string CountText(int i) const {
        return slots[static_cast<std::size_t>(i)]->transform().GetChild(0)->gameObject().GetComponent<Text>()->text;
    }
    // Opacity, raycast target and button have to change together. A mix, such as an opaque image
    // with a disabled button, is neither visible nor hidden; it fails the test and counts as not
    // shown.
    bool SlotShown(int i) const {
        const Inventory* slot = slots[static_cast<std::size_t>(i)];
        const Image* image = slot->image();
        const bool visible = image->color.a == 1 && image->raycastTarget && slot->GetComponent<Button>()->enabled;
        const bool hidden = image->color.a == 0 && !image->raycastTarget && !slot->GetComponent<Button>()->enabled;
        EXPECT_TRUE(visible || hidden) << "slot " << i << " half shown";
        return visible;
    }
    int Flying() const {
        int n = 0;
        // A removed picture may still be listed among the children, so it is left out; otherwise
        // an arrival would be noticed too late.
        for (Transform* c : g.gameCanvas->transform().children())
            if (c->gameObject().name() == "Flying picture" && !c->gameObject().isRemoved()) ++n;
        return n;
    }
    // Device::Of needs a mutable engine, while this helper is const; the count is only read.
    int Vibrations() const { return Device::Of(const_cast<Engine&>(engine))->vibrationCount(); }
    // Needs a current level, so call it after Play. It is worked out from the objects and not
    // asked of the manager: a found treasure is an inactive one.
    int Counted() const {
        // The count of the game: collected treasures of the level.
        int n = 0;
        for (const auto& o : hunt->currentLevel.get()->objects)
            if (!o.get()->activeSelf()) ++n;
        return n;
    }
    // Frames until every picture has arrived (at most two seconds).
    int Land() {
        // The slot has taken its picture by the frame in which that picture is gone, so callers
        // read the counts straight after this. The frame limit turns a picture that does not
        // arrive into a failure instead of an endless loop.
        int frames = 0;
        while (Flying() > 0 && frames < 100) {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(Flying(), 0) << "a picture is still flying";
        return frames;
    }
    // Adding a half rounds to the nearest frame, so a quotient that floating point leaves just
    // below a whole number does not lose one.
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

    VizParts v;
    GameParts g;
    // Null until StartHunt has run. A second start in the same test points these at the new scene.
    TreasureManager* hunt = nullptr;
    Camera* camera = nullptr;
    GameObject* panel = nullptr;
    GameObject* marker = nullptr;
    GameObject* help = nullptr;
    Text* hintsText = nullptr;
    AudioSource* findSound = nullptr;
    // In the order of slotKinds. StartHunt appends and does not clear, so a test that starts twice
    // has to empty this in between.
    std::vector<Inventory*> slots;
};

// Tests rely on the order: indices 0 to 2 are the butterflies and 3 is the stone. They stand far
// enough apart that their boxes do not overlap.
const std::vector<Hidden> kThreeButterfliesAndAStone = {{FruitType::Butterfly, Vec3(-1.5f, 0.5f, 6)},
                                                        {FruitType::Butterfly, Vec3(0, 1, 6)},
                                                        {FruitType::Butterfly, Vec3(1.5f, 0.5f, 6)},
                                                        {FruitType::Stone, Vec3(0, -1, 6)}};

TEST_F(TreasureTest, SlotsCountDownAndHideWhenEmpty) {
    StartHunt({kThreeButterfliesAndAStone}, {FruitType::Butterfly, FruitType::Stone, FruitType::Apple});
    EXPECT_FALSE(SlotShown(0));  // slots hide themselves when the scene loads
    hunt->Play(1);
    EXPECT_TRUE(SlotShown(0));
    EXPECT_EQ(CountText(0), "\nx3");
    EXPECT_TRUE(SlotShown(1));
    EXPECT_EQ(CountText(1), "");  // one left: no number
    EXPECT_FALSE(SlotShown(2));   // no apples in this level

    // Texts after each butterfly arrives: two left show a number, one left shows none, and zero
    // left hides the slot. The count itself runs 2, 1, 0.
    const std::vector<std::string> after = {"\nx2", "", ""};
    for (int k = 0; k < 3; ++k) {
        Tap(TreasureOf(1, k));
        EXPECT_FALSE(TreasureOf(1, k).activeSelf()) << "hidden as soon as it is found";
        Land();
        EXPECT_EQ(CountText(0), after[static_cast<std::size_t>(k)]) << k;
        EXPECT_EQ(slots[0]->toCollect(), 2 - k);
    }
    // An empty slot does not end the level; the stone is still out there.
    EXPECT_FALSE(SlotShown(0));
    EXPECT_TRUE(hunt->isPlaying);
    Tap(TreasureOf(1, 3));
    Land();
    EXPECT_FALSE(hunt->isPlaying);
    EXPECT_TRUE(g.winCanvas->activeSelf());
    EXPECT_FALSE(g.winText->enabled) << "the game's only level: nothing to proceed to";
}

TEST_F(TreasureTest, AFindVibratesBurstsAndFliesThePictureOfItsSlot) {
    // There are two stones so that one find leaves the level running and the slot still wanting
    // one.
    StartHunt({{{FruitType::Stone, Vec3(1, 0, 6)}, {FruitType::Stone, Vec3(-1, 0, 6)}}}, {FruitType::Stone});
    hunt->Play(1);
    const Vec2 at = ScreenOf(TreasureOf(1, 0));
    // The press is queued by hand and followed by a single frame, so the picture is examined after
    // exactly one step of its flight.
    InputEvent down = MakeEvent(InputEvent::Kind::MouseDown);
    down.position = at;
    input->Queue(down);
    Frames(1);
    EXPECT_EQ(Vibrations(), 1);
    EXPECT_TRUE(Logged("Vibrate"));
    EXPECT_TRUE(findSound->isPlaying());
    ASSERT_EQ(Flying(), 1);
    GameObject* picture = nullptr;
    for (Transform* c : g.gameCanvas->transform().children())
        if (c->gameObject().name() == "Flying picture") picture = &c->gameObject();
    EXPECT_EQ(picture->GetComponent<Image>()->sprite.path, "images/slot0.png");
    // It starts under the finger (one step on) and ends smaller, over the slot.
    const Vec3 slotCentre = g.gameCanvas->transform().InverseTransformPoint(slots[0]->transform().position());
    // Pointer positions count from a corner of the screen and canvas positions from its middle,
    // hence minus half the width and half the height.
    const Vec3 start(at.x - 540, at.y - 960, 0);
    const float travelled = glm::length(Vec3(picture->transform().localPosition()) - start);
    // 15% of the way per sixtieth of a second.
    const float share = 1 - std::pow(0.85f, kFrame * 60);
    EXPECT_NEAR(travelled, share * glm::length(slotCentre - start), 1.0f);
    bool bursts = false;
    // The burst stands in the world and not on the canvas, so it is looked for among the root
    // objects. The ray from the origin to (1, 0, 6) reaches depth 5.7 at x = 0.95.
    for (GameObject* root : engine.scene().rootObjects())
        if (root->name() == "Find burst") {
            bursts = true;
            // Where the ray through the treasure's centre meets its box's front face.
            ExpectNear(root->transform().position(), Vec3(1, 0, 6) * (5.7f / 6), 1e-3f);
        }
    EXPECT_TRUE(bursts);
    Vec3 lastScale = picture->transform().localScale();
    // The picture is destroyed during the loop below. A Ref can be asked whether it still exists,
    // where a plain pointer would dangle; in the frame of arrival the scale checks are skipped.
    Ref<GameObject> alive = picture->ref();
    input->Queue(MakeEvent(InputEvent::Kind::MouseUp));
    while (alive.get() && !alive.get()->isRemoved()) {
        Frames(1);
        if (GameObject* p = alive.get(); p && !p->isRemoved()) {
            EXPECT_LT(p->transform().localScale().x, lastScale.x);
            EXPECT_GT(p->transform().localScale().x, 0.45f);
            lastScale = p->transform().localScale();
        }
    }
    EXPECT_EQ(slots[0]->toCollect(), 1);
}

TEST_F(TreasureTest, ASecondFindWhileTheFirstFliesWinsOnlyOnTheLastArrival) {
    StartHunt({{{FruitType::Myna, Vec3(-2, 1.5f, 6)}, {FruitType::Myna, Vec3(2, 1.5f, 6)}}}, {FruitType::Myna});
    hunt->Play(1);
    Tap(TreasureOf(1, 0));
    Tap(TreasureOf(1, 1));
    EXPECT_EQ(Flying(), 2);
    // The slot counts arrivals and not taps, so it still wants both.
    EXPECT_EQ(slots[0]->toCollect(), 2);
    int arrivals = 0;
    while (Flying() > 0) {
        const int before = Flying();
        Frames(1);
        if (Flying() < before) {
            // Both pictures may land in the same frame, so the drop in number is added and not
            // just one.
            arrivals += before - Flying();
            // Holds for either landing: after the first the game must still be playing, after the
            // last it must have stopped.
            EXPECT_EQ(hunt->isPlaying, Flying() > 0) << "won before the last picture arrived";
        }
    }
    EXPECT_EQ(arrivals, 2);
    EXPECT_FALSE(hunt->isPlaying);
    EXPECT_TRUE(g.winCanvas->activeSelf());
}

TEST_F(TreasureTest, APictureThatStartsBesideItsSlotArrivesInTheFirstStep) {
    // A small slot: a tap 6 units beside its centre is off the slot but within the
    // arrival distance.
    StartHunt({{{FruitType::Pebble, Vec3(0, 0, 6)}, {FruitType::Pebble, Vec3(0, 0, 8)}}}, {FruitType::Pebble},
              10);
    hunt->Play(1);
    auto centre = UiScreenCentre(engine, slots[0]->gameObject());
    ASSERT_TRUE(centre.has_value());
    const Vec2 at = *centre + Vec2(6, 0);
    // The treasure is moved to the world point at depth 6 that projects onto the tap, so the
    // flight starts 6 units from the slot's centre, while the slot reaches only 5 to each side.
    TreasureOf(1, 0).transform().SetPosition(camera->ScreenToWorldPoint(Vec3(at, 6)));
    Frames(1);
    InputEvent down = MakeEvent(InputEvent::Kind::MouseDown);
    down.position = at;
    input->Queue(down);
    Frames(1);
    // The tap, the start of the flight and the arrival all happen within the one frame above.
    EXPECT_EQ(Flying(), 0);
    EXPECT_EQ(slots[0]->toCollect(), 1);
    EXPECT_FALSE(TreasureOf(1, 0).activeSelf());
}

TEST_F(TreasureTest, TapsThatFindNothing) {
    StartHunt({{{FruitType::Stone, Vec3(0, 0, 6)}, {FruitType::Stone, Vec3(2, 0, 6)}},
               {{FruitType::Lotus, Vec3(-2, 0, 6)}, {FruitType::Frog, Vec3(0, 2, 6)}}},
              {FruitType::Stone, FruitType::Frog});
    // No level playing: taps are not even looked at.
    Tap(TreasureOf(1, 0));
    EXPECT_EQ(Vibrations(), 0);
    EXPECT_TRUE(TreasureOf(1, 0).activeSelf());

    hunt->Play(2);
    // Level 1's treasure is hidden while level 2 plays; bring it back to be tapped.
    TreasureOf(1, 1).SetActive(true);
    Tap(TreasureOf(1, 1));  // not of this level: a burst and a buzz, nothing more
    // The count runs on through the test: 1 here, 2 after the lotus, and still 2 once taps reach
    // no treasure.
    EXPECT_EQ(Vibrations(), 1);
    EXPECT_TRUE(TreasureOf(1, 1).activeSelf());
    EXPECT_EQ(Flying(), 0);
    Tap(TreasureOf(2, 0));  // a lotus: no slot for it, it stays
    EXPECT_EQ(Vibrations(), 2);
    EXPECT_TRUE(TreasureOf(2, 0).activeSelf());
    EXPECT_EQ(Flying(), 0);
    TapAt(Vec2(540, 960 + 300));  // empty sky
    EXPECT_EQ(Vibrations(), 2);

    // A treasure under a user-interface element cannot be tapped through it.
    auto centre = UiScreenCentre(engine, slots[1]->gameObject());
    ASSERT_TRUE(centre.has_value());
    // The frog is put behind the centre of its own slot, so the slot is what the tap meets first.
    TreasureOf(2, 1).transform().SetPosition(camera->ScreenToWorldPoint(Vec3(*centre, 6)));
    Frames(1);
    TapAt(*centre);
    EXPECT_EQ(Vibrations(), 2);
    EXPECT_TRUE(TreasureOf(2, 1).activeSelf());
    EXPECT_TRUE(hunt->isPlaying);
}

TEST_F(TreasureTest, AHintIsThereAtOnceThenCountsDownFromTheGap) {
    StartHunt({{{FruitType::Whiteflower, Vec3(1, 0.5f, 6)}, {FruitType::Stone, Vec3(-1, 0, 6)}}},
              {FruitType::Whiteflower, FruitType::Stone});
    hunt->Play(1);
    // The label is read after a frame has run since Play.
    Frames(1);
    EXPECT_EQ(hintsText->text, "Hint");
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_FALSE(help->activeSelf());

    PressSlot(0);
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_EQ(hunt->hintFruit.get(), &TreasureOf(1, 0));
    // The moment of the hint is stored under this key. Two frames of tolerance cover those that
    // the press itself takes.
    EXPECT_NEAR(Prefs(engine).GetFloat("time"), engine.time().time(), 2 * kFrame);
    EXPECT_EQ(hintsText->text, "10s");
    // The marker stands over the treasure (no random offset here).
    const Vec3 markerOnScreen = marker->transform().position();
    const Vec2 treasureOnScreen = ScreenOf(TreasureOf(1, 0));
    EXPECT_NEAR(markerOnScreen.x, treasureOnScreen.x, 0.5f);
    EXPECT_NEAR(markerOnScreen.y, treasureOnScreen.y, 0.5f);

    Seconds(3);
    // Three of the ten seconds have passed; the rest is written with two digits.
    EXPECT_EQ(hintsText->text, "07s");
    PressSlot(1);  // while a hint is shown: ignored
    EXPECT_EQ(hunt->hintFruit.get(), &TreasureOf(1, 0));
    // One more second brings the total to the display time of 4, and the marker goes away while 6
    // seconds of the gap remain.
    Seconds(kShown - 3);
    EXPECT_FALSE(marker->activeSelf());
    PressSlot(1);  // during the cooldown: ignored
    EXPECT_FALSE(marker->activeSelf());
    // Waits 6.1 seconds, which makes 10.1 since the hint. The extra tenth keeps the check off the
    // exact end of the gap.
    Seconds(kGap - kShown + 0.1f);
    EXPECT_EQ(hintsText->text, "Hint");
    PressSlot(1);
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_EQ(hunt->hintFruit.get(), &TreasureOf(1, 1));

    // A new run makes a hint available again and puts the marker away.
    hunt->Play(1);
    EXPECT_FALSE(marker->activeSelf());
    Frames(1);
    EXPECT_EQ(hintsText->text, "Hint");
}

TEST_F(TreasureTest, AHintForATreasureBehindTheViewerStandsOnTheBorder) {
    // The butterfly is at z = -6, behind a camera that looks along +z, so its projection cannot be
    // used as a place on the screen.
    StartHunt({{{FruitType::Butterfly, Vec3(0.5f, 0.2f, -6)}, {FruitType::Stone, Vec3(0, 0, 6)}}},
              {FruitType::Butterfly, FruitType::Stone});
    hunt->Play(1);
    PressSlot(0);
    ASSERT_TRUE(marker->activeSelf());
    Frames(1);
    const Vec3 p = marker->transform().localPosition();
    // At least one coordinate has to sit on its limit, 540 sideways or 960 up and down, and
    // neither may pass it. Which of the four sides is used is left open.
    const bool onSide = std::fabs(std::fabs(p.x) - 540) < 1e-3f;
    const bool onEdge = std::fabs(std::fabs(p.y) - 960) < 1e-3f;
    EXPECT_TRUE(onSide || onEdge) << p.x << ", " << p.y;
    EXPECT_LE(std::fabs(p.x), 540.0f);
    EXPECT_LE(std::fabs(p.y), 960.0f);
}

TEST_F(TreasureTest, HintOffsetIsRandomWithinItsSize) {
    StartHunt({{{FruitType::Stone, Vec3(0, 0, 6)}}}, {FruitType::Stone});
    hunt->hintOffsetSize = 2;
    hunt->Play(1);
    PressSlot(0);
    // The offset is measured in marker sizes: size 2 times the marker's width of 80, set in
    // StartHunt, allows up to 160.
    EXPECT_LE(glm::length(hunt->offset), 2 * 80.0f);
    EXPECT_GT(glm::length(hunt->offset), 0.0f);
    const Vec2 centre = ScreenOf(TreasureOf(1, 0));
    const Vec3 markerAt = marker->transform().position();
    // The marker has to be moved by the very offset the manager reports, which ties the two
    // together whatever was drawn.
    EXPECT_NEAR(markerAt.x - centre.x, hunt->offset.x, 0.5f);
    EXPECT_NEAR(markerAt.y - centre.y, hunt->offset.y, 0.5f);
    hunt->SetHintHelp(true);
    EXPECT_TRUE(help->activeSelf());
    hunt->SetHintHelp(false);
    EXPECT_FALSE(help->activeSelf());
}

TEST_F(TreasureTest, ResetShowsEveryTreasureAndTheNextRunCountsAfresh) {
    StartHunt({kThreeButterfliesAndAStone}, {FruitType::Butterfly, FruitType::Stone});
    hunt->Play(1);
    Tap(TreasureOf(1, 0));
    Land();
    EXPECT_EQ(slots[0]->toCollect(), 2);
    hunt->Back();
    EXPECT_FALSE(hunt->isPlaying);
    // Includes the treasure that was found, which was inactive until Back.
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(TreasureOf(1, k).activeSelf()) << k;
    hunt->Play(1);
    // Three and not two: the slot counts the level again instead of going on from the last run.
    EXPECT_EQ(slots[0]->toCollect(), 3);
    EXPECT_EQ(CountText(0), "\nx3");
}

TEST_F(TreasureTest, LeavingALevelEndsItsFlightsSoTheNextRunCountsNoneOfThem) {
    StartHunt({kThreeButterfliesAndAStone}, {FruitType::Butterfly, FruitType::Stone});
    hunt->Play(1);
    Tap(TreasureOf(1, 0));
    Tap(TreasureOf(1, 3));
    // If a picture had landed already, the rest of the test would prove nothing, so it stops here.
    ASSERT_EQ(Flying(), 2) << "both still under way";
    hunt->Back();
    Frames(1);
    EXPECT_EQ(Flying(), 0) << "the pictures go with the run";
    hunt->Play(1);
    // Two seconds is the longest flight that Land accepts, so a picture left over from the old run
    // would have arrived and been counted by now.
    Seconds(2);
    EXPECT_EQ(Flying(), 0);
    EXPECT_EQ(slots[0]->toCollect(), 3);
    EXPECT_EQ(slots[1]->toCollect(), 1);
    EXPECT_EQ(Counted(), 0);
    EXPECT_TRUE(hunt->isPlaying);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(TreasureOf(1, k).activeSelf()) << k;

    // The new run's own finds fly and count as before.
    Tap(TreasureOf(1, 3));
    Land();
    EXPECT_EQ(slots[1]->toCollect(), 0);
    EXPECT_EQ(Counted(), 1);
}

TEST_F(TreasureTest, TheFlightTakesTheSameGameTimeAtAnyFrameRate) {
    std::vector<float> seconds;
    // The same flight is played at 60 and at 20 frames per second, each in a newly built scene.
    for (float dt : {1.0f / 60.0f, 1.0f / 20.0f}) {
        StartHunt({{{FruitType::Stone, Vec3(1.5f, 2, 6)}, {FruitType::Stone, Vec3(0, 0, 6)}}}, {FruitType::Stone});
        hunt->Play(1);
        InputEvent down = MakeEvent(InputEvent::Kind::MouseDown);
        down.position = ScreenOf(TreasureOf(1, 0));
        input->Queue(down);
        engine.Frame(dt);
        // Taken up by the first frame of the loop below, so the button is not left pressed for the
        // next round.
        input->Queue(MakeEvent(InputEvent::Kind::MouseUp));
        // The clock starts after the frame of the tap, so the first step of the flight is left out
        // in both rounds.
        const float start = engine.time().time();
        while (Flying() > 0) engine.Frame(dt);
        seconds.push_back(engine.time().time() - start);
        // Without this the next StartHunt would put its slots behind those of the scene it
        // replaces.
        slots.clear();
    }
    // Guards the comparison below, which two flights of no length would also pass.
    EXPECT_GT(seconds[0], 0.1f);
    // An arrival is only noticed at the end of a frame, so the times may differ by one of the
    // longer frames.
    EXPECT_NEAR(seconds[0], seconds[1], 1.0f / 20.0f + 1e-3f);
}

TEST_F(TreasureTest, AHintPointsAtOneOfItsKindStillToBeFound) {
    StartHunt({kThreeButterfliesAndAStone}, {FruitType::Butterfly, FruitType::Stone});
    hunt->Play(1);
    Tap(TreasureOf(1, 0));
    Land();
    PressSlot(0);
    ASSERT_TRUE(marker->activeSelf());
    // Found treasures are passed over, and of the two butterflies left the one earlier in the
    // level is expected.
    EXPECT_EQ(hunt->hintFruit.get(), &TreasureOf(1, 1)) << "the first butterfly has been found already";
}

}  // namespace
}  // namespace game
