/*
 * Draws a frame by running the scene painter and then the UI painter over one shared set of
 * assets, inside a rectangle fitted to the screen's shape. Init has to succeed first; until then
 * Draw does nothing. OnDraw is the frame's way in and obeys `enabled`, while a direct Draw ignores
 * it.
 */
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

// Both are defined here, where Parts is complete, because the unique_ptr must be able to delete
// it.
Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::Init(std::string& error) {
    auto parts = std::make_unique<Parts>();
    // parts_ is set only after both painters are ready, so a failed Init never leaves a half-built
    // renderer for Draw to use.
    if (!parts->scene.Init(error) || !parts->ui.Init(error)) return false;
    parts_ = std::move(parts);
    return true;
}

void Renderer::SetFramebufferSize(int width, int height) {
    // Zero or negative sizes become 1, so ReadPixels has at least one pixel to copy.
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Renderer::OnDraw(Engine& engine) {
    if (enabled) Draw(engine);
}

void Renderer::Draw(Engine& engine) {
    if (!parts_) return;
    parts_->scene.shadows = shadows;
    // The game is laid out for the screen's size. A framebuffer of another shape (a
    // window resized under a --screen run) shows the screen as large as fits, centred
    // between black bars, never stretched.
    int uiWidth = width_, uiHeight = height_;
    if (const Screen* screen = Screen::Of(engine)) {
        uiWidth = screen->width();
        uiHeight = screen->height();
    }
    const Letterbox box = Letterbox::Fit(width_, height_, uiWidth, uiHeight);
    const bool barred = box.width != width_ || box.height != height_;
    if (barred) {
        // glClear ignores the viewport but obeys the scissor, so the test is off while the whole
        // framebuffer is blackened and on afterwards to keep the painters' clears out of the bars.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width_, height_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(box.x, box.y, box.width, box.height);
    }
    parts_->scene.Draw(engine, parts_->assets, box.width, box.height, box.x, box.y);
    if (drawUi) {
        // The canvases are laid out in screen units, and this viewport scales them onto the box.
        glViewport(box.x, box.y, box.width, box.height);
        parts_->ui.Draw(engine, parts_->assets, uiWidth, uiHeight);
    }
    if (barred) glDisable(GL_SCISSOR_TEST);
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
    // OpenGL returns the bottom row first, while ImageData starts at the top: with a height of 3,
    // row 0 is copied from row 2.
    for (int y = 0; y < height_; ++y)
        std::copy_n(&bottomUp[static_cast<std::size_t>(height_ - 1 - y) * row], row,
                    &image.rgba[static_cast<std::size_t>(y) * row]);
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // the window is opaque
    return image;
}

std::string Renderer::DescribeContext() {
    auto text = [](GLenum what) {
        // glGetString gives null on an error, and a std::string must not be built from null.
        const auto* s = reinterpret_cast<const char*>(glGetString(what));
        return std::string(s ? s : "?");
    };
    return "OpenGL " + text(GL_VERSION) + ", " + text(GL_RENDERER);
}

}  // namespace engine
