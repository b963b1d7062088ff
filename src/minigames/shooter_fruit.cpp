/*
 * Lets a hit fruit drop and tumble under physics. OnStart looks up the game the fruit belongs to
 * and stores it as manager, which the hit handling in Target reports to. Reset freezes the body,
 * and Hit releases it with a random push and spin sized by that game.
 */
#include "minigames/shooter_fruit.hpp"

#include "minigames/fps_shooter_manager.hpp"
#include "minigames/shooter_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(ShooterFruit, Target, "ShooterFruit");

void ShooterFruit::Describe(engine::TypeBuilder<ShooterFruit>& type) {
    type.Field("FPS", &ShooterFruit::FPS).Field("Particles", &ShooterFruit::Particles);
}

void ShooterFruit::OnStart() {
    // The casts give both branches one type. If the wanted game is not in the scene, manager is
    // empty and bullets do not count.
    Shooter* found = FPS ? static_cast<Shooter*>(scene().FindFirst<FPSShooterManager>())
                         : static_cast<Shooter*>(scene().FindFirst<ShooterManager>());
    manager = found ? found->refAs<Shooter>() : engine::Ref<Shooter>();
}

void ShooterFruit::Reset() {
    Target::Reset();
    if (auto* body = GetComponent<engine::RigidBody>()) body->SetKinematic(true);
}

void ShooterFruit::Hit() {
    Target::Hit();
    auto* body = GetComponent<engine::RigidBody>();
    if (body) body->SetKinematic(false);
    if (const engine::GameObject* burst = Particles.get())
        engine::Instantiate(*burst, transform().position(), engine::QuatIdentity());
    const Shooter* game = manager.get();
    const float fall = game ? game->fallSpread : 0;
    const float spin = game ? game->rotateSpread : 0;
    const engine::Vec2 c = engine().random().InsideUnitCircle();
    const engine::Vec3 s = engine().random().InsideUnitSphere();
    if (!body) return;
    // The push is level, so gravity alone brings the fruit down: fallSpread 2 and c (0.5, -0.5)
    // give (1, 0, -1). Without a game both radii are 0.
    body->AddForce(engine::Vec3(c.x * fall, 0, c.y * fall), engine::ForceMode::VelocityChange);
    body->AddTorque(s * spin, engine::ForceMode::VelocityChange);
}

}  // namespace game
