#pragma once

#include "minigames/shooter.hpp"

namespace game {

// First-person target shooting: the player turns the view and fires with the fire
// button; the waiting bullet keeps turning slowly towards random orientations.
class FPSShooterManager : public Shooter {
public:
    float rotSpeed = 0;  // degrees a frame of the waiting bullet's turn
    float t = 0;         // progress of the current turn, 0 to 1
    float speed = 0;     // increase of t a frame
    engine::Quat initBulletRot{1, 0, 0, 0};
    engine::Quat finalBulletRot{1, 0, 0, 0};

    static void Describe(engine::TypeBuilder<FPSShooterManager>& type);

    using Shooter::Play;

protected:
    void Play() override;
    void ShootUpdate() override;
};

}  // namespace game
