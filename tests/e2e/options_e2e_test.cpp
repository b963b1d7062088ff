// The home screen's options as a player meets them: the sound switched off, on and off
// again across runs that read the stored file back, and the buttons' click sound.

#include "e2e_run.hpp"

namespace {

using namespace sprout_e2e;

constexpr const char* kSoundOn = "Canvas/Options Panel/Sound On";

// Whether the Sound On control can be pressed: shown, its picture drawn and hit, its
// button on.
void ExpectPressable(const json& dump, const std::string& when) {
    SCOPED_TRACE(when);
    const json& on = GameRun::Object(dump, kSoundOn);
    EXPECT_TRUE(on.value("activeInHierarchy", false));
    const json& image = GameRun::Component(on, "Image");
    EXPECT_TRUE(image.value("enabled", false));
    EXPECT_TRUE(image.value("raycastTarget", false));
    const json& button = GameRun::Component(on, "Button");
    EXPECT_TRUE(button.value("enabled", false));
    EXPECT_TRUE(button.value("interactable", false));
}

bool Muted(const json& dump) { return GameRun::Component(GameRun::Object(dump, "Manager"), "AudioSource")["mute"]; }

TEST(OptionsEndToEnd, SoundGoesOffComesBackOnAndGoesOffAgain) {
    GameRun run("sound");
    struct Step {
        const char* script;
        int volume;  // stored afterwards
    };
    for (Step step : {Step{"home_sound_off.txt", 0}, Step{"home_sound_on.txt", 1}, Step{"home_sound_off.txt", 0}}) {
        SCOPED_TRACE(step.script);
        const bool wasOff = step.volume == 1;
        ASSERT_EQ(run.Play("HomeScreen", step.script).code, 0) << run.outcome().err;
        ASSERT_GE(run.dumps().size(), 2u);
        // The panel opens in the state the stored file holds; Sound On can be pressed
        // either way.
        const json &opened = run.dump(0), &pressed = run.dump(1);
        EXPECT_EQ(Muted(opened), wasOff);
        EXPECT_EQ(GameRun::Shown(opened, "Canvas/Options Panel/Sound Off Mark"), wasOff);
        ExpectPressable(opened, "panel opened");
        EXPECT_EQ(Muted(pressed), step.volume == 0);
        EXPECT_EQ(GameRun::Shown(pressed, "Canvas/Options Panel/Sound Off Mark"), step.volume == 0);
        EXPECT_EQ(GameRun::Component(GameRun::Object(pressed, "Canvas/Options Panel/Sound On Mark"), "Image")["enabled"],
                  step.volume == 1);
        ExpectPressable(pressed, "after the press");
        EXPECT_EQ(run.Settings()["float"]["volume"], step.volume);
    }
}

TEST(OptionsEndToEnd, TheHomeScreensButtonsClick) {
    GameRun run("click");
    ASSERT_EQ(run.Play("HomeScreen", "home_sound_off.txt").code, 0) << run.outcome().err;
    EXPECT_TRUE(Contains(run.outcome().out, "Sound\n"));
    const json& source = GameRun::Component(GameRun::Object(run.dump(0), "Manager"), "AudioSource");
    EXPECT_EQ(source["clip"], "sounds/click.wav");
    EXPECT_TRUE(source["isPlaying"]) << "the Options button's click is playing";
}

}  // namespace
