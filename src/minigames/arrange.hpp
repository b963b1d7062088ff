#pragma once

#include "minigames/option_draggable.hpp"

namespace game {

// An arrange item (or its place): the item follows the pointer and lands on its
// partner when dropped right, back home otherwise.
class Arrange : public OptionDraggable {
public:
    void Placed(bool correct) override;
    void Drag() override;
};

}  // namespace game
