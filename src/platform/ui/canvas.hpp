#pragma once

#include <cstddef>
#include <span>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
inline std::span<const char* const> EnumNames(CanvasScaleMode) {
    static constexpr const char* names[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
    return names;
}

// How ScaleWithScreenSize fits the reference resolution to the screen: a blend between
// matching the width and matching the height, or the larger (Expand keeps the whole
// reference area visible) or smaller (Shrink fills the screen) of the two.
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
inline std::span<const char* const> EnumNames(ScreenMatchMode) {
    static constexpr const char* names[] = {"MatchWidthOrHeight", "Expand", "Shrink"};
    return names;
}

// A screen-covering UI root. Its rect objects are laid out in canvas units; one canvas
// unit is ScaleFor(screen) pixels. The layout keeps the canvas object's transform (at
// the screen centre, scaled) and rect (the whole screen) itself. Canvases with a higher
// sortingOrder draw, and take pointers, above lower ones. A Canvas below another Canvas
// lays out as a plain rectangle of the outer one.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1;  // pixels per canvas unit with ConstantPixelSize
    Vec2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 matches the width, 1 the height

    Canvas();
    ~Canvas() override;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    // How many canvases exist now, in any scene or template: none means that a walk
    // over a scene for its canvases would find nothing.
    static std::size_t LiveCount();

    // Pixels per canvas unit on a screen of this size; always positive.
    float ScaleFor(Vec2 screen) const;
    // The canvas size in canvas units.
    Vec2 SizeFor(Vec2 screen) const { return screen / ScaleFor(screen); }

    static void Describe(TypeBuilder<Canvas>& type);
};

}  // namespace engine
