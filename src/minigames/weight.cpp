/*
 * Moves a loose weight between its home and the scales on a tap. OnStart records the weight's
 * place as home and finds the manager; OnTap then flips the placed flag through SetPlaced, which
 * leaves the counting and gliding to WeightManager.
 */
#include "minigames/weight.hpp"

#include "minigames/weight_manager.hpp"
#include "platform/core/scene.hpp"
#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/ui_system.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Weight, engine::Component, "Weight");

void Weight::Describe(engine::TypeBuilder<Weight>& type) {
    type.Field("weight", &Weight::weight)
        .Field("clickable", &Weight::clickable)
        .Field("initPos", &Weight::initPos)
        .Field("initRot", &Weight::initRot)
        .Field("initParent", &Weight::initParent)
        .Field("manager", &Weight::manager)
        .Field("_placed", &Weight::placed_);
}

void Weight::OnStart() {
    initPos = transform().localPosition();
    initRot = transform().localRotation();
    engine::Transform* parent = transform().parent();
    initParent = parent ? parent->gameObject().ref() : engine::Ref<engine::GameObject>();
    WeightManager* found = scene().FindFirst<WeightManager>();
    manager = found ? found->refAs<WeightManager>() : engine::Ref<WeightManager>();
    // A fixed weight starts as placed. A clickable one goes through RemoveWeight here, where the
    // count cannot fall below 0.
    SetPlaced(!clickable);
}

void Weight::OnTap() {
    const WeightManager* m = manager.get();
    // A tap on a panel or button over the weight is theirs.
    if (clickable && m && m->isPlaying && !engine::IsPointerOverUI(engine())) SetPlaced(!placed_);
}

void Weight::SetPlaced(bool value) {
    placed_ = value;
    // Fixed weights keep the flag but never reach the manager, so they stay out of the player's
    // count.
    if (!clickable) return;
    WeightManager* m = manager.get();
    if (!m) return;
    if (value) m->PlaceWeight(this);
    else m->RemoveWeight(this);
}

}  // namespace game
