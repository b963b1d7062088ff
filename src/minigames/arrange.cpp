/*
 * Moves the item itself: a drag takes the pointer's x and y but keeps the item's depth, and an
 * answer sends it to its partner's point or its own.
 */
#include "minigames/arrange.hpp"

#include "platform/scenefile/type_registration.hpp"

namespace game {

SPROUT_REGISTER_TYPE(Arrange, OptionDraggable, "Arrange");

void Arrange::Placed(bool correct) {
    OptionDraggable* partner = correctOption.get();
    const engine::Vec3 to = correct && partner ? partner->pos : pos;
    transform().SetPosition(to);
}

void Arrange::Drag() {
    const engine::Vec3 pointer = GetMousePos();
    transform().SetPosition(engine::Vec3(pointer.x, pointer.y, transform().position().z));
}

}  // namespace game
