#pragma once

#include "platform/core/math.hpp"

namespace engine {

// Layout values of a UI rectangle, relative to its parent rectangle.
struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    bool operator==(const RectLayout&) const = default;
};

}  // namespace engine
