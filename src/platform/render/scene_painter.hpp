#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/gl_program.hpp"
#include "platform/render/render_assets.hpp"

namespace engine {

class Camera;
class Engine;

// Draws the main camera's view: a sky from its background colour (deeper overhead, pale
// at the horizon), every active MeshRenderer lit by the scene's lights (opaque ones
// first, then see-through ones from far to near) with light from the sky above and the
// ground below, its material's variation of colour and the first directional light's
// shadows, then the particle bursts that are playing. Needs a current OpenGL (3.3, or
// ES 3.0) context; without a usable shadow map it draws without shadows.
class ScenePainter {
public:
    static constexpr int kMaxDirectionalLights = 4;
    static constexpr int kMaxPointLights = 8;

    ScenePainter();
    ~ScenePainter();
    bool Init(std::string& error);

    static constexpr int kShadowMapSize = 2048;

    // Without a main camera only the screen is cleared (to black).
    // Into the viewport at (x, y) of the framebuffer, width × height pixels.
    void Draw(Engine& engine, RenderAssets& assets, int width, int height, int x = 0, int y = 0);

    // Off: no shadow map is drawn (for measuring what the shadows cost).
    bool shadows = true;
    // Why there are no shadows, when the shadow map could not be made.
    const std::string& shadowError() const { return shadowError_; }

private:
    struct Drawn;
    bool InitShadows(std::string& error);
    void DrawSky(const Camera& camera, const Mat4& viewProjection, Color background);
    // The sun's view and projection over the shadowed part of the scene round centre.
    Mat4 SunView(Vec3 direction, Vec3 centre) const;
    void DrawShadowMap(const std::vector<Drawn>& opaque, const Mat4& lightViewProjection);
    // The lit shader for a count of lights, compiled on first use.
    GlProgram* Lit(int directional, int point, std::string& error);
    // Picks the shader for the scene's lights and hands it their values.
    GlProgram* UseLights(Engine& engine);
    void DrawParticles(Engine& engine, const Mat4& viewProjection, float verticalScale, int height);

    std::map<int, std::unique_ptr<GlProgram>> lit_;
    bool shaderFailed_ = false;
    GlProgram particles_;
    unsigned particleVao_ = 0, particleVbo_ = 0;
    GlProgram sky_;
    unsigned skyVao_ = 0, skyVbo_ = 0;
    GlProgram shadowDepth_;
    unsigned shadowMap_ = 0, shadowFramebuffer_ = 0;
    bool shadowsAvailable_ = true;
    std::string shadowError_;
    std::optional<Vec3> sunDirection_;  // the first directional light's, this frame
};

}  // namespace engine
