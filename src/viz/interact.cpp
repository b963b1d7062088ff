#include "viz/interact.hpp"

#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/ui_system.hpp"
#include "viz/player_collider.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Interact, engine::Component, "Interact");

void Interact::Describe(engine::TypeBuilder<Interact>& type) {
    type.Actions("onStart", &Interact::onStart)
        .Actions("onClick", &Interact::onClick)
        .Actions("onTriggerEnter", &Interact::onTriggerEnter)
        .Actions("onTriggerExit", &Interact::onTriggerExit)
        .Actions("onTriggerStay", &Interact::onTriggerStay)
        .Field("started", &Interact::started_);
}

void Interact::OnStart() { started_ = false; }

// In the first frame, so every component of the scene has had its start step.
void Interact::OnFrame() {
    if (started_) return;
    started_ = true;
    onStart.Invoke();
}

// A tap on a panel or button over the object is the panel's.
void Interact::OnTap() {
    if (!engine::IsPointerOverUI(engine())) onClick.Invoke();
}

void Interact::OnTriggerEnter(engine::Collider& other) {
    if (IsPlayerCollider(other)) onTriggerEnter.Invoke();
}

void Interact::OnTriggerExit(engine::Collider& other) {
    if (IsPlayerCollider(other)) onTriggerExit.Invoke();
}

void Interact::OnTriggerStay(engine::Collider& other) {
    if (IsPlayerCollider(other)) onTriggerStay.Invoke();
}

}  // namespace game
