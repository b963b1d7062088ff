/*
 * Works out how many pixels one canvas unit covers, either from a fixed factor or by comparing the
 * screen with the reference resolution, and keeps a process-wide count of existing canvases.
 */
#include "platform/ui/canvas.hpp"

#include "platform/scenefile/type_registration.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {

SPROUT_REGISTER_TYPE(Canvas, Component, "Canvas");

void Canvas::Describe(TypeBuilder<Canvas>& type) {
    type.Field("sortingOrder", &Canvas::sortingOrder)
        .Field("scaleMode", &Canvas::scaleMode)
        .Field("scaleFactor", &Canvas::scaleFactor)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("screenMatchMode", &Canvas::screenMatchMode)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

namespace {
// Raised by the constructor and lowered by the destructor; copying is deleted, so no canvas
// escapes the count.
std::atomic<std::size_t> liveCanvases{0};

bool UsablePositive(float v) { return std::isfinite(v) && v > 0; }
}  // namespace

Canvas::Canvas() { ++liveCanvases; }
Canvas::~Canvas() { --liveCanvases; }
std::size_t Canvas::LiveCount() { return liveCanvases.load(); }

// In ScaleWithScreenSize an unusable screen or reference side skips the division and leaves the
// scale at 1.
float Canvas::ScaleFor(Vec2 screen) const {
    float scale = 1;
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) {
        scale = scaleFactor;
    } else if (UsablePositive(referenceResolution.x) && UsablePositive(referenceResolution.y) &&
               UsablePositive(screen.x) && UsablePositive(screen.y)) {
        float byWidth = screen.x / referenceResolution.x;
        float byHeight = screen.y / referenceResolution.y;
        switch (screenMatchMode) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                // A blend in log space, so that halving one side and doubling the other at
                // a match of 0.5 keeps the scale.
                float t = Clamp01(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0);
                // With byWidth 0.5, byHeight 2 and t 0.5, the logs -1 and 1 blend to 0, giving
                // scale 1; a plain average would give 1.25.
                scale = std::exp2(LerpUnclamped(std::log2(byWidth), std::log2(byHeight), t));
                break;
            }
            case ScreenMatchMode::Expand: scale = std::min(byWidth, byHeight); break;
            case ScreenMatchMode::Shrink: scale = std::max(byWidth, byHeight); break;
        }
    }
    // A zero, negative or non-finite scaleFactor also ends as 1, so SizeFor never divides by zero.
    return UsablePositive(scale) ? scale : 1;
}

}  // namespace engine
