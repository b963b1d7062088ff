#pragma once

#include "minigames/fruit_type.hpp"
#include "platform/core/component.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"

namespace game {

// One slot of the treasure hunt's inventory panel: the picture of its kind and, when
// more than one is hidden, how many are left. An empty slot is invisible and cannot be
// pressed. The slot object carries the picture and the button; its first child a text.
class Inventory : public engine::Component {
public:
    FruitType fruit = FruitType::Apple;

    static void Describe(engine::TypeBuilder<Inventory>& type);

    int toCollect() const { return toCollect_; }
    void SetToCollect(int value);
    // One treasure of this kind has arrived.
    void Collect();

    engine::Image* image() const { return image_.get(); }

    void OnCreate() override;

private:
    int toCollect_ = 0;
    engine::Ref<engine::Button> button_;
    engine::Ref<engine::Image> image_;
};

}  // namespace game
