#pragma once

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"

namespace engine {
class RigidBody;
}

namespace game {

class PowerUpManager;

// The Garuda ride paid with score: from the ground the player is lifted 30 units onto
// the shown mount and bullets leave along the camera's view about ten times a second
// until the ride's time is up. Walking controls and camera stay as they are.
class GarudVahana : public engine::Component {
public:
    engine::Ref<engine::GameObject> GarudaVahan;  // the mount
    engine::Ref<engine::GameObject> Player;
    engine::Vec3 powerUpOffset{0.0f};  // (0, 30, 0) from the start
    bool hasPower = false;             // a ride can be started
    bool Activated = false;            // a ride is on
    engine::Ref<engine::GameObject> Ball;  // the bullet template
    engine::Ref<engine::GameObject> NewBall;
    engine::Ref<engine::GameObject> Hand;
    engine::Ref<engine::RigidBody> Curr_Ball;
    bool thrown = false;  // the next bullet may be started
    engine::Ref<PowerUpManager> manager;

    static constexpr float kBulletInterval = 0.1f;
    static constexpr float kBulletImpulse = 100;
    static constexpr float kBulletLifetime = 2.5f;

    // Starts a ride when the player stands on the ground and one is available.
    void GarudaPowerUp();

    static void Describe(engine::TypeBuilder<GarudVahana>& type);

    void OnStart() override;
    void OnPhysicsStep() override;

private:
    engine::RigidBody* PlayerBody() const;
    void SetFlag(bool on);
    bool endPending_ = false;  // the running ride's end is on its way
    engine::Routine Bullets();
    engine::Routine DisablePowerUp(int t);
};

}  // namespace game
