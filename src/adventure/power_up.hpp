#pragma once

#include <string>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"

namespace engine {
class RigidBody;
}

namespace game {

class ThirdPersonCamera;

// The Garuda flight that a star starts: the mount is shown under the lifted player,
// movement and camera switch to flight, the right stick replaces the left one and the
// camera's touch field, bullets leave along the camera's view at a steady rate and a
// countdown shows the time left. When the time is up everything returns to walking.
class PowerUp : public engine::Component {
public:
    engine::Ref<engine::GameObject> GarudaVahana;  // the mount
    engine::Ref<engine::GameObject> Player;
    engine::Ref<engine::GameObject> InstanceBall;  // the bullet template
    bool thrown = false;                           // a bullet's cool-down runs
    engine::Ref<engine::GameObject> NewBall;
    engine::Ref<engine::GameObject> Hand;
    engine::Ref<engine::RigidBody> Curr_Ball;
    engine::Vec3 powerUpOffset{0.0f};  // (0, GarudaHeight, 0)
    int MaxPowerUpTime = 0;            // length of every flight after the first
    int PowerUpTime = 30;              // length of the next flight
    bool Instantiated = false;         // the current flight is set up
    float GarudaHeight = 0;
    float nextBallTime = 0;  // delay of each scheduled burst
    float Timer = 0;         // cool-down between two bullets
    float burstSpeed = 0;
    engine::Ref<ThirdPersonCamera> TppCam;
    engine::Ref<engine::GameObject> Ljoystick;
    engine::Ref<engine::GameObject> Rjoystick;
    engine::Ref<engine::GameObject> TouchFiled;
    engine::Ref<engine::GameObject> cameraT;
    engine::Ref<engine::GameObject> CollectText;
    float StartTime = 0;  // the countdown's next value plus one
    engine::Ref<engine::GameObject> TimerUi;

    bool TimeReduced() const { return timeReduced_; }
    // The process-wide flag: a flight is on, from the star's pick-up to its reset.
    bool Activated() const;
    void SetActivated(bool on);

    // Ends the flight's own state: mount hidden, gravity back, countdown hidden, the
    // next flight MaxPowerUpTime long.
    void ResetPowerUp();
    // Walking controls, camera and movement back.
    void ResetAllPower();
    void BurstFire();

    // The countdown's text for `seconds` left: "0" minutes ":" seconds, two digits.
    static std::string CountdownText(float seconds);

    static void Describe(engine::TypeBuilder<PowerUp>& type);

    void OnCreate() override { powerUpOffset = engine::Vec3(0.0f, GarudaHeight, 0.0f); }
    void OnPhysicsStep() override;

private:
    void SetTimeReduced(bool on) { timeReduced_ = on; }
    void GarudaPowerup();
    void ShowTimer(bool shown);
    void SetTimerText(float seconds);
    engine::RigidBody* PlayerBody() const;
    engine::Routine Bullets();
    engine::Routine GarudaTimer();
    engine::Routine PowerUpTimeMan(int t);

    bool timeReduced_ = false;
    engine::RoutineHandle timeOut_{};
    engine::RoutineHandle tick_{};
};

}  // namespace game
