#pragma once

#include <string>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/ui/text.hpp"

namespace game {

class BackKey;
class CanvasManager;
class FPSControls;
class FirstPersonLook;
class FirstPersonMovement;
class Game;
class JoystickMovement;
class Jump;
class ScreenManager;
class Viz;

// Brings a visualisation scene up: orders its games, scales the viewer, tunes and
// switches on the first-person controls (phone mode), shows the model and starts the
// canvas flow. In augmented-reality mode it turns and scales the placed model with
// touch gestures, pauses on a right click (showing `displayText` while paused; the
// pause ends with the scene) and takes the back key: a BackKey on its object presses
// the innermost shown way back, and with none shown the key leaves for the home screen.
class VizManager : public engine::Component {
public:
    engine::Ref<Viz> viz;
    bool spawned = false;
    std::vector<engine::Ref<Game>> games;  // ascending by number
    float rotateSensitivity = 0;           // degrees per pixel of three-finger movement
    float scrollSensitivity = 0;           // degrees per unit of scroll
    float scaleSensitivity = 0;            // scale per pixel of pinch, times the initial scale
    float mouseScaleSensitivity = 0;
    float minScale = 0;                    // multiples of the initial scale
    float maxScale = 0;
    bool ar = false;
    engine::Ref<engine::GameObject> controller;  // the viewer
    engine::Ref<engine::Text> displayText;
    std::vector<engine::Ref<engine::GameObject>> mobileObjects;
    std::vector<engine::Ref<engine::GameObject>> computerObjects;

    // Shows the model; at t's world pose when t is given.
    void Spawn(engine::GameObject* t);
    // Back to the scene's main canvas.
    void Back();
    // Switches the first-person controls on, whatever canMove says.
    void SetMove(bool canMove);
    // Picks the mode before the start step: a scene that runs in both binds this to its
    // ARSession's onAugmented.
    void SetAR(bool augmented) { ar = augmented; }

    static void Describe(engine::TypeBuilder<VizManager>& type);

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnRemove() override;

private:
    void Gestures();
    void SetPaused(bool paused);

    engine::Ref<CanvasManager> canvasScript_;
    engine::Ref<ScreenManager> screenScript_;
    engine::Ref<FPSControls> controls_;
    engine::Ref<FirstPersonMovement> moveScript_;
    engine::Ref<Jump> jumpScript_;
    engine::Ref<FirstPersonLook> lookScript_;
    std::vector<engine::Ref<JoystickMovement>> joystickScripts_;
    float initScale_ = 0;
    float startTime_ = 0;
    std::string winText_;
    engine::Ref<BackKey> backKey_;  // augmented-reality mode: the key is read here
    bool paused_ = false;           // this manager stopped the clock
};

}  // namespace game
