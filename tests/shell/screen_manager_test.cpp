/*
 * Starts a scene with a screen manager and checks what it does at start and on later calls. At
 * start it fills in missing settings, mutes audio sources, sets two texts and fixes the screen's
 * orientation. After that the tests press on the screen to get star bursts, or call the shared
 * operations directly. Settings and engine carry over from one started scene to the next within a
 * test, which is how a later launch is played through.
 */
#include "shell_fixture.hpp"

#include "platform/device/device.hpp"
#include "platform/device/screen_orientation.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/ui/text.hpp"
#include "shell/screen_manager.hpp"

namespace game {
namespace {

using namespace engine;
using testing::ShellTest;

class ScreenManagerTest : public ShellTest {
protected:
    // Runs no frame itself; callers run one so that the manager's start step takes effect. The
    // scales of 2 and 3 differ from 1 and from each other, so a burst's final scale shows whether
    // both were used. The scene owns the returned manager.
    ScreenManager* StartManager(bool portrait = true) {
        ScreenManager* manager = nullptr;
        Start("HomeScreen", [&](Scene& s) {
            GameObject& o = s.CreateObject("Manager");
            manager = &o.AddComponent<ScreenManager>();
            manager->portrait = portrait;
            GameObject& burst = s.CreateTemplateObject("Burst");
            burst.transform().SetLocalScale(Vec3(2));
            manager->stars = burst.ref();
            GameObject& canvas = s.CreateObject("Canvas");
            canvas.transform().SetLocalScale(Vec3(3));
            manager->canvas = canvas.ref();
        });
        return manager;
    }
};

TEST_F(ScreenManagerTest, FirstLaunchWritesDefaultsAndALaterLaunchKeepsStoredValues) {
    StartManager();
    Frames(1);
    EXPECT_EQ(settings->GetFloat("volume"), 1.0f);
    EXPECT_EQ(settings->GetFloat("sensitivity"), 5.0f);
    // The first launch writes only the two defaults above; these keys stay absent until something
    // else sets them.
    EXPECT_FALSE(settings->HasKey("IsTilt"));
    EXPECT_FALSE(settings->HasKey("viz"));

    // Zero is a stored value and not a missing one. A test for zero in place of a test for the key
    // would bring back the default of 1.
    settings->SetFloat("volume", 0);
    settings->SetFloat("sensitivity", 2.5f);
    StartManager();
    Frames(1);
    EXPECT_EQ(settings->GetFloat("volume"), 0.0f);
    EXPECT_EQ(settings->GetFloat("sensitivity"), 2.5f);
}

TEST_F(ScreenManagerTest, StoredVolumeMutesEverySourceIncludingInactiveOnes) {
    struct Case {
        float volume;
        bool muted;
    };
    // The limit lies at 0.5: 0.49 mutes, while 0.5 itself does not.
    for (Case c : {Case{0, true}, Case{0.49f, true}, Case{0.5f, false}, Case{1, false}}) {
        settings->SetFloat("volume", c.volume);
        std::vector<Ref<AudioSource>> sources;
        Start("HomeScreen", [&](Scene& s) {
            s.CreateObject("Manager").AddComponent<ScreenManager>();
            GameObject& hidden = s.CreateObject("Hidden");
            hidden.SetActive(false);
            // Active itself but under an inactive parent, so the search for sources has to go down
            // into inactive branches.
            GameObject& deep = s.CreateObject("Deep", &hidden.transform());
            sources.push_back(deep.AddComponent<AudioSource>().refAs<AudioSource>());
            sources.push_back(s.CreateObject("Music").AddComponent<AudioSource>().refAs<AudioSource>());
        });
        Frames(1);
        for (auto& src : sources) EXPECT_EQ(src.get()->mute, c.muted) << "volume " << c.volume;
    }
}

TEST_F(ScreenManagerTest, NamesTextsOnStart) {
    Ref<Text> name, email;
    Start("HomeScreen", [&](Scene& s) {
        auto& m = s.CreateObject("Manager").AddComponent<ScreenManager>();
        auto& n = s.CreateObject("Name").AddComponent<Text>();
        auto& e = s.CreateObject("Mail").AddComponent<Text>();
        // Both texts start with other content, so the checks show that the manager overwrites
        // them, the second one with nothing.
        n.text = "x";
        e.text = "someone@example.org";
        m.nameText = n.refAs<Text>();
        m.emailText = e.refAs<Text>();
        name = m.nameText;
        email = m.emailText;
    });
    Frames(1);
    EXPECT_EQ(name.get()->text, "Teams");
    EXPECT_EQ(email.get()->text, "");
}

TEST_F(ScreenManagerTest, LandscapeSceneOnAnUprightDeviceTurnsRightThenRotatesBetweenLandscapes) {
    ScreenOrientation* screen = ScreenOrientation::Of(engine);
    ASSERT_EQ(screen->orientation(), Orientation::Portrait);
    StartManager(false);
    Frames(1);
    // The request is for automatic rotation, and the four flags below limit it to the two
    // landscape positions.
    EXPECT_EQ(screen->requested(), Orientation::AutoRotation);
    EXPECT_TRUE(IsLandscape(screen->orientation()));
    EXPECT_FALSE(screen->autorotateToPortrait());
    EXPECT_FALSE(screen->autorotateToPortraitUpsideDown());
    EXPECT_TRUE(screen->autorotateToLandscapeLeft());
    EXPECT_TRUE(screen->autorotateToLandscapeRight());
    // Width and height change places with the turn.
    EXPECT_EQ(Screen::Of(engine)->width(), 1920);
    EXPECT_EQ(Screen::Of(engine)->height(), 1080);

    // The same device goes on to a portrait scene, which must undo the landscape flags as well as
    // turn the screen back.
    StartManager(true);
    Frames(1);
    EXPECT_EQ(screen->orientation(), Orientation::Portrait);
    EXPECT_EQ(screen->requested(), Orientation::Portrait);
    EXPECT_TRUE(screen->autorotateToPortrait());
    EXPECT_FALSE(screen->autorotateToPortraitUpsideDown());
    EXPECT_FALSE(screen->autorotateToLandscapeLeft());
}

TEST_F(ScreenManagerTest, TapBurstsLandUnderTheFingerOnTheReferenceLayout) {
    struct Case {
        Vec2 tap;
        Vec3 local;
    };
    // Positions count from the canvas centre: on 1080 by 1920 a tap at (0, 0) lands at (-540,
    // -960). The canvas scale of 3 does not enter into the position.
    for (Case c : {Case{{540, 960}, {0, 0, 0}}, Case{{0, 0}, {-540, -960, 0}}, Case{{1080, 1920}, {540, 960, 0}}}) {
        // A new scene for each case, so the canvas holds only the burst of this tap.
        ScreenManager* manager = StartManager();
        Frames(1);
        Press(c.tap);
        Frames(1);
        GameObject* canvas = manager->canvas.get();
        ASSERT_EQ(canvas->transform().childCount(), 1);
        Transform* burst = canvas->transform().GetChild(0);
        EXPECT_EQ(burst->localPosition(), c.local);
        EXPECT_EQ(burst->localScale(), Vec3(6)) << "own scale 2 times the parent's 3";
        // Ends the press, so that the next case begins with a new one.
        Release();
        Frames(1);
    }
}

TEST_F(ScreenManagerTest, BurstsGoAfterOneAndAHalfSecondsAndNeedATemplate) {
    ScreenManager* manager = StartManager();
    Frames(1);
    Press({100, 100});
    Frames(1);
    Release();
    Transform& canvas = manager->canvas.get()->transform();
    ASSERT_EQ(canvas.childCount(), 1);
    Frames(70);  // 1.4 s
    EXPECT_EQ(canvas.childCount(), 1);
    // Brings the total to 76 frames or 1.52 s, just past the burst's lifetime.
    Frames(6);
    EXPECT_EQ(canvas.childCount(), 0);

    // Without a template a tap makes no burst, and it must not log an error either.
    manager->stars.reset();
    Press({100, 100});
    Frames(1);
    EXPECT_EQ(canvas.childCount(), 0);
    EXPECT_TRUE(engine.log().Lines(LogLevel::Error).empty());
}

TEST_F(ScreenManagerTest, SharedOperations) {
    ScreenManager* manager = StartManager(false);
    Frames(1);
    // The manager was started for landscape, so the width is the longer side.
    EXPECT_EQ(manager->GetSize(), Vec2(1920, 1080));
    manager->Vibrate();
    manager->ButtonSound();  // no audio source on the manager: only the line
    EXPECT_TRUE(Logged("Vibrate"));
    EXPECT_TRUE(Logged("Sound"));
    EXPECT_EQ(Device::Of(engine)->vibrationCount(), 1);

    // The new scene is checked after a frame has run. The old manager goes with its scene, so each
    // later operation starts a new one.
    manager->StartLevel("SceneSelection");
    Frames(1);
    EXPECT_EQ(engine.scene().name(), "SceneSelection");

    StartManager()->Reset();
    Frames(1);
    EXPECT_EQ(scenes->built.back(), "HomeScreen");

    StartManager()->StartLevel("Nowhere");
    Frames(1);
    // An unknown scene name leaves the current scene running and logs an error.
    EXPECT_EQ(engine.scene().name(), "HomeScreen");
    EXPECT_FALSE(engine.log().Lines(LogLevel::Error).empty());
}

}  // namespace
}  // namespace game
