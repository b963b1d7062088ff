#pragma once

#include "minigames/fruit_type.hpp"
#include "platform/core/component.hpp"

namespace game {

// A hidden thing of the treasure hunt; its object carries a collider that taps can hit.
class Treasure : public engine::Component {
public:
    FruitType fruit = FruitType::Apple;

    static void Describe(engine::TypeBuilder<Treasure>& type);
};

}  // namespace game
