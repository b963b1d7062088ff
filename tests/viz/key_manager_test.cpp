// The key sequence: key icons, keys played in order, shown and hidden keys, the
// end-of-sequence actions and the clock.

#include "viz_fixture.hpp"

#include "platform/media/particle_burst.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "viz/key_manager.hpp"

namespace game {
namespace {

using namespace engine;
using testing::GameParts;
using testing::ProbeGame;
using testing::VizParts;
using testing::VizTest;

// Counts the runs of the end-of-sequence actions.
class EndProbe : public Component {
public:
    int runs = 0;
    void Run() { ++runs; }
};

const Color kNormal{0.5f, 0.5f, 0.5f, 1};
const Color kCollected{1, 0.8f, 0.1f, 1};
constexpr float kDistance = 120;

struct KeySpec {
    int number;
    bool display;
    int game;  // index into the built games
    int level;
};

// A test calls StartKeys once, which builds the scene and steps one frame, then drives the manager
// through StartKey and the games' counts. The pointers below are null until then.
class KeyManagerTest : public VizTest {
protected:
    KeyManagerTest() {
        RegisterQueuedTypes();
        auto& registry = TypeRegistry::Global();
        // The registry is global while the fixture is built anew for each test, so the type is
        // registered just the first time; StartKeys looks it up by this name.
        if (!registry.Find("TestEndProbe")) registry.Register<EndProbe>("TestEndProbe").Op("Run", &EndProbe::Run);
    }

    // Two games (A and B, levels 1 to 3 with one object each) and the keys as listed,
    // in that order on their objects; the clock writes two displays.
    void StartKeys(std::vector<KeySpec> specs, std::string clock = "Time {time}") {
        // The builder runs inside Start, before the engine gets the scene, so the manager finds
        // its fields filled when it comes up.
        Start("Viz3", [&](Scene& s) {
            v = MakeViz(s);
            v.canvas->keyed = true;
            // One object per level means that a count of 1 wins whichever level is being played,
            // which WinLevelOf relies on.
            games.push_back(MakeGame(s, v, "A", 1, {{1, 1}, {2, 1}, {3, 1}}));
            games.push_back(MakeGame(s, v, "B", 2, {{1, 1}, {2, 1}, {3, 1}}));
            manager = &v.manager->AddComponent<KeyManager>();
            container = &s.CreateObject("Keys");
            GameObject& icon = s.CreateTemplateObject("Key icon");
            icon.AddComponent<Image>();
            manager->keyIconTemplate = icon.ref();
            GameObject& burst = s.CreateTemplateObject("Key burst");
            burst.AddComponent<ParticleBurst>();
            manager->collectParticleTemplate = burst.ref();
            manager->keysContainer = container->ref();
            for (int i = 0; i < 2; ++i) {
                clocks.push_back(&s.CreateObject("Clock " + std::to_string(i)).AddComponent<Text>());
                manager->timeTexts.push_back(clocks.back()->refAs<Text>());
            }
            manager->timeDisplayString = clock;
            manager->distance = kDistance;
            manager->normalColor = kNormal;
            manager->collectedColor = kCollected;
            GameObject& end = s.CreateObject("End");
            probe = &end.AddComponent<EndProbe>();
            // The action is wired by hand: target object, component type and operation. Find must
            // succeed here, since its result is dereferenced at once to look up Run.
            Action run;
            run.target = end.ref();
            run.component = TypeRegistry::Global().Find("TestEndProbe");
            run.operation = run.component->FindOperation("Run");
            manager->onCollectedAll.actions.push_back(run);
            // The keys go into the scene in listed order and unsorted, so a test can check that
            // the manager does the ordering.
            for (const KeySpec& spec : specs) {
                Key& k = s.CreateObject("Key " + std::to_string(spec.number)).AddComponent<Key>();
                k.number = spec.number;
                k.display = spec.display;
                k.game = games[static_cast<std::size_t>(spec.game)].game->refAs<Game>();
                k.level = spec.level;
                k.objective = "Objective of key " + std::to_string(spec.number);
            }
        });
        Frames(1);
    }

    ProbeGame* GameOf(int i) const { return static_cast<ProbeGame*>(games[static_cast<std::size_t>(i)].game); }
    // Wins the level that game i is playing.
    void WinLevelOf(int i) { GameOf(i)->SetCount(1); }
    // A hidden key keeps its child slot, so i is the key's place in the ordered sequence and not
    // its place among the visible icons.
    GameObject& Icon(int i) const { return container->transform().GetChild(i)->gameObject(); }
    Color Tint(int i) const { return Icon(i).GetComponent<Image>()->color; }
    // Counts bursts by name among the manager object's children, where collecting a shown key puts
    // them; a finished burst drops out of the count.
    int Bursts() const {
        int n = 0;
        for (Transform* c : v.manager->transform().children())
            if (c->gameObject().name() == "Key burst") ++n;
        return n;
    }
    // Rounds to the nearest frame, as 0.02 has no exact float form and plain truncation could lose
    // one: 5 s becomes 250 frames.
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

    VizParts v;
    std::vector<GameParts> games;
    KeyManager* manager = nullptr;
    GameObject* container = nullptr;
    std::vector<Text*> clocks;
    EndProbe* probe = nullptr;
};

TEST_F(KeyManagerTest, ShownIconsStandSideBySideAndHiddenKeysKeepTheirChildSlot) {
    // Listed 3, 1, 2: ordered 1, 2, 3 whatever the scene's order.
    StartKeys({{3, true, 0, 3}, {1, true, 0, 1}, {2, false, 1, 1}});
    ASSERT_EQ(manager->keys().size(), 3u);
    ASSERT_EQ(container->transform().childCount(), 3);
    // Key 1 stands at 0 and key 2 takes the next place at 120, but being hidden it does not move
    // the place on, so key 3 stands at 120 too.
    const std::vector<float> x = {0, kDistance, kDistance};
    const std::vector<bool> shown = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        Key* k = manager->keys()[static_cast<std::size_t>(i)].get();
        EXPECT_EQ(k->number, i + 1);
        EXPECT_EQ(k->keyScript.get(), manager);
        EXPECT_FLOAT_EQ(Icon(i).transform().localPosition().x, x[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(Icon(i).activeSelf(), shown[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(Tint(i), kNormal);
    }
    EXPECT_EQ(manager->currentIndex(), -1);
    EXPECT_EQ(manager->currentKey(), nullptr);
}

TEST_F(KeyManagerTest, OnlyTheNextKeyStarts) {
    StartKeys({{1, true, 0, 2}, {2, true, 1, 3}});
    // With the index at -1 the next key is number 1, so a call for 2 changes nothing and its game
    // stays idle.
    manager->StartKey(2);
    EXPECT_EQ(manager->currentIndex(), -1);
    EXPECT_FALSE(GameOf(1)->isPlaying);
    manager->StartKey(7);  // no such key
    EXPECT_EQ(manager->currentIndex(), -1);

    manager->StartKey(1);
    EXPECT_EQ(manager->currentIndex(), 0);
    EXPECT_TRUE(GameOf(0)->isPlaying);
    EXPECT_EQ(GameOf(0)->levelNumber, 2);
    EXPECT_EQ(GameOf(0)->key.get(), manager->keys()[0].get());
    EXPECT_EQ(v.objective->text, "Objective of key 1");

    GameOf(0)->calls.clear();
    manager->StartKey(1);  // twice: the second time nothing happens
    manager->StartKey(2);  // the current key is not won yet
    EXPECT_TRUE(GameOf(0)->calls.empty());
    EXPECT_EQ(manager->currentIndex(), 0);
    EXPECT_FALSE(GameOf(1)->isPlaying);
}

TEST_F(KeyManagerTest, WinningAShownKeyCollectsItAndStartsTheNextKey) {
    StartKeys({{1, true, 0, 1}, {2, true, 1, 2}});
    manager->StartKey(1);
    // No frame is stepped after this: the count reaches the goal, the win completes the key, and
    // the manager colours the icon, adds the burst and starts key 2 within the call.
    WinLevelOf(0);
    EXPECT_EQ(Tint(0), kCollected);
    EXPECT_EQ(Tint(1), kNormal);
    EXPECT_EQ(Bursts(), 1);
    EXPECT_EQ(manager->currentIndex(), 1);
    EXPECT_TRUE(GameOf(1)->isPlaying);
    EXPECT_EQ(GameOf(1)->levelNumber, 2);
    EXPECT_EQ(v.objective->text, "Objective of key 2");
    // The won game's canvases close; the next game's are open.
    EXPECT_FALSE(games[0].gameCanvas->activeSelf());
    EXPECT_FALSE(games[0].winCanvas->activeSelf());
    EXPECT_TRUE(games[1].gameCanvas->activeSelf());
    EXPECT_FALSE(games[1].winCanvas->activeSelf());
}

TEST_F(KeyManagerTest, AHiddenKeyWaitsForTheWinCanvasButton) {
    StartKeys({{1, false, 0, 1}, {2, true, 1, 1}});
    manager->StartKey(1);
    Key* first = manager->keys()[0].get();
    first->StartNextKey();  // not won yet: ignored
    EXPECT_EQ(manager->currentIndex(), 0);

    WinLevelOf(0);
    // Won but still current: a key that is not displayed holds the sequence, with both canvases
    // open, until the game's StartNextKey is called. It gets no burst and its icon keeps the
    // normal colour.
    EXPECT_TRUE(first->Win());
    EXPECT_EQ(manager->currentIndex(), 0);
    EXPECT_FALSE(GameOf(1)->isPlaying);
    EXPECT_TRUE(games[0].gameCanvas->activeSelf());
    EXPECT_TRUE(games[0].winCanvas->activeSelf());
    EXPECT_EQ(Bursts(), 0);
    EXPECT_EQ(Tint(0), kNormal);

    GameOf(0)->StartNextKey();  // the win canvas's button
    EXPECT_FALSE(games[0].gameCanvas->activeSelf());
    EXPECT_FALSE(games[0].winCanvas->activeSelf());
    EXPECT_EQ(manager->currentIndex(), 1);
    EXPECT_TRUE(GameOf(1)->isPlaying);
}

TEST_F(KeyManagerTest, ConsecutiveKeysOfOneGameKeepItsCanvasOpen) {
    // Both keys belong to game A. Closing the won game's canvas must not leave it closed for the
    // level that follows, though the win canvas has to go.
    StartKeys({{1, true, 0, 1}, {2, true, 0, 2}});
    manager->StartKey(1);
    WinLevelOf(0);
    EXPECT_TRUE(GameOf(0)->isPlaying);
    EXPECT_EQ(GameOf(0)->levelNumber, 2);
    EXPECT_TRUE(games[0].gameCanvas->activeSelf());
    EXPECT_FALSE(games[0].winCanvas->activeSelf());
}

TEST_F(KeyManagerTest, TheLastKeyEndsTheSequenceOnceAndFreezesTheClock) {
    StartKeys({{1, true, 0, 1}, {2, true, 1, 1}});
    manager->StartKey(1);
    Seconds(1);
    WinLevelOf(0);
    Seconds(2);  // the first burst has gone by now
    WinLevelOf(1);
    EXPECT_EQ(Tint(1), kCollected);
    EXPECT_EQ(Bursts(), 1);
    EXPECT_EQ(probe->runs, 1);
    // After the last key the index equals the number of keys, one past the last valid index 1.
    EXPECT_EQ(manager->currentIndex(), 2);
    // The win came between frames, so one more frame lets the clock write its final text: 1 s plus
    // 2 s gives 03s. A clock still running would reach 08s after the next 5 s.
    Frames(1);
    const std::string stopped = clocks[0]->text;
    EXPECT_EQ(stopped, "Time 03s");
    Seconds(5);
    EXPECT_EQ(clocks[0]->text, stopped);
    EXPECT_EQ(clocks[1]->text, stopped);

    // Nothing starts or ends again.
    manager->StartNextKey();
    manager->StartKey(1);
    manager->StartKey(2);
    EXPECT_EQ(probe->runs, 1);
    EXPECT_EQ(manager->currentIndex(), 2);
    EXPECT_FALSE(GameOf(0)->isPlaying);
    EXPECT_FALSE(GameOf(1)->isPlaying);
}

TEST_F(KeyManagerTest, ASceneWithoutKeysEndsAtOnce) {
    StartKeys({});
    EXPECT_TRUE(container->transform().children().empty());
    // The step from -1 finds no key to start, so the end actions run without a win.
    manager->StartNextKey();
    EXPECT_EQ(probe->runs, 1);
}

struct ClockCase {
    std::string name;
    std::string clock;
    float seconds;
    std::string expected;
};

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second
// ::testing::Test base beside the one from VizTest.
class KeyClockTest : public KeyManagerTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(KeyClockTest, EveryDisplayShowsTheTemplateWithTheElapsedTime) {
    const ClockCase& c = GetParam();
    StartKeys({{1, true, 0, 1}}, c.clock);
    // These 2 s must not count: with 65 s after the start the display reads 01m 05s, not 01m 07s.
    Seconds(2);  // before the first key the clock stands at zero
    EXPECT_EQ(clocks[0]->text, manager->ClockText());
    manager->StartKey(1);
    Seconds(c.seconds);
    EXPECT_EQ(clocks[0]->text, c.expected);
    EXPECT_EQ(clocks[1]->text, c.expected);
}

// The last argument turns the case name into the test's suffix, so the names must be unique and
// made of letters, digits or underscores. A time under a minute leaves the minutes out: 5 s is
// 05s, 65 s is 01m 05s.
INSTANTIATE_TEST_SUITE_P(
    Templates, KeyClockTest,
    ::testing::Values(ClockCase{"Plain", "{time}", 65, "01m 05s"},
                      ClockCase{"WithoutPlaceholder", "Hurry up!", 65, "Hurry up!"},
                      ClockCase{"Twice", "{time} / {time}", 65, "01m 05s / 01m 05s"},
                      ClockCase{"UnderAMinute", "Time: {time}", 5, "Time: 05s"},
                      ClockCase{"AWholeMinute", "{time}", 120, "02m 00s"}),
    [](const auto& info) { return info.param.name; });

TEST_F(KeyManagerTest, BeforeTheFirstKeyTheClockReadsZero) {
    StartKeys({{1, true, 0, 1}});
    Seconds(3);
    EXPECT_EQ(clocks[0]->text, "Time 00s");
}

}  // namespace
}  // namespace game
