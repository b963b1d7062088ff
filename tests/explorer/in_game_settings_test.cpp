// The in-game settings panel: the slider's text, the stored value, the look sensitivity
// (the same as the look's own start gives), and the panel and crosshair switches.

#include "explorer_fixture.hpp"

namespace game::testing {
namespace {

// The fixture builds a fresh scene for each Build and leaves the stored settings to the test,
// because the panel reads them in its start step. A test that needs a stored value must write it
// before it calls Build.
class InGameSettingsTest : public ExplorerTest {
protected:
    // A panel whose slider (range 0..max, starting at `initial`) is bound to UpdateSlider.
    void Build(float initial = 0.3f, float max = 1, float lookSensitivity = 4) {
        Start([&](Scene& s) {
            controls = &Controls(s, 2, 3, lookSensitivity, 1);
            body = MakeBody(s);
            GameObject& canvas = Canvas(s);
            GameObject& root = s.CreateObject("Settings", &canvas.transform());
            panelSettings = &root.AddComponent<InGameSettings>();
            panel = &s.CreateObject("Panel", &canvas.transform());
            // The panel starts hidden while InGameSettings sits on its own object beside it. The
            // slider and the label under the hidden panel still have to work, since most tests
            // move the slider without opening the panel.
            panel->SetActive(false);
            cross = &s.CreateObject("Crosshair", &canvas.transform());
            GameObject& sliderObject = s.CreateObject("Slider", &panel->transform());
            slider = &sliderObject.AddComponent<engine::Slider>();
            slider->SetMaxValue(max);
            // Set silently and before the listener is bound, so building the scene never runs
            // UpdateSlider and stores nothing by itself.
            slider->SetValueWithoutNotify(initial);
            // The listener is given by its method name as text, so renaming UpdateSlider means
            // changing this string too; the compiler would not notice.
            Bind<InGameSettings>(slider->onValueChanged, root, "UpdateSlider");
            label = &s.CreateObject("Value", &panel->transform()).AddComponent<engine::Text>();
            // The references are set before the first frame because the start step reports an
            // unset senSlider as an error.
            panelSettings->senSlider = slider->refAs<engine::Slider>();
            panelSettings->sliderVal = label->refAs<engine::Text>();
            panelSettings->panel = panel->ref();
            panelSettings->crossHair = cross->ref();
        });
        Frames(1);
    }

    // These point into the scene of the latest Build, and the next Build replaces them. Tests that
    // build in a loop read them again on each round.
    FPSControls* controls = nullptr;
    Body body;
    InGameSettings* panelSettings = nullptr;
    engine::Slider* slider = nullptr;
    engine::Text* label = nullptr;
    GameObject* panel = nullptr;
    GameObject* cross = nullptr;
};

TEST_F(InGameSettingsTest, TheStartFindsTheLookAndTheControls) {
    Build();
    // Build assigns neither reference, so both must come from the panel's own search of the scene.
    EXPECT_EQ(panelSettings->controls.get(), controls);
    EXPECT_EQ(panelSettings->personLook.get(), body.look);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(InGameSettingsTest, TheTextShowsTheValueTimes10WithTheFractionDropped) {
    // 0.99 gives 9.9 and shows 9. The 0.7 case is the delicate one: 0.7f lies just below 0.7, and
    // its product with 10 rounds to exactly 7 as a float, but kept as a double it would stay under
    // 7 and show 6.
    struct Case {
        float value;
        const char* text;
    } cases[] = {{1, "10"}, {0.99f, "9"}, {0.55f, "5"}, {0.7f, "7"}, {0.1f, "1"}, {0.09f, "0"}, {0, "0"},
                 {2.5f, "25"}};
    // A maximum of 3 leaves room for the 2.5 case, which the default maximum of 1 would clamp.
    Build(0.3f, 3);
    for (const Case& c : cases) {
        slider->SetValue(c.value);
        EXPECT_EQ(label->text, c.text) << c.value;
        EXPECT_FLOAT_EQ(settings->GetFloat("sensitivity"), c.value);
    }
}

TEST_F(InGameSettingsTest, ASliderChangeSetsTheLookAsTheLooksStartWould) {
    Build();
    slider->SetValue(0.5f);
    const float moved = body.look->sensitivity;
    // With the factor of 2 this is 4 x 0.5 x 2 = 4, so the later change to 0.25 gives 2.
    EXPECT_FLOAT_EQ(moved, 4 * 0.5f * FPSControls::kLookFactor);
    body.walker->Reset();  // the look starts again from the stored value
    EXPECT_FLOAT_EQ(body.look->sensitivity, moved);
    slider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(body.look->sensitivity, moved / 2) << "a lower value turns slower";
}

TEST_F(InGameSettingsTest, TheStoredValueMovesTheSliderAtTheStart) {
    struct Case {
        float stored;
        float slider;
        const char* text;
    } cases[] = {{0.8f, 0.8f, "8"}, {5, 1, "10"}, {-1, 0, "0"}};
    // After clamping to 0..1 each stored value still differs from the slider's 0.3, so the slider
    // really moves and its change event fires. The clamped result replaces the stored one: 5
    // becomes 1 and -1 becomes 0.
    for (const Case& c : cases) {
        settings->SetFloat("sensitivity", c.stored);
        Build(0.3f);
        EXPECT_FLOAT_EQ(slider->value(), c.slider) << c.stored;
        // The change event ran UpdateSlider: the text, the clamped value stored again.
        EXPECT_EQ(label->text, c.text) << c.stored;
        EXPECT_FLOAT_EQ(settings->GetFloat("sensitivity"), c.slider) << c.stored;
    }
}

TEST_F(InGameSettingsTest, WithoutAStoredValueTheSliderKeepsItsOwnAndNothingIsStored) {
    Build(0.3f);
    EXPECT_FLOAT_EQ(slider->value(), 0.3f);
    // No change event was raised, so the slider's own 0.3 must not turn into a setting the player
    // never chose.
    EXPECT_FALSE(settings->HasKey("sensitivity"));
    EXPECT_EQ(label->text, "");
}

TEST_F(InGameSettingsTest, OpeningAndClosingSwitchThePanelAndTheCrosshair) {
    Build();
    EXPECT_FALSE(panel->activeSelf());  // as the scene has it
    EXPECT_TRUE(cross->activeSelf());
    panelSettings->OpenSettingPanel();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(cross->activeSelf());
    // A second opening must leave the panel open: the method sets the state and does not toggle
    // it.
    panelSettings->OpenSettingPanel();
    EXPECT_TRUE(panel->activeSelf());
    panelSettings->CloseSettings();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(cross->activeSelf());
}

TEST_F(InGameSettingsTest, APanelWithoutItsPartsIsReportedAndStillStoresTheValue) {
    InGameSettings* bare = nullptr;
    engine::Slider* lone = nullptr;
    Start([&](Scene& s) {
        GameObject& o = s.CreateObject("Settings");
        bare = &o.AddComponent<InGameSettings>();
        lone = &s.CreateObject("Slider").AddComponent<engine::Slider>();
    });
    Frames(1);
    EXPECT_THAT(Errors(), ::testing::Contains(::testing::HasSubstr("the scene has no FPSControls")));
    EXPECT_THAT(Errors(), ::testing::Contains(::testing::HasSubstr("the scene has no FirstPersonLook")));
    EXPECT_THAT(Errors(), ::testing::Contains(::testing::HasSubstr("senSlider is not set")));
    // With no slider, text, panel or crosshair set, these three calls must return without touching
    // the missing parts.
    bare->UpdateSlider();
    bare->OpenSettingPanel();
    bare->CloseSettings();
    bare->senSlider = lone->refAs<engine::Slider>();
    lone->SetValue(0.4f);
    // This slider has no listener bound, so the handler is called by hand. Only the slider is set
    // by now; storing 0.4 must not depend on the text or the look being there.
    bare->UpdateSlider();
    EXPECT_FLOAT_EQ(settings->GetFloat("sensitivity"), 0.4f);
}

}  // namespace
}  // namespace game::testing
