/*
 * Describes the five action lists of PointerEvents, so that scene data can attach actions to
 * pointer events.
 */
#include "platform/ui/pointer_events.hpp"

#include "platform/scenefile/type_registration.hpp"

namespace engine {

SPROUT_REGISTER_TYPE(PointerEvents, Component, "PointerEvents");

void PointerEvents::Describe(TypeBuilder<PointerEvents>& type) {
    // Each name matches its member; the lists are the component's whole described state.
    type.Actions("onPointerDown", &PointerEvents::onPointerDown)
        .Actions("onPointerUp", &PointerEvents::onPointerUp)
        .Actions("onPointerEnter", &PointerEvents::onPointerEnter)
        .Actions("onPointerExit", &PointerEvents::onPointerExit)
        .Actions("onClick", &PointerEvents::onClick);
}

}  // namespace engine
