/*
 * Turns taps and contact with the player into bool switches on animators. OnFrame looks for a new
 * mouse press and casts a ray from the camera, while the trigger callbacks only check who touched
 * the volume. Both ways end in SetAnimation, which also times the object's removal, and each is
 * idle while its parameter name is empty.
 */
#include "viz/anim_play.hpp"

#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/media/animator.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/ui_system.hpp"
#include "viz/active_animators.hpp"
#include "viz/player_collider.hpp"

namespace game {

SPROUT_REGISTER_TYPE(AnimPlay, engine::Component, "AnimPlay");

void AnimPlay::Describe(engine::TypeBuilder<AnimPlay>& type) {
    type.Field("clickAnim", &AnimPlay::clickAnim)
        .Field("proximityAnim", &AnimPlay::proximityAnim)
        .Field("destroyTimer", &AnimPlay::destroyTimer);
}

void AnimPlay::OnFrame() {
    if (clickAnim.empty()) return;
    engine::Input* input = engine::Input::Of(engine());
    if (!input || !input->GetMouseButtonDown(0)) return;
    engine::Camera* camera = engine::Camera::main(engine());
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine());
    if (!camera || !physics) return;
    engine::RaycastHit hit;
    if (!physics->Raycast(camera->ScreenPointToRay(input->mousePosition()), hit)) return;
    // Compared by object identity, so a hit reported on another object, a child included, does not
    // toggle.
    if (hit.gameObject != &gameObject()) return;
    if (engine::IsPointerOverUI(engine())) return;  // the tap is the panel's over it
    // The first active animator decides for the rest: if it reads true, all are set false, which
    // also brings differing ones back in step.
    SetAnimation(clickAnim, !GetAnimation(clickAnim));
}

void AnimPlay::OnTriggerEnter(engine::Collider& other) {
    if (!proximityAnim.empty() && IsPlayerCollider(other)) SetAnimation(proximityAnim, true);
}

void AnimPlay::OnTriggerExit(engine::Collider& other) {
    // Leaving only clears the bool; a removal timed on entry is not called off here.
    if (!proximityAnim.empty() && IsPlayerCollider(other)) SetAnimation(proximityAnim, false);
}

bool AnimPlay::GetAnimation(const std::string& name) const {
    const auto animators = ActiveAnimators(gameObject());
    return !animators.empty() && animators.front()->GetBool(name);
}

void AnimPlay::SetAnimation(const std::string& name, bool state) {
    const auto animators = ActiveAnimators(gameObject());
    for (engine::Animator* animator : animators) animator->SetBool(name, state);
    // Without a controller nothing was switched on, so nothing is removed either.
    if (state && destroyTimer > 0 && !animators.empty()) scene().Remove(gameObject(), destroyTimer);
}

}  // namespace game
