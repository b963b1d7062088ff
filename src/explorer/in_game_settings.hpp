#pragma once

#include "explorer/first_person_look.hpp"
#include "explorer/fps_controls.hpp"
#include "platform/core/component.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"

namespace game {

// The visualisation scene's settings panel: a look-sensitivity slider that stores its
// value and applies it to the look at once.
class InGameSettings : public engine::Component {
public:
    engine::Ref<engine::Slider> senSlider;
    engine::Ref<engine::Text> sliderVal;  // the slider's value x 10, fraction dropped
    engine::Ref<FirstPersonLook> personLook;
    engine::Ref<FPSControls> controls;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> crossHair;

    void UpdateSlider();
    void OpenSettingPanel();
    void CloseSettings();

    static void Describe(engine::TypeBuilder<InGameSettings>& type);

    void OnStart() override;
};

}  // namespace game
