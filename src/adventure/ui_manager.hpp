#pragma once

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace engine {
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

class PlayerMovement;
class ScoreCounter;
class ThirdPersonCamera;
class TPPScreenMan;

// The adventure's HUD: respawn, restart (every pot back, the count at zero, any flight
// ended), leave, and the settings panel with the look sensitivity, sound on and off and
// the choice between joystick and tilt steering, kept under "sensitivity", "volume" and
// "IsTilt".
class UIManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> Player;
    engine::Vec3 StartPos{0.0f};
    std::vector<engine::Ref<engine::GameObject>> Pots;  // every active "Target" at the start
    engine::Ref<engine::Slider> senSlider;
    engine::Ref<engine::Text> sliderVal;  // the slider's value times 10
    engine::Ref<ThirdPersonCamera> TppCam;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> crossHair;
    engine::Ref<engine::GameObject> SoundOffImg;
    engine::Ref<engine::GameObject> SoundOnImg;
    engine::Ref<TPPScreenMan> screenScript;
    engine::Ref<ScoreCounter> score;
    engine::Ref<PlayerMovement> movements;
    std::vector<engine::Ref<engine::Image>> ControlButtons;  // 0: joystick, 1: tilt
    engine::Color SelectedColors;
    engine::Color DEfaultColor;

    void Respwan();
    void RestartLevel();
    // Loads the scene `level` and restarts the one being left.
    void Home(std::string level);
    void SetControlColors();
    void CamSensitivity();
    void OpenSettingPanel();
    void CloseSettings();
    void SoundOn();
    void SoundOff();
    void TiltControls();
    void JoystickControls();

    static void Describe(engine::TypeBuilder<UIManager>& type);

    // A player this far below its start has left the world (fallen through the ground
    // or out past the edge); it is put back at the start, at rest.
    static constexpr float kFallOutDepth = 30;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void UpdateSoundImg();
    void ColourSchemes(bool tilt);
    void ShowSensitivity(float value);
    void ShowSound(bool on);
};

}  // namespace game
