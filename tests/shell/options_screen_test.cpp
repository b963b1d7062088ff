/*
 * Runs the options screen in a small scene built in code and checks what it stores, shows and
 * mutes. A test writes its settings first, then StartOptions builds the scene and runs a frame in
 * which the screen takes the stored values over. Later calls go straight to the returned screen,
 * and the checks read back the settings, the widgets and an audio source on an inactive object.
 */
#include "shell_fixture.hpp"

#include "platform/media/audio_source.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "shell/options_screen.hpp"

namespace game {
namespace {

using namespace engine;
using testing::ShellTest;

class OptionsScreenTest : public ShellTest {
protected:
    // The scene owns the returned screen, so a pointer from an earlier call must not be used after
    // the next one. Without withText the text reference stays unset.
    OptionsScreen* StartOptions(bool withText = true) {
        OptionsScreen* options = nullptr;
        Start("HomeScreen", [&](Scene& s) {
            GameObject& panel = s.CreateObject("Options");
            panel.AddComponent<ScreenManager>();
            options = &panel.AddComponent<OptionsScreen>();
            auto& slider = s.CreateObject("Slider").AddComponent<Slider>();
            // Makes room for the stored values the tests use; the slider keeps its value within
            // its limits, so one above the maximum would not come back unchanged.
            slider.SetMaxValue(10);
            options->sensitivitySlider = slider.refAs<Slider>();
            if (withText) options->sensitivityText = s.CreateObject("Value").AddComponent<Text>().refAs<Text>();
            GameObject& on = s.CreateObject("SoundOn");
            on.AddComponent<Image>();
            options->soundOnImg = on.ref();
            options->soundOffImg = s.CreateObject("SoundOff").ref();
            GameObject& hidden = s.CreateObject("Hidden");
            hidden.SetActive(false);
            source = hidden.AddComponent<AudioSource>().refAs<AudioSource>();
        });
        Frames(1);
        return options;
    }
    std::string ShownSensitivity(OptionsScreen* o) { return o->sensitivityText.get()->text; }
    // The two pictures are switched in different ways: the "on" one by its Image component, the
    // "off" one by its whole object.
    bool SoundOnShown(OptionsScreen* o) { return o->soundOnImg.get()->GetComponent<Image>()->enabled; }
    bool SoundOffShown(OptionsScreen* o) { return o->soundOffImg.get()->activeSelf(); }

    Ref<AudioSource> source;
};

TEST_F(OptionsScreenTest, SensitivityShowsTenTimesTheStoredValueRoundedHalfToEven) {
    struct Case {
        float stored;
        const char* shown;
    };
    // 0.25 gives 2.5 and shows "2", while 0.75 gives 7.5 and shows "8": a half goes to the even
    // neighbour.
    for (Case c : {Case{5, "50"}, Case{0.25f, "2"}, Case{0.75f, "8"}, Case{1, "10"}}) {
        settings->SetFloat("sensitivity", c.stored);
        OptionsScreen* options = StartOptions();
        EXPECT_EQ(ShownSensitivity(options), c.shown) << c.stored;
        EXPECT_FLOAT_EQ(options->sensitivitySlider.get()->value(), c.stored);
    }
}

TEST_F(OptionsScreenTest, WithoutTheTextTheSliderIsLeftAlone) {
    settings->SetFloat("sensitivity", 7);
    OptionsScreen* options = StartOptions(false);
    // The stored 7 is not loaded: without a text to show it, the screen skips the slider as well.
    EXPECT_FLOAT_EQ(options->sensitivitySlider.get()->value(), 0);
}

TEST_F(OptionsScreenTest, ChangingTheSliderStoresAndShowsTheValue) {
    OptionsScreen* options = StartOptions();
    // Called directly, because the fixture connects no listener to the slider.
    options->ChangeSensitivity(3.3f);
    EXPECT_FLOAT_EQ(settings->GetFloat("sensitivity"), 3.3f);
    EXPECT_EQ(ShownSensitivity(options), "33");
}

// The slider's change event stores the value and sets the slider again; limits set the
// wrong way round once made that flip between them without end.
TEST_F(OptionsScreenTest, ASliderWithReversedLimitsSettlesOnOneValue) {
    OptionsScreen* options = StartOptions();
    Slider& slider = *options->sensitivitySlider.get();
    slider.SetMinValue(10);
    slider.SetMaxValue(0.1f);
    // Closes the loop: each slider change calls the screen, which sets the slider again.
    slider.AddListener([options](float v) { options->ChangeSensitivity(v); });
    // The reversed limits still act as the range from 0.1 to 10: 20 ends at 10, and the 0 set
    // further down ends at 0.1, shown as "1".
    slider.SetValue(20);
    EXPECT_FLOAT_EQ(slider.value(), 10);
    slider.SetValue(0);
    EXPECT_FLOAT_EQ(slider.value(), 0.1f);
    EXPECT_FLOAT_EQ(settings->GetFloat("sensitivity"), 0.1f);
    EXPECT_EQ(ShownSensitivity(options), "1");
}

// No frame runs between a button call and its checks, so the call itself must store the volume,
// switch the pictures and set the mute.
TEST_F(OptionsScreenTest, SoundButtonsStoreShowAndMuteAtOnce) {
    OptionsScreen* options = StartOptions();
    options->SoundOff();
    EXPECT_EQ(settings->GetFloat("volume"), 0.0f);
    EXPECT_TRUE(source.get()->mute) << "sources on inactive objects too, without waiting a frame";
    EXPECT_FALSE(SoundOnShown(options));
    EXPECT_TRUE(SoundOffShown(options));
    options->SoundOn();
    EXPECT_EQ(settings->GetFloat("volume"), 1.0f);
    EXPECT_FALSE(source.get()->mute);
    EXPECT_TRUE(SoundOnShown(options));
    EXPECT_FALSE(SoundOffShown(options));
}

// Pictures and muting use different limits. At 0.5 the screen already shows sound as off, while
// sources are muted only below that volume.
TEST_F(OptionsScreenTest, HalfVolumeShowsSoundOffButLeavesSourcesUnmuted) {
    settings->SetFloat("volume", 0.5f);
    OptionsScreen* options = StartOptions();
    EXPECT_FALSE(SoundOnShown(options));
    EXPECT_TRUE(SoundOffShown(options));
    EXPECT_FALSE(source.get()->mute);
}

}  // namespace
}  // namespace game
