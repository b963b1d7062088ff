#pragma once

#include <string>

#include "platform/core/math.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/ui/text.hpp"
#include "viz/game.hpp"

namespace game {

// The shared base of the shooting games: a bullet waits at a spawn point carried by
// the camera, firing launches it with a velocity change, a new bullet follows after a
// delay, and every target of the level hit once counts. How a shot is aimed (the
// per-frame ShootUpdate) and what the counter shows (DisplayHits) are the subclasses'.
class Shooter : public Game {
public:
    engine::Ref<engine::GameObject> bulletTemplate;  // a rigid body, a collider, the tag "Bullet"
    engine::Ref<engine::GameObject> bulletSpawn;
    engine::Vec2 shootOffset{0.0f};  // added sideways (x) and upward (y) to a button shot
    engine::Vec2 power{0.0f};        // y along the forward axis, x along the right axis
    float spread = 0;                // radius of a button shot's random scatter
    float fallSpread = 0;            // radius of the sideways push of a hit fruit
    float rotateSpread = 0;          // radius of the spin of a hit fruit
    float bulletLifetime = 0;        // seconds; 0 or less keeps a fired bullet until the next shot
    float newBulletDelay = 0;        // seconds between a shot and the next bullet
    engine::Ref<engine::Text> displayText;
    // The counter template: "{shot}", "{remaining}" and "{total}" are replaced.
    std::string displayString;
    engine::Ref<engine::GameObject> bullet;      // waiting at the spawn point; empty while reloading
    engine::Ref<engine::GameObject> prevBullet;  // the last fired bullet, kept while bulletLifetime <= 0
    engine::Vec3 initPos{0.0f};                  // the spawn point's local position
    engine::Vec3 initScale{1.0f};                // the spawn point's world scale
    engine::Ref<engine::RigidBody> rb;           // the waiting bullet's body

    static void Describe(engine::TypeBuilder<Shooter>& type);

    // For the fire button: shoots straight along the spawn point with a little scatter.
    void ShootButton();

    using Game::Play;
    void Reset() override;
    bool Collect(engine::GameObject* collectedObj, bool collect) override;

    void OnFrame() override;

protected:
    Shooter() = default;

    void Prepare() override;
    void Play() override;
    void Win() override;
    // Aims the waiting bullet; runs every frame while a bullet waits and a level is played.
    virtual void ShootUpdate() {}
    // Writes the counter into displayText.
    virtual void DisplayHits();

    // Fires the waiting bullet with `force` as a velocity change.
    void Shoot(engine::Vec3 force);
    void CreateNewBullet();
    void DestroyBullet();
};

}  // namespace game
