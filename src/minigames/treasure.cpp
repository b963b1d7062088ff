/*
 * Registers the treasure component and exposes its fruit kind, by which TreasureManager finds the
 * inventory slot.
 */
#include "minigames/treasure.hpp"

#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Treasure, engine::Component, "Treasure");

void Treasure::Describe(engine::TypeBuilder<Treasure>& type) { type.Field("fruit", &Treasure::fruit); }

}  // namespace game
