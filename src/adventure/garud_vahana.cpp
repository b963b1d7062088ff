/*
 * Runs a timed ride as a small state machine shared by a start call, the physics step and two
 * routines. GarudaPowerUp lifts the player and opens the gate for bullets; each physics step that
 * finds the gate open starts one bullet routine, which closes it until its shot has left. The
 * first such step of a ride also starts the countdown that undoes the ride.
 */
#include "adventure/garud_vahana.hpp"

#include "adventure/player_movement.hpp"
#include "adventure/power_up_manager.hpp"
#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/animator.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(GarudVahana, engine::Component, "GarudVahana");

void GarudVahana::Describe(engine::TypeBuilder<GarudVahana>& type) {
    type.Field("GarudaVahan", &GarudVahana::GarudaVahan)
        .Field("Player", &GarudVahana::Player)
        .Field("powerUpOffset", &GarudVahana::powerUpOffset)
        .Field("hasPower", &GarudVahana::hasPower)
        .Field("Activated", &GarudVahana::Activated)
        .Field("Ball", &GarudVahana::Ball)
        .Field("NewBall", &GarudVahana::NewBall)
        .Field("Hand", &GarudVahana::Hand)
        .Field("Curr_Ball", &GarudVahana::Curr_Ball)
        .Field("thrown", &GarudVahana::thrown)
        .Field("manager", &GarudVahana::manager)
        .Op("GarudaPowerUp", &GarudVahana::GarudaPowerUp);
}

void GarudVahana::OnStart() {
    // Replaces whatever offset the scene file supplied.
    powerUpOffset = Vec3(0, 30, 0);
    PowerUpManager* m = GetComponent<PowerUpManager>();
    manager = m ? m->refAs<PowerUpManager>() : Ref<PowerUpManager>();
}

RigidBody* GarudVahana::PlayerBody() const {
    const GameObject* player = Player.get();
    return player ? player->GetComponent<RigidBody>() : nullptr;
}

void GarudVahana::SetFlag(bool on) {
    if (Animator* a = Player.get() ? Player.get()->GetComponent<Animator>() : nullptr) a->SetBool("GarudaPowerUp", on);
}

void GarudVahana::GarudaPowerUp() {
    const PlayerMovement* movement = Player.get() ? Player.get()->GetComponent<PlayerMovement>() : nullptr;
    // The ride is spent on starting, so another call does nothing until hasPower is set again.
    if (!movement || !movement->Grounded || !hasPower) return;
    Activated = true;
    hasPower = false;
    if (GameObject* mount = GarudaVahan.get()) mount->SetActive(true);
    if (GameObject* player = Player.get()) player->transform().Translate(powerUpOffset, true);
    if (RigidBody* body = PlayerBody()) body->useGravity = false;
    SetFlag(true);
    thrown = true;
}

void GarudVahana::OnPhysicsStep() {
    // Both flags are needed. A bullet still waiting when the ride ends sets thrown again
    // afterwards, and only Activated then keeps more from being fired.
    if (!Activated || !thrown) return;
    StartRoutine(Bullets());
    // One end per ride: an end left over from an earlier ride would cut a new one short.
    if (!endPending_) {
        endPending_ = true;
        // Without a manager the ride gets a time of 0 seconds.
        const PowerUpManager* m = manager.get();
        StartRoutine(DisablePowerUp(m ? m->garudaTime : 0));
    }
}

engine::Routine GarudVahana::Bullets() {
    // Closing the gate here keeps later physics steps from starting a second bullet during the
    // wait.
    thrown = false;
    const GameObject* bullet = Ball.get();
    const GameObject* hand = Hand.get();
    GameObject* copy = bullet && hand ? Instantiate(*bullet, hand->transform().position(), QuatIdentity()) : nullptr;
    NewBall = copy ? copy->ref() : Ref<GameObject>();
    co_await Seconds(kBulletInterval);
    // The bullet is fetched again through its reference, since it may have been removed during the
    // wait.
    if (GameObject* shot = NewBall.get()) {
        RigidBody* body = shot->GetComponent<RigidBody>();
        Curr_Ball = body ? body->refAs<RigidBody>() : Ref<RigidBody>();
        const Camera* main = Camera::main(engine());
        // Without a body or a main camera the bullet gets no push, but it is still removed after
        // its lifetime.
        if (body && main) {
            body->isKinematic = false;
            body->AddForce(main->transform().forward() * kBulletImpulse, ForceMode::Impulse);
        }
        scene().Remove(*shot, kBulletLifetime);
    }
    // The gate reopens even if no bullet could be made, so the next step tries again.
    thrown = true;
}

engine::Routine GarudVahana::DisablePowerUp(int t) {
    co_await Seconds(static_cast<float>(t));
    // Cleared together with the ride, so that the next ride can start its own countdown.
    endPending_ = false;
    Activated = false;
    thrown = false;
    SetFlag(false);
    if (GameObject* mount = GarudaVahan.get()) mount->SetActive(false);
    if (RigidBody* body = PlayerBody()) body->useGravity = true;
}

}  // namespace game
