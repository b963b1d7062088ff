#pragma once

#include <string_view>

#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"

namespace game {

// The object behind a collider that carries `tag`: the collider's own object, else the
// object of the body it belongs to (a trigger on a child of a stone or a pot); null
// when neither does.
engine::GameObject* TaggedObject(const engine::Collider& collider, std::string_view tag);

}  // namespace game
