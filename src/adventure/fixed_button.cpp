/*
 * Registers the button and exposes its pressed state to scene files; the pointer handlers in the
 * header change it.
 */
#include "adventure/fixed_button.hpp"

#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(FixedButton, engine::Component, "FixedButton");

void FixedButton::Describe(engine::TypeBuilder<FixedButton>& type) { type.Field("Pressed", &FixedButton::Pressed); }

}  // namespace game
