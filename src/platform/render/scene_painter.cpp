#include "platform/render/scene_painter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <epoxy/gl.h>

#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/light.hpp"
#include "platform/media/mesh_renderer.hpp"
#include "platform/media/particle_burst.hpp"

namespace engine {

namespace {

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(uNormalMatrix) * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * world;
}
)";

// Compiled once for each count of lights a scene has: loops of a fixed length run much
// faster than counted ones on software renderers.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uTextured;
uniform vec3 uAmbient;
#if DIRECTIONAL_LIGHTS > 0
uniform vec3 uDirectionalDirection[DIRECTIONAL_LIGHTS];
uniform vec3 uDirectionalColor[DIRECTIONAL_LIGHTS];
#endif
#if POINT_LIGHTS > 0
uniform vec3 uPointPosition[POINT_LIGHTS];
uniform vec3 uPointColor[POINT_LIGHTS];
uniform float uPointRange[POINT_LIGHTS];
#endif
out vec4 fragColor;
void main() {
    vec4 base = uColor;
    if (uTextured == 1) base *= texture(uTexture, vUv);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = uAmbient;
#if DIRECTIONAL_LIGHTS > 0
    for (int i = 0; i < DIRECTIONAL_LIGHTS; ++i)
        light += uDirectionalColor[i] * max(dot(n, -uDirectionalDirection[i]), 0.0);
#endif
#if POINT_LIGHTS > 0
    for (int i = 0; i < POINT_LIGHTS; ++i) {
        vec3 toLight = uPointPosition[i] - vWorld;
        float distance = length(toLight);
        float fade = clamp(1.0 - distance / max(uPointRange[i], 0.0001), 0.0, 1.0);
        light += uPointColor[i] * fade * fade * max(dot(n, toLight / max(distance, 0.0001)), 0.0);
    }
#endif
    fragColor = vec4(base.rgb * light, base.a);
}
)";

const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in float aSize;
uniform mat4 uViewProjection;
uniform float uPixelsPerUnit;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * vec4(aPos, 1.0);
    gl_PointSize = max(1.0, aSize * uPixelsPerUnit / max(gl_Position.w, 0.0001));
    vColor = aColor;
}
)";

const char* kParticleFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec2 p = gl_PointCoord * 2.0 - 1.0;
    float r = dot(p, p);
    if (r > 1.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - r * r));
}
)";

constexpr Vec3 kAmbient{0.35f, 0.35f, 0.38f};

struct Drawn {
    const MeshRenderer* renderer;
    const GpuMesh* mesh;
    Mat4 model;
    float depth;  // along the camera's forward axis
};

// Evenly spread directions on the unit sphere (a Fibonacci spiral).
Vec3 SpreadDirection(int i, int count) {
    const float golden = 2.39996323f;
    float y = 1 - (static_cast<float>(i) + 0.5f) * 2 / static_cast<float>(count);
    float r = std::sqrt(std::max(0.0f, 1 - y * y));
    float a = golden * static_cast<float>(i);
    return Vec3(r * std::cos(a), y, r * std::sin(a));
}

}  // namespace

ScenePainter::ScenePainter() = default;

ScenePainter::~ScenePainter() {
    if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
}

bool ScenePainter::Init(std::string& error) {
    if (!Lit(0, 0, error) || !Lit(1, 0, error)) return false;
    if (!particles_.Build("particle", kParticleVertex, kParticleFragment, error)) return false;
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    constexpr GLsizei kStride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(7 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

GlProgram* ScenePainter::Lit(int directional, int point, std::string& error) {
    auto& slot = lit_[directional * 16 + point];
    if (!slot) {
        const std::string fragment = "#version 330 core\n#define DIRECTIONAL_LIGHTS " + std::to_string(directional) +
                                     "\n#define POINT_LIGHTS " + std::to_string(point) + "\n" + kLitFragment;
        auto program = std::make_unique<GlProgram>();
        if (!program->Build("lit", kLitVertex, fragment.c_str(), error)) return nullptr;
        slot = std::move(program);
    }
    return slot.get();
}

GlProgram* ScenePainter::UseLights(Engine& engine) {
    std::vector<Vec3> dirDirection, dirColor, pointPosition, pointColor;
    std::vector<float> pointRange;
    for (Light* light : engine.scene().FindAll<Light>()) {
        if (!light->enabled) continue;
        Vec3 color = Vec3(light->color.r, light->color.g, light->color.b) * std::max(0.0f, light->intensity);
        if (light->type == LightType::Directional) {
            if (dirDirection.size() == kMaxDirectionalLights) continue;
            dirDirection.push_back(glm::normalize(light->transform().forward()));
            dirColor.push_back(color);
        } else {
            if (pointPosition.size() == kMaxPointLights) continue;
            pointPosition.push_back(light->transform().position());
            pointColor.push_back(color);
            pointRange.push_back(std::max(0.0f, light->range));
        }
    }
    std::string error;
    GlProgram* lit = Lit(static_cast<int>(dirDirection.size()), static_cast<int>(pointPosition.size()), error);
    if (!lit) {
        if (!shaderFailed_) engine.log().Error(error + "; meshes are not drawn");
        shaderFailed_ = true;
        return nullptr;
    }
    lit->Use();
    lit->Set("uAmbient", kAmbient);
    lit->SetArray("uDirectionalDirection[0]", dirDirection.data(), static_cast<int>(dirDirection.size()));
    lit->SetArray("uDirectionalColor[0]", dirColor.data(), static_cast<int>(dirColor.size()));
    lit->SetArray("uPointPosition[0]", pointPosition.data(), static_cast<int>(pointPosition.size()));
    lit->SetArray("uPointColor[0]", pointColor.data(), static_cast<int>(pointColor.size()));
    lit->SetArray("uPointRange[0]", pointRange.data(), static_cast<int>(pointRange.size()));
    return lit;
}

void ScenePainter::Draw(Engine& engine, RenderAssets& assets, int width, int height) {
    glViewport(0, 0, width, height);
    Camera* camera = Camera::main(engine);
    Color bg = camera ? camera->backgroundColor : Color{0, 0, 0, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera) return;

    const Mat4 view = camera->worldToCameraMatrix();
    const Mat4 viewProjection = camera->projectionMatrix() * view;

    std::vector<Drawn> opaque, clear;
    for (MeshRenderer* r : engine.scene().FindAll<MeshRenderer>()) {
        if (!r->enabled || r->color.a <= 0) continue;
        const GpuMesh* mesh = assets.Mesh(engine, r->mesh);
        if (!mesh) continue;
        Mat4 model = r->transform().localToWorld();
        float depth = (view * model[3]).z;
        (r->color.a < 1 ? clear : opaque).push_back({r, mesh, model, depth});
    }
    std::stable_sort(clear.begin(), clear.end(), [](const Drawn& a, const Drawn& b) { return a.depth > b.depth; });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The engine's frame is left-handed, so outward faces wind clockwise on screen.
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    GlProgram* lit = UseLights(engine);
    if (!lit) return;
    lit->Set("uViewProjection", viewProjection);
    lit->Set("uTexture", 0);
    auto drawAll = [&](const std::vector<Drawn>& list) {
        for (const Drawn& d : list) {
            glm::mat3 linear(d.model);
            if (std::abs(glm::determinant(linear)) < 1e-12f) continue;  // flattened to nothing
            lit->Set("uModel", d.model);
            lit->Set("uNormalMatrix", Mat4(glm::transpose(glm::inverse(linear))));
            const Color& c = d.renderer->color;
            lit->Set("uColor", Vec4(c.r, c.g, c.b, c.a));
            const GpuTexture* texture = assets.Texture(engine, d.renderer->texture);
            lit->Set("uTextured", texture ? 1 : 0);
            if (texture) texture->Bind(0);
            // A mirrored transform turns the winding around.
            glFrontFace(glm::determinant(linear) < 0 ? GL_CCW : GL_CW);
            d.mesh->Draw();
        }
    };
    drawAll(opaque);
    if (!clear.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        drawAll(clear);
        glDepthMask(GL_TRUE);
    }
    glFrontFace(GL_CW);
    DrawParticles(engine, viewProjection, camera->projectionMatrix()[1][1], height);
    glBindVertexArray(0);
}

void ScenePainter::DrawParticles(Engine& engine, const Mat4& viewProjection, float verticalScale, int height) {
    std::vector<float> vertices;
    for (ParticleBurst* burst : engine.scene().FindAll<ParticleBurst>()) {
        if (!burst->enabled || !burst->isPlaying() || burst->count <= 0) continue;
        const float duration = std::max(burst->duration, 1e-4f);
        const float t = std::clamp(burst->time() / duration, 0.0f, 1.0f);
        const Vec3 origin = burst->transform().position();
        const int count = std::min(burst->count, 10000);
        const Color c = burst->color;
        for (int i = 0; i < count; ++i) {
            Vec3 p = origin + SpreadDirection(i, count) * (burst->speed * burst->time());
            float size = burst->size * (1 - 0.5f * t);
            vertices.insert(vertices.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a * (1 - t), size});
        }
    }
    if (vertices.empty()) return;
#ifdef GL_PROGRAM_POINT_SIZE
    glEnable(GL_PROGRAM_POINT_SIZE);  // always on in OpenGL ES, where the name does not exist
#endif
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    particles_.Use();
    particles_.Set("uViewProjection", viewProjection);
    // A unit at distance 1 spans half the screen height times the projection's vertical scale.
    particles_.Set("uPixelsPerUnit", 0.5f * static_cast<float>(height) * verticalScale);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(vertices.size() / 8));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace engine
