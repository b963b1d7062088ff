/*
 * Holds the screen's pixel size and fits a screen of fixed shape into a larger or smaller area.
 */
#include "platform/core/screen.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"

namespace engine {

Screen* Screen::Of(Engine& engine) { return engine.module<Screen>(); }

bool Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) return false;
    width_ = width;
    height_ = height;
    return true;
}

Letterbox Letterbox::Fit(int areaWidth, int areaHeight, int screenWidth, int screenHeight) {
    Letterbox box;
    // Without a usable size the default one-pixel box is returned.
    if (areaWidth <= 0 || areaHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return box;
    // The tighter side sets the scale. A 1080x1920 screen in a 1920x1080 area gets 0.5625, hence a
    // 608x1080 box at x 656, y 0.
    const double scale = std::min(static_cast<double>(areaWidth) / screenWidth,
                                  static_cast<double>(areaHeight) / screenHeight);
    box.width = std::clamp(static_cast<int>(std::lround(screenWidth * scale)), 1, areaWidth);
    box.height = std::clamp(static_cast<int>(std::lround(screenHeight * scale)), 1, areaHeight);
    box.x = (areaWidth - box.width) / 2;
    box.y = (areaHeight - box.height) / 2;
    return box;
}

}  // namespace engine
