/*
 * Carries a throw from the hand to the air through shared fields. CreateBall leaves the new stone
 * in NewBall and its body in Cur_Ball, and ThrowAnim picks both up to push and release it. OnFrame
 * keeps cameraT on the main camera, which sets the character's facing and the direction of the
 * push.
 */
#include "adventure/stone_throw.hpp"

#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/scenefile/instantiate.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace game {

using namespace engine;

SPROUT_REGISTER_TYPE(StoneThrow, engine::Component, "StoneThrow");

void StoneThrow::Describe(engine::TypeBuilder<StoneThrow>& type) {
    type.Field("anim", &StoneThrow::anim)
        .Field("InstanceBall", &StoneThrow::InstanceBall)
        .Field("Hand", &StoneThrow::Hand)
        .Field("throwForce", &StoneThrow::throwForce)
        .Field("cameraT", &StoneThrow::cameraT)
        .Field("Cur_Ball", &StoneThrow::Cur_Ball)
        .Field("NewBall", &StoneThrow::NewBall)
        .Field("Instaniated", &StoneThrow::Instaniated)
        .Op("CreateBall", &StoneThrow::CreateBall);
}

void StoneThrow::OnStart() {
    Animator* a = GetComponent<Animator>();
    anim = a ? a->refAs<Animator>() : Ref<Animator>();
}

void StoneThrow::OnFrame() {
    Camera* main = Camera::main(engine());
    if (main && cameraT.get() != &main->gameObject()) cameraT = main->gameObject().ref();
    else if (!main) cameraT.reset();
}

void StoneThrow::OnPhysicsStep() {
    if (!Instaniated) return;
    if (GameObject* stone = NewBall.get()) scene().Remove(*stone, kUnreleasedLifetime);
}

void StoneThrow::CreateBall() {
    const GameObject* stoneTemplate = InstanceBall.get();
    GameObject* hand = Hand.get();
    // Only the template and the hand are required. Without a camera the character keeps its facing
    // and the stone is let go with no push; without an animator the throw goes on unanimated.
    if (!stoneTemplate || !hand) return;
    Instaniated = true;
    GameObject* stone = Instantiate(*stoneTemplate, hand->transform().position(), QuatIdentity());
    if (!stone) return;
    NewBall = stone->ref();
    stone->transform().SetParent(&hand->transform(), true);
    RigidBody* body = stone->GetComponent<RigidBody>();
    Cur_Ball = body ? body->refAs<RigidBody>() : Ref<RigidBody>();
    if (Animator* a = anim.get()) a->SetTrigger("Shoot");

    if (const GameObject* view = cameraT.get()) {
        Vec3 level = view->transform().forward();
        // Dropping the height keeps the character from leaning with the view: (0.6, -0.8, 0)
        // becomes (0.6, 0, 0).
        level.y = 0;
        // Looking straight down (to rounding) leaves no level direction: the identity.
        if (glm::length(level) < 1e-5f) level = Vec3(0.0f);
        transform().SetRotation(Slerp(transform().rotation(), LookRotation(level), 10));
    }
    StartRoutine(ThrowAnim());
}

engine::Routine StoneThrow::ThrowAnim() {
    if (RigidBody* body = Cur_Ball.get()) body->isKinematic = false;
    // Instaniated is still true during this wait, which lets OnPhysicsStep schedule the stone's
    // removal.
    co_await Seconds(0);
    Instaniated = false;
    // The references are read again because the stone or the camera may have gone during the wait.
    RigidBody* body = Cur_Ball.get();
    const GameObject* view = cameraT.get();
    if (body && view) body->AddForce(view->transform().forward() * throwForce, ForceMode::Impulse);
    // Until this the stone is a child of the hand and would keep following it.
    if (GameObject* stone = NewBall.get()) stone->transform().SetParent(nullptr, true);
}

}  // namespace game
