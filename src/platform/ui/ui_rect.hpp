#pragma once

#include "platform/core/math.hpp"
#include "platform/core/rect_layout.hpp"

namespace engine {

// An axis-aligned rectangle: in a rect object's own space (relative to its pivot) or on
// the screen (pixels, origin at the bottom-left).
struct UiRect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};

    Vec2 size() const { return max - min; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 centre() const { return (min + max) * 0.5f; }
    // Edges included.
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool operator==(const UiRect&) const = default;
};

// Where a rect object sits inside its parent's rectangle.
struct RectPlacement {
    Vec2 pivotPosition{0, 0};  // in the parent's space, relative to the parent's pivot
    UiRect rect;               // in the object's own space, relative to its pivot
};

// The point anchoredPosition is measured from: between the anchor corners, at the pivot's
// fraction. `parent` is the parent's rectangle in its own space.
inline Vec2 AnchorReference(const UiRect& parent, const RectLayout& layout) {
    Vec2 lo = parent.min + layout.anchorMin * parent.size();
    Vec2 hi = parent.min + layout.anchorMax * parent.size();
    return lo + (hi - lo) * layout.pivot;
}

// The size the anchors spread over, plus sizeDelta.
inline Vec2 RectSize(const UiRect& parent, const RectLayout& layout) {
    return (layout.anchorMax - layout.anchorMin) * parent.size() + layout.sizeDelta;
}

inline RectPlacement PlaceRect(const UiRect& parent, const RectLayout& layout) {
    RectPlacement p;
    Vec2 size = RectSize(parent, layout);
    p.pivotPosition = AnchorReference(parent, layout) + layout.anchoredPosition;
    p.rect.min = -layout.pivot * size;
    p.rect.max = p.rect.min + size;
    return p;
}

}  // namespace engine
