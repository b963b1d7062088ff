#pragma once

#include "platform/core/game_object.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"

namespace engine {

// The mouse routes as this pointer; touches route under their finger ids (0 and up).
inline constexpr int kMousePointerId = -1;

// One pointer event as the UI delivers it. Only valid during the call it is passed to.
struct PointerEvent {
    int pointerId = kMousePointerId;
    Vec2 position{0, 0};       // screen pixels
    Vec2 delta{0, 0};          // movement since this pointer's previous frame
    Vec2 pressPosition{0, 0};  // where the pointer went down
    Ref<GameObject> hit;       // the topmost element under the pointer, if any
    Ref<GameObject> press;     // the object that took the down, if any
};

}  // namespace engine
