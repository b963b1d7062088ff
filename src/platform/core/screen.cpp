#include "platform/core/screen.hpp"

#include "platform/core/engine.hpp"

namespace engine {

Screen* Screen::Of(Engine& engine) { return engine.module<Screen>(); }

bool Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) return false;
    width_ = width;
    height_ = height;
    return true;
}

}  // namespace engine
