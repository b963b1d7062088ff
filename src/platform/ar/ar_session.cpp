/*
 * Reads the run's mode once, in the creation step, and overwrites augmented_ with it. The two
 * object lists are then switched, the unwanted one first, and the matching actions run last, when
 * the objects have their final state.
 */
#include "platform/ar/ar_session.hpp"

#include "platform/ar/ar_mode.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/game_object.hpp"
#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(ARSession, Component, "ARSession");

void ARSession::Describe(TypeBuilder<ARSession>& type) {
    type.Field("augmentedObjects", &ARSession::augmentedObjects)
        .Field("phoneObjects", &ARSession::phoneObjects)
        .Actions("onAugmented", &ARSession::onAugmented)
        .Actions("onPhone", &ARSession::onPhone)
        .Field("augmented", &ARSession::augmented_);
}

void ARSession::OnCreate() {
    augmented_ = ARMode::Augmented(engine());
    // Hide first, so that nothing meant for the other mode is created on the way.
    for (const auto& o : augmented_ ? phoneObjects : augmentedObjects)
        if (GameObject* g = o.get()) g->SetActive(false);
    // An object in both lists ends up active, because this pass comes second.
    for (const auto& o : augmented_ ? augmentedObjects : phoneObjects)
        if (GameObject* g = o.get()) g->SetActive(true);
    (augmented_ ? onAugmented : onPhone).Invoke();
}

}  // namespace engine
