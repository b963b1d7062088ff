#include "platform/render/renderer.hpp"

#include <algorithm>

#include <epoxy/gl.h>

#include "platform/core/screen.hpp"
#include "platform/render/render_assets.hpp"
#include "platform/render/scene_painter.hpp"
#include "platform/render/ui_painter.hpp"

namespace engine {

struct Renderer::Parts {
    RenderAssets assets;
    ScenePainter scene;
    UiPainter ui;
};

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::Init(std::string& error) {
    auto parts = std::make_unique<Parts>();
    if (!parts->scene.Init(error) || !parts->ui.Init(error)) return false;
    parts_ = std::move(parts);
    return true;
}

void Renderer::SetFramebufferSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Renderer::OnDraw(Engine& engine) {
    if (enabled) Draw(engine);
}

void Renderer::Draw(Engine& engine) {
    if (!parts_) return;
    parts_->scene.shadows = shadows;
    parts_->scene.Draw(engine, parts_->assets, width_, height_);
    if (!drawUi) return;
    // The canvas is laid out in screen pixels; a screen of another size than the
    // framebuffer is shown scaled to it.
    int uiWidth = width_, uiHeight = height_;
    if (const Screen* screen = Screen::Of(engine)) {
        uiWidth = screen->width();
        uiHeight = screen->height();
    }
    parts_->ui.Draw(engine, parts_->assets, uiWidth, uiHeight);
}

ImageData Renderer::ReadPixels() const {
    ImageData image;
    image.width = width_;
    image.height = height_;
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width_) * height_ * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.rgba.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy_n(&bottomUp[static_cast<std::size_t>(height_ - 1 - y) * row], row,
                    &image.rgba[static_cast<std::size_t>(y) * row]);
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // the window is opaque
    return image;
}

std::string Renderer::DescribeContext() {
    auto text = [](GLenum what) {
        const auto* s = reinterpret_cast<const char*>(glGetString(what));
        return std::string(s ? s : "?");
    };
    return "OpenGL " + text(GL_VERSION) + ", " + text(GL_RENDERER);
}

}  // namespace engine
