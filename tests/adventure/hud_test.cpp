// The adventure's HUD and settings: the sensitivity slider, sound on and off over every
// audio source, the steering scheme and its colours, the settings read back at the next
// opening, respawn, restart and leaving, and the level-start report.

#include "adventure/hit_object.hpp"
#include "adventure/power_up_flags.hpp"
#include "adventure/score_counter.hpp"
#include "adventure/tpp_analytics.hpp"
#include "adventure/tpp_screen_man.hpp"
#include "adventure/ui_manager.hpp"
#include "adventure_fixture.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/ui/slider.hpp"

namespace game::adventure_test {
namespace {

// Two clearly different colours, so a button that keeps the wrong one fails the comparison.
const Color kSelected{0, 1, 0, 1};
const Color kDefault{1, 1, 1, 1};

// Builds a whole settings screen around a UIManager. The stored settings live outside the scene,
// so calling Build twice in a test stands for closing the game and opening it again.
class HudTest : public AdventureTest {
protected:
    void Build() {
        // A second Build replaces the scene, and the pointers collected from the first one must
        // not be used again.
        sources.clear();
        Start([&](Scene& s) {
            Ground(s);
            MainCamera(s, Vec3(0, 3, -6));
            p = MakePlayer(s, Vec3(0, 1, 0));
            GameObject& canvas = UiCanvas(s);
            GameObject& panelObject = Element(s, canvas, "Settings", Vec2(960, 540), Vec2(800, 600));
            // The panel starts closed, so the slider and its number sit under an inactive parent.
            // The HUD still has to fill them in at the start.
            panelObject.SetActive(false);
            slider = &Element(s, panelObject, "Slider", Vec2(960, 700), Vec2(400, 40)).AddComponent<Slider>();
            // With a range up to 10 and a display of ten times the value, the number beside the
            // slider runs up to 100.
            slider->SetMaxValue(10);
            valueText = &Element(s, panelObject, "Value", Vec2(1200, 700), Vec2(80, 40)).AddComponent<Text>();
            GameObject& joystickButton = Element(s, panelObject, "Joystick", Vec2(800, 500), Vec2(160, 80));
            GameObject& tiltButton = Element(s, panelObject, "Tilt", Vec2(1100, 500), Vec2(160, 80));
            GameObject& soundOn = Element(s, canvas, "SoundOn", Vec2(100, 900), Vec2(80, 80));
            GameObject& soundOff = Element(s, canvas, "SoundOff", Vec2(100, 900), Vec2(80, 80));
            GameObject& cross = Element(s, canvas, "Cross", Vec2(960, 540), Vec2(40, 40));

            rig = &Object(s, "Rig").AddComponent<ThirdPersonCamera>();
            rig->target = p.body->ref();

            pot = &Object(s, "Pot", Vec3(0, 1, 6));
            // The HUD gathers its Pots by itself; nothing here assigns them. The first test
            // expects it to have found this one.
            pot->SetTag("Target");
            pot->AddComponent<CapsuleCollider>().radius = 0.4f;
            pot->AddComponent<RigidBody>().isKinematic = true;
            potHit = &pot->AddComponent<HitObject>();
            potHit->Score = 10;

            GameObject& music = Object(s, "Music");
            sources.push_back(&music.AddComponent<AudioSource>());
            GameObject& hidden = Object(s, "Hidden", Vec3(0.0f), &music.transform());
            // This source sits two levels down under an object that is switched off below. A
            // search limited to active objects would miss it and leave it unmuted.
            sources.push_back(&Object(s, "Deep", Vec3(0.0f), &hidden.transform()).AddComponent<AudioSource>());
            hidden.SetActive(false);

            GameObject& controller = Object(s, "Controller");
            controller.SetTag("GameController");
            counter = &controller.AddComponent<ScoreCounter>();
            counter->FinalScore = 100;
            sources.push_back(&controller.AddComponent<AudioSource>());
            controller.AddComponent<TPPScreenMan>();
            controller.AddComponent<TPPAnalytics>();
            hud = &controller.AddComponent<UIManager>();
            hud->Player = p.body->ref();
            hud->senSlider = slider->refAs<Slider>();
            hud->sliderVal = valueText->refAs<Text>();
            hud->TppCam = rig->refAs<ThirdPersonCamera>();
            hud->panel = panelObject.ref();
            hud->crossHair = cross.ref();
            hud->SoundOnImg = soundOn.ref();
            hud->SoundOffImg = soundOff.ref();
            // The order matters: index 0 is the joystick button and index 1 the tilt button, and
            // the two colour helpers below read them by index.
            hud->ControlButtons = {joystickButton.GetComponent<Image>()->refAs<Image>(),
                                   tiltButton.GetComponent<Image>()->refAs<Image>()};
            hud->SelectedColors = kSelected;
            hud->DEfaultColor = kDefault;
        });
        Frames(1);
    }
    Color JoystickColour() { return hud->ControlButtons[0].get()->color; }
    Color TiltColour() { return hud->ControlButtons[1].get()->color; }
    // The two sound pictures are switched in different ways: the "on" picture by its Image's
    // enabled flag, the "off" picture by activating its whole object. Each helper has to read the
    // matching switch.
    bool SoundOnShown() { return hud->SoundOnImg.get()->GetComponent<Image>()->enabled; }
    bool SoundOffShown() { return hud->SoundOffImg.get()->activeSelf(); }

    PlayerParts p;
    Slider* slider = nullptr;
    Text* valueText = nullptr;
    ThirdPersonCamera* rig = nullptr;
    GameObject* pot = nullptr;
    HitObject* potHit = nullptr;
    ScoreCounter* counter = nullptr;
    UIManager* hud = nullptr;
    std::vector<AudioSource*> sources;
};

// Defaults are not treated alike: the volume is written to the settings as 1, while the
// sensitivity is shown as 5 without storing a key. The slider's 5 appears as "50".
TEST_F(HudTest, AFreshStartUsesTheDefaults) {
    Build();
    EXPECT_EQ(slider->value(), 5);
    EXPECT_EQ(valueText->text, "50");
    EXPECT_EQ(rig->mouseSensitivity, 5) << "the camera keeps its own start value";
    EXPECT_FALSE(settings->HasKey("sensitivity"));
    EXPECT_EQ(settings->GetFloat("volume"), 1);
    for (AudioSource* source : sources) EXPECT_FALSE(source->mute);
    EXPECT_TRUE(SoundOnShown());
    EXPECT_FALSE(SoundOffShown());
    EXPECT_EQ(JoystickColour(), kSelected);
    EXPECT_EQ(TiltColour(), kDefault);
    EXPECT_TRUE(p.movement->IsJoystick);
    EXPECT_EQ(hud->Pots.size(), 1u);
}

// 0.55 × 10 = 5.5, which is cut to "5" and not rounded to "6". The setting and the camera receive
// the unscaled 0.55, so the shortened text loses nothing.
TEST_F(HudTest, TheSliderShowsTenTimesItsValueTruncatedAndStoresIt) {
    Build();
    slider->SetValue(0.55f);
    // Called by hand, since this scene does not connect the slider's change to the HUD.
    hud->CamSensitivity();
    EXPECT_EQ(valueText->text, "5");
    EXPECT_FLOAT_EQ(settings->GetFloat("sensitivity"), 0.55f);
    EXPECT_FLOAT_EQ(rig->mouseSensitivity, 0.55f);
}

// The three sources cover a plain object, one below an inactive parent, and the HUD's own object.
// Sound is switched back on to show that both the muting and the pictures can be undone.
TEST_F(HudTest, SoundOffMutesEverySourceInactiveOnesIncluded) {
    Build();
    hud->SoundOff();
    EXPECT_EQ(settings->GetFloat("volume"), 0);
    for (AudioSource* source : sources) EXPECT_TRUE(source->mute);
    EXPECT_FALSE(SoundOnShown());
    EXPECT_TRUE(SoundOffShown());
    hud->SoundOn();
    EXPECT_EQ(settings->GetFloat("volume"), 1);
    for (AudioSource* source : sources) EXPECT_FALSE(source->mute);
    EXPECT_TRUE(SoundOnShown());
    EXPECT_FALSE(SoundOffShown());
}

// The choice has to reach three places together: the stored IsTilt, the player's IsJoystick and
// the two button colours. Going back to the joystick stores 0 and does not delete the key.
TEST_F(HudTest, TheSchemeButtonsStoreTheChoiceAndColourIt) {
    Build();
    hud->TiltControls();
    EXPECT_EQ(settings->GetInt("IsTilt"), 1);
    EXPECT_FALSE(p.movement->IsJoystick);
    EXPECT_EQ(TiltColour(), kSelected);
    EXPECT_EQ(JoystickColour(), kDefault);
    hud->JoystickControls();
    EXPECT_EQ(settings->GetInt("IsTilt"), 0);
    EXPECT_TRUE(p.movement->IsJoystick);
    EXPECT_EQ(JoystickColour(), kSelected);
}

TEST_F(HudTest, TheSettingsAreReadBackAtTheNextOpening) {
    Build();
    slider->SetValue(2.5f);
    hud->CamSensitivity();
    hud->TiltControls();
    hud->SoundOff();
    // The new scene starts from fresh components, and slider, hud, rig and p now point into it.
    // Whatever matches the earlier choices below must have come from the stored settings.
    Build();
    EXPECT_EQ(slider->value(), 2.5f);
    // 2.5 × 10 gives "25". The text has to be written while the settings are loaded, because
    // CamSensitivity is not called after this second Build.
    EXPECT_EQ(valueText->text, "25") << "the number beside the slider agrees with it";
    EXPECT_EQ(rig->mouseSensitivity, 2.5f);
    EXPECT_FALSE(p.movement->IsJoystick);
    EXPECT_EQ(TiltColour(), kSelected);
    EXPECT_EQ(settings->GetFloat("volume"), 0) << "the sound-off choice is kept";
    for (AudioSource* source : sources) EXPECT_TRUE(source->mute);
    EXPECT_TRUE(SoundOffShown());
}

// Both settings are written before Build because they are read when the scene starts. The volume
// of 0.7 separates two rules: it is not exactly 1, so the "off" picture shows, yet it is not below
// 0.5, so the sources still play.
TEST_F(HudTest, AStoredTiltOtherThanOneMeansTheJoystick) {
    settings->SetInt("IsTilt", 2);
    settings->SetFloat("volume", 0.7f);
    Build();
    EXPECT_TRUE(p.movement->IsJoystick);
    EXPECT_EQ(JoystickColour(), kSelected);
    EXPECT_TRUE(SoundOffShown()) << "only exactly 1 shows sound on";
    for (AudioSource* source : sources) EXPECT_FALSE(source->mute) << "muted only below one half";
}

TEST_F(HudTest, ThePanelHidesTheCrossWhileOpen) {
    Build();
    hud->OpenSettingPanel();
    EXPECT_TRUE(hud->panel.get()->activeSelf());
    EXPECT_FALSE(hud->crossHair.get()->activeSelf());
    hud->CloseSettings();
    EXPECT_FALSE(hud->panel.get()->activeSelf());
    EXPECT_TRUE(hud->crossHair.get()->activeSelf());
}

// Everything a reset could touch is first changed by hand. Respawn must then leave the pot and the
// counts as they are, while restart resets the pot and the collected count but keeps the score.
TEST_F(HudTest, RespawnMovesOnlyThePlayerAndRestartPutsThePotsBack) {
    Build();
    const Vec3 start = hud->StartPos;
    EXPECT_LT(glm::distance(start, Vec3(0, 1, 0)), 0.01f);
    potHit->collided = true;
    potHit->ScoreUpdated = true;
    pot->transform().SetPosition(Vec3(5, 0, 9));
    counter->CollectedPots = 1;
    counter->Score = 10;
    PowerUpFlags::Of(engine).activationScore = 1;
    p.body->transform().SetPosition(Vec3(10, 1, 10));
    hud->Respwan();
    // Exact equality works because no frame runs between the call and the check, so physics has
    // not moved the player.
    EXPECT_EQ(p.body->transform().position(), start);
    EXPECT_TRUE(potHit->ScoreUpdated);
    EXPECT_EQ(counter->CollectedPots, 1);

    // The player is moved away again; otherwise the restart's own move to the start would not be
    // seen.
    p.body->transform().SetPosition(Vec3(10, 1, 10));
    hud->RestartLevel();
    EXPECT_EQ(p.body->transform().position(), start);
    EXPECT_FALSE(potHit->collided);
    EXPECT_FALSE(potHit->ScoreUpdated);
    EXPECT_EQ(pot->transform().position(), Vec3(0, 1, 6));
    EXPECT_EQ(counter->CollectedPots, 0);
    EXPECT_EQ(counter->Score, 10) << "the score is kept";
    EXPECT_EQ(PowerUpFlags::Of(engine).activationScore, 1) << "so is the count toward a star";
}

// The flight flag is raised first, so the check proves that leaving the level clears it.
TEST_F(HudTest, HomeLoadsTheSceneAndEndsAFlight) {
    Build();
    PowerUpFlags::Of(engine).activated = true;
    hud->Home("SceneSelection");
    Frames(2);
    EXPECT_EQ(scene().name(), "SceneSelection");
    EXPECT_FALSE(PowerUpFlags::Of(engine).activated);
}

TEST_F(HudTest, TheLevelStartIsReportedOncePerOpening) {
    // Counts exact matches in the engine's log. The log outlives a scene change, so the count adds
    // up over both openings: 1, then 2.
    auto starts = [&] {
        std::vector<std::string> lines = engine.log().Lines(LogLevel::Info);
        return std::count(lines.begin(), lines.end(), "Started playing the level Adventure");
    };
    Build();
    // Ten frames give a report wrongly repeated every frame the chance to show up as a count above
    // 1.
    Frames(10);
    EXPECT_EQ(starts(), 1);
    Build();
    Frames(10);
    EXPECT_EQ(starts(), 2);
}

}  // namespace
}  // namespace game::adventure_test
