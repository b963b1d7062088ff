#pragma once

#include "minigames/option_draggable.hpp"

namespace game {

// A match item (or its partner): dragging draws a line from the item to the pointer;
// a right drop fixes the line on the partner, a wrong one takes it away.
class Match : public OptionDraggable {
public:
    engine::Ref<engine::GameObject> lineTemplate;  // a UI rectangle, pivot at its start
    engine::Ref<engine::GameObject> line;          // the line drawn from this item
    float height = 0;                              // the line's thickness, from the template

    void Placed(bool correct) override;
    void Drag() override;
    // Stretches the line from the item to `linePos` (screen pixels) and turns it there.
    void PositionLine(engine::Vec3 linePos);

    static void Describe(engine::TypeBuilder<Match>& type);
};

}  // namespace game
