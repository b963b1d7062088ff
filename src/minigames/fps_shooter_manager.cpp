/*
 * Turns the waiting bullet through a chain of random orientations at a steady rate. Each update
 * blends two stored rotations by t and, once close to the target, starts the next turn from the
 * orientation reached.
 */
#include "minigames/fps_shooter_manager.hpp"

#include <algorithm>

#include "platform/core/engine.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(FPSShooterManager, Shooter, "FPSShooterManager");

void FPSShooterManager::Describe(engine::TypeBuilder<FPSShooterManager>& type) {
    type.Field("rotSpeed", &FPSShooterManager::rotSpeed)
        .Field("t", &FPSShooterManager::t)
        .Field("speed", &FPSShooterManager::speed)
        .Field("initBulletRot", &FPSShooterManager::initBulletRot)
        .Field("finalBulletRot", &FPSShooterManager::finalBulletRot);
}

void FPSShooterManager::Play() {
    Shooter::Play();
    // Start and target are made equal, so the first ShootUpdate sees no angle left and picks a
    // random target at once.
    if (const engine::GameObject* waiting = bullet.get()) initBulletRot = finalBulletRot = waiting->transform().rotation();
    speed = rotSpeed;
    t = 0;
}

void FPSShooterManager::ShootUpdate() {
    engine::GameObject* waiting = bullet.get();
    if (!waiting) return;
    engine::Transform& turned = waiting->transform();
    turned.SetRotation(engine::Slerp(initBulletRot, finalBulletRot, std::clamp(t, 0.0f, 1.0f)));
    t += speed;
    if (engine::Angle(turned.rotation(), finalBulletRot) > 1) return;
    t = 0;
    initBulletRot = turned.rotation();
    finalBulletRot = engine().random().Rotation();
    // Dividing by the angle keeps the pace equal for long and short turns: rotSpeed 2 over 90
    // degrees adds about 0.022 to t a frame.
    const float turn = engine::Angle(initBulletRot, finalBulletRot);
    // A turn of no angle is over at once.
    speed = turn > 0 ? rotSpeed / turn : 1;
}

}  // namespace game
