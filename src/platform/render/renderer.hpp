#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine_module.hpp"
#include "platform/render/image_data.hpp"

namespace engine {

class Engine;

// Frame step 8 on the desktop: draws the main camera's view of the scene, its particle
// bursts, then the canvases, into the current OpenGL framebuffer. The window owner makes
// an OpenGL 3.3 core context current before creating it and keeps it current for the
// renderer's whole life, and says how large the framebuffer is.
class Renderer : public EngineModule {
public:
    Renderer();
    ~Renderer() override;

    // Compiles the shaders. False with the reason in `error`.
    bool Init(std::string& error);

    void SetFramebufferSize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Off: frames are not drawn (for measuring the rest of the frame).
    bool enabled = true;
    // Off: the sun casts no shadows (for measuring what they cost).
    bool shadows = true;
    // Off: the canvases are left out (pictures of a scene's 3D view alone).
    bool drawUi = true;

    void OnDraw(Engine& engine) override;
    // Draws the current state now, outside the frame (after a resize).
    void Draw(Engine& engine);

    // What the framebuffer shows now.
    ImageData ReadPixels() const;

    // "OpenGL 3.3 (Core Profile) Mesa ..., llvmpipe": the context in use.
    static std::string DescribeContext();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    int width_ = 1, height_ = 1;
};

}  // namespace engine
