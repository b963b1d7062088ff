#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/render/gl_program.hpp"
#include "platform/render/render_assets.hpp"

namespace engine {

class Camera;
class Engine;

// Draws the main camera's view: its background, every active MeshRenderer lit by the
// scene's lights (opaque ones first, then see-through ones from far to near), then the
// particle bursts that are playing. Needs a current OpenGL context.
class ScenePainter {
public:
    static constexpr int kMaxDirectionalLights = 4;
    static constexpr int kMaxPointLights = 8;

    ScenePainter();
    ~ScenePainter();
    bool Init(std::string& error);

    // Without a main camera only the screen is cleared (to black).
    void Draw(Engine& engine, RenderAssets& assets, int width, int height);

private:
    // The lit shader for a count of lights, compiled on first use.
    GlProgram* Lit(int directional, int point, std::string& error);
    // Picks the shader for the scene's lights and hands it their values.
    GlProgram* UseLights(Engine& engine);
    void DrawParticles(Engine& engine, const Mat4& viewProjection, float verticalScale, int height);

    std::map<int, std::unique_ptr<GlProgram>> lit_;
    bool shaderFailed_ = false;
    GlProgram particles_;
    unsigned particleVao_ = 0, particleVbo_ = 0;
};

}  // namespace engine
