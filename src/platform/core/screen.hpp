#pragma once

#include "platform/core/engine_module.hpp"

namespace engine {

class Engine;

// The size of the screen in pixels. Headless runs add one with the size they were given;
// without one, cameras assume the default portrait screen.
class Screen : public EngineModule {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

    Screen() = default;
    Screen(int width, int height) { SetSize(width, height); }

    // The engine's screen, or nullptr when none was added.
    static Screen* Of(Engine& engine);

    int width() const { return width_; }
    int height() const { return height_; }
    // Refuses sizes below one pixel; says whether it took the size.
    bool SetSize(int width, int height);

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
};

// Where a screen of a fixed shape shows inside a larger area without being distorted:
// as large as fits, centred, with bars on the two sides it does not fill. Pixels, from
// the area's bottom-left corner.
struct Letterbox {
    int x = 0, y = 0, width = 1, height = 1;
    static Letterbox Fit(int areaWidth, int areaHeight, int screenWidth, int screenHeight);
};

}  // namespace engine
