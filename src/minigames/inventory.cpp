/*
 * Derives the whole look of a slot from one count. SetToCollect stores the number and sets the
 * picture, the button and the label from it, and Collect goes the same way with one less, so they
 * change together.
 */
#include "minigames/inventory.hpp"

#include <string>

#include "platform/scenefile/type_registration.hpp"
#include "platform/ui/text.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Inventory, engine::Component, "Inventory");

void Inventory::Describe(engine::TypeBuilder<Inventory>& type) {
    type.Field("fruit", &Inventory::fruit)
        .Field("_toCollect", &Inventory::toCollect_)
        .Field("button", &Inventory::button_)
        .Field("image", &Inventory::image_)
        .Op("Collect", &Inventory::Collect);
}

void Inventory::OnCreate() {
    engine::Button* b = GetComponent<engine::Button>();
    engine::Image* i = GetComponent<engine::Image>();
    button_ = b ? b->refAs<engine::Button>() : engine::Ref<engine::Button>();
    image_ = i ? i->refAs<engine::Image>() : engine::Ref<engine::Image>();
    // Comes after the lookups because it works through both references; the slot starts empty
    // until a count is set.
    SetToCollect(0);
}

void Inventory::SetToCollect(int value) {
    toCollect_ = value;
    const bool shown = value >= 1;
    if (engine::Image* i = image_.get()) {
        i->color = shown ? engine::Color{1, 1, 1, 1} : engine::Color{1, 1, 1, 0};
        i->raycastTarget = shown;
    }
    if (engine::Button* b = button_.get()) b->enabled = shown;
    engine::Transform* first = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
    // The label appears from 2 upwards: 3 gives a line break and "x3", while 1 shows the picture
    // alone.
    if (auto* text = first ? first->gameObject().GetComponent<engine::Text>() : nullptr)
        text->text = value >= 2 ? "\nx" + std::to_string(value) : std::string();
}

void Inventory::Collect() { SetToCollect(toCollect_ - 1); }

}  // namespace game
