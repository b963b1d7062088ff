/*
 * Drives the adventure's in-game interface: it puts the player back, resets the level, and turns
 * settings input into stored preferences and live changes. OnCreate brings the stored sensitivity
 * to the camera and slider. OnStart then records the start position and the pots that Respwan and
 * RestartLevel work from. The sound and steering handlers store the preference first, then update
 * the running game and the icon or button colours, so the screen and the store agree. Referenced
 * objects are looked up with get() at each use and passed over when null.
 */
#include "adventure/ui_manager.hpp"

#include <cmath>

#include "adventure/hit_object.hpp"
#include "adventure/player_movement.hpp"
#include "adventure/power_up.hpp"
#include "adventure/power_up_flags.hpp"
#include "adventure/score_counter.hpp"
#include "adventure/third_person_camera.hpp"
#include "adventure/tpp_screen_man.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"
#include "shell/prefs.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(UIManager, engine::Component, "UIManager");

// The strings are the names by which scene files set fields and call operations, so they must stay
// letter for letter as they are, odd spellings such as "Respwan" and "DEfaultColor" included.
void UIManager::Describe(engine::TypeBuilder<UIManager>& type) {
    type.Field("Player", &UIManager::Player)
        .Field("StartPos", &UIManager::StartPos)
        .Field("Pots", &UIManager::Pots)
        .Field("senSlider", &UIManager::senSlider)
        .Field("sliderVal", &UIManager::sliderVal)
        .Field("TppCam", &UIManager::TppCam)
        .Field("panel", &UIManager::panel)
        .Field("crossHair", &UIManager::crossHair)
        .Field("SoundOffImg", &UIManager::SoundOffImg)
        .Field("SoundOnImg", &UIManager::SoundOnImg)
        .Field("screenScript", &UIManager::screenScript)
        .Field("score", &UIManager::score)
        .Field("movements", &UIManager::movements)
        .Field("ControlButtons", &UIManager::ControlButtons)
        .Field("SelectedColors", &UIManager::SelectedColors)
        .Field("DEfaultColor", &UIManager::DEfaultColor)
        .Op("Respwan", &UIManager::Respwan)
        .Op("RestartLevel", &UIManager::RestartLevel)
        .Op("Home", &UIManager::Home)
        .Op("SetControlColors", &UIManager::SetControlColors)
        .Op("CamSensitivity", &UIManager::CamSensitivity)
        .Op("OpenSettingPanel", &UIManager::OpenSettingPanel)
        .Op("CloseSettings", &UIManager::CloseSettings)
        .Op("SoundOn", &UIManager::SoundOn)
        .Op("SoundOff", &UIManager::SoundOff)
        .Op("TiltControls", &UIManager::TiltControls)
        .Op("JoystickControls", &UIManager::JoystickControls);
}

void UIManager::OnCreate() {
    const SettingsStore& prefs = Prefs(engine());
    Slider* slider = senSlider.get();
    // A stored value goes to both the camera and the slider. With nothing stored, the slider shows
    // 5, the camera keeps the sensitivity it already has, and nothing is written to the store
    // here.
    if (prefs.HasKey("sensitivity")) {
        const float stored = prefs.GetFloat("sensitivity");
        if (ThirdPersonCamera* cam = TppCam.get()) cam->mouseSensitivity = stored;
        if (slider) slider->SetValueWithoutNotify(stored);
    } else if (slider) {
        slider->SetValueWithoutNotify(5);
    }
    // The number beside the slider shows where it stands, as after a move of it.
    if (slider) ShowSensitivity(slider->value());
    // The stored sound choice is kept: a player who turned the sound off finds it off
    // when coming back.
}

void UIManager::OnStart() {
    movements = Ref<PlayerMovement>();
    if (PlayerMovement* m = scene().FindFirst<PlayerMovement>()) movements = m->refAs<PlayerMovement>();
    // This position is both the respawn point and the height from which OnFrame measures a fall.
    // Without a player, StartPos keeps the value it had.
    if (const GameObject* player = Player.get()) StartPos = player->transform().position();
    ScoreCounter* counter = GetComponent<ScoreCounter>();
    score = counter ? counter->refAs<ScoreCounter>() : Ref<ScoreCounter>();
    // Cleared first, so that entries set before the start are not listed twice. A pot that is
    // inactive at this moment stays out of the list, and RestartLevel will not reset it.
    Pots.clear();
    for (GameObject* pot : scene().FindAllWithTag("Target"))
        if (pot->activeInHierarchy()) Pots.push_back(pot->ref());
    UpdateSoundImg();
    TPPScreenMan* sound = GetComponent<TPPScreenMan>();
    screenScript = sound ? sound->refAs<TPPScreenMan>() : Ref<TPPScreenMan>();
    SetControlColors();
}

void UIManager::OnFrame() {
    GameObject* player = Player.get();
    // With StartPos.y at 2 the limit is 2 - 30 = -28: a player at -28 is left alone, one at -28.1
    // is put back.
    if (!player || player->transform().position().y >= StartPos.y - kFallOutDepth) return;
    Respwan();
    // Respwan only moves the transform. Without this the body would keep the speed gathered in the
    // fall and go on falling from the start position.
    if (RigidBody* body = player->GetComponent<RigidBody>()) body->velocity = Vec3(0.0f);
}

void UIManager::Respwan() {
    if (GameObject* player = Player.get()) player->transform().SetPosition(StartPos);
}

void UIManager::RestartLevel() {
    // The power-up is reset only while the shared flag says one is active, and it is looked for on
    // this same object.
    if (PowerUpFlags::Of(engine()).activated) {
        if (PowerUp* power = GetComponent<PowerUp>()) {
            power->ResetPowerUp();
            power->ResetAllPower();
        }
    }
    Respwan();
    for (const Ref<GameObject>& pot : Pots) {
        // A pot whose reference is null, or that has no HitObject, gives null here and is passed
        // over, so one such pot does not stop the rest from being reset.
        if (HitObject* hit = pot ? pot.get()->GetComponent<HitObject>() : nullptr) {
            hit->ResetGame();
            hit->ScoreUpdated = false;
        }
    }
    if (ScoreCounter* counter = score.get()) counter->CollectedPots = 0;
}

void UIManager::Home(std::string level) {
    // The restart runs first: once the load has replaced the scene there is no level
    // left to restart.
    RestartLevel();
    engine().Load(level);
}

void UIManager::ColourSchemes(bool tilt) {
    // Both buttons are needed, so a shorter list leaves the colours alone. Each call paints both,
    // so that one looks chosen: with tilt true, entry 1 gets SelectedColors and entry 0 gets
    // DEfaultColor.
    if (ControlButtons.size() < 2) return;
    if (Image* joystick = ControlButtons[0].get()) joystick->color = tilt ? DEfaultColor : SelectedColors;
    if (Image* tiltButton = ControlButtons[1].get()) tiltButton->color = tilt ? SelectedColors : DEfaultColor;
}

void UIManager::SetControlColors() {
    const SettingsStore& prefs = Prefs(engine());
    // Without a stored choice the joystick button is shown as chosen; a stored 1 means tilt. This
    // only paints the buttons and does not touch the movement component.
    ColourSchemes(prefs.HasKey("IsTilt") && prefs.GetInt("IsTilt") == 1);
}

void UIManager::CamSensitivity() {
    const Slider* slider = senSlider.get();
    if (!slider) return;
    const float v = slider->value();
    ShowSensitivity(v);
    SettingsStore& prefs = Prefs(engine());
    prefs.SetFloat("sensitivity", v);
    // The camera takes the value read back from the store, the same one OnCreate will give it next
    // time.
    if (ThirdPersonCamera* cam = TppCam.get()) cam->mouseSensitivity = prefs.GetFloat("sensitivity");
}

void UIManager::ShowSensitivity(float value) {
    // A slider at 0.57 gives 5.7, cut to "5". The cast to an integer keeps to_string from printing
    // decimals.
    if (Text* text = sliderVal.get()) text->text = std::to_string(static_cast<long long>(std::trunc(value * 10)));
}

void UIManager::OpenSettingPanel() {
    if (GameObject* p = panel.get()) p->SetActive(true);
    if (GameObject* cross = crossHair.get()) cross->SetActive(false);
    SetControlColors();
}

void UIManager::CloseSettings() {
    if (GameObject* p = panel.get()) p->SetActive(false);
    if (GameObject* cross = crossHair.get()) cross->SetActive(true);
}

void UIManager::ShowSound(bool on) {
    // The two icons are switched differently: the "on" icon's object is left as it is and only its
    // Image is hidden, while the "off" icon's whole object is switched.
    if (GameObject* onIcon = SoundOnImg.get())
        if (Image* image = onIcon->GetComponent<Image>()) image->enabled = on;
    if (GameObject* offIcon = SoundOffImg.get()) offIcon->SetActive(!on);
}

void UIManager::SoundOn() {
    // Stored before UpdateSound is called, because that call applies the stored volume; the other
    // way round it would apply the old one.
    Prefs(engine()).SetFloat("volume", 1);
    ShowSound(true);
    if (TPPScreenMan* sound = screenScript.get()) sound->UpdateSound();
}

void UIManager::SoundOff() {
    Prefs(engine()).SetFloat("volume", 0);
    ShowSound(false);
    if (TPPScreenMan* sound = screenScript.get()) sound->UpdateSound();
}

void UIManager::TiltControls() {
    // The store, the running movement component and the colours change together, so the choice
    // takes effect at once. Without a movement component it is still stored and shown.
    Prefs(engine()).SetInt("IsTilt", 1);
    if (PlayerMovement* m = movements.get()) m->IsJoystick = false;
    ColourSchemes(true);
}

void UIManager::JoystickControls() {
    Prefs(engine()).SetInt("IsTilt", 0);
    if (PlayerMovement* m = movements.get()) m->IsJoystick = true;
    ColourSchemes(false);
}

void UIManager::UpdateSoundImg() { ShowSound(Prefs(engine()).GetFloat("volume") == 1.0f); }

}  // namespace game
