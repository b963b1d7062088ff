/*
 * Registers Level as a component and names its number, objective and objects as fields; it adds no
 * behaviour.
 */
#include "viz/level.hpp"

#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Level, engine::Component, "Level");

void Level::Describe(engine::TypeBuilder<Level>& type) {
    type.Field("number", &Level::number)
        .Field("objective", &Level::objective)
        .Field("objects", &Level::objects);
}

}  // namespace game
