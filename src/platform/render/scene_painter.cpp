/*
 * Turns a scene into one frame of OpenGL calls. Init has to succeed before Draw, which clears the
 * target, sorts the enabled meshes into an opaque and a see-through list and paints the sky.
 * UseLights then picks a shader variant by the number of lights and records the sun's direction,
 * which decides whether the opaque list is first rendered from the sun into the depth texture that
 * the lit shader samples. The passes share OpenGL's global state and partly lean on what the one
 * before left behind, so moving one means checking its depth, blend, cull and framebuffer
 * settings.
 */
#include "platform/render/scene_painter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/camera.hpp"
#include "platform/core/engine.hpp"
#include "platform/media/light.hpp"
#include "platform/media/mesh_renderer.hpp"
#include "platform/media/particle_burst.hpp"

namespace engine {

namespace {

// Hands on world-space position and normal, because the fragment shader does its lighting, shadow
// lookup and material patterns in world space. Position sits at location 0 here and in the shadow
// shader, so the same mesh can be drawn with both.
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
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform int uTextured;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform int uMaterial;
uniform float uTime;
uniform int uShadowed;
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProjection;
uniform float uShadowTexel;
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

float Hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
// Smooth value noise, 0..1.
float Noise(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(Hash(i), Hash(i + vec3(1, 0, 0)), f.x), mix(Hash(i + vec3(0, 1, 0)), Hash(i + vec3(1, 1, 0)), f.x), f.y),
               mix(mix(Hash(i + vec3(0, 0, 1)), Hash(i + vec3(1, 0, 1)), f.x), mix(Hash(i + vec3(0, 1, 1)), Hash(i + vec3(1, 1, 1)), f.x), f.y),
               f.z);
}

// The share of the sun that reaches this point: four filtered looks into the shadow map.
float SunLight(vec3 n, vec3 toSun) {
    if (uShadowed == 0) return 1.0;
    float slope = 1.0 - max(dot(n, toSun), 0.0);
    vec4 p = uLightViewProjection * vec4(vWorld + n * (0.02 + 0.06 * slope), 1.0);
    vec3 q = p.xyz / p.w * 0.5 + 0.5;
    if (q.x <= 0.0 || q.x >= 1.0 || q.y <= 0.0 || q.y >= 1.0 || q.z >= 1.0) return 1.0;
    float bias = 0.0015;
    float t = uShadowTexel;
    float lit = texture(uShadowMap, vec3(q.xy + vec2(-0.5, -0.5) * t, q.z - bias));
    lit += texture(uShadowMap, vec3(q.xy + vec2(0.5, -0.5) * t, q.z - bias));
    lit += texture(uShadowMap, vec3(q.xy + vec2(-0.5, 0.5) * t, q.z - bias));
    lit += texture(uShadowMap, vec3(q.xy + vec2(0.5, 0.5) * t, q.z - bias));
    return lit * 0.25;
}

void main() {
    vec4 base = uColor;
    if (uTextured == 1) base *= texture(uTexture, vUv);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float gloss = 0.0;
    float shininess = 16.0;
    // Each material varies the colour in its own way, fixed to the world.
    vec3 w = vWorld;
    if (uMaterial == 1) {  // ground: broad patches and fine grit
        float v = 0.6 * Noise(w * 0.6) + 0.4 * Noise(w * 3.1);
        base.rgb *= 0.82 + 0.3 * v;
    } else if (uMaterial == 2) {  // wood: grain running along the board
        float grain = sin((w.x + w.z) * 9.0 + Noise(w * 2.0) * 6.0 + w.y * 2.0);
        base.rgb *= 0.86 + 0.1 * grain + 0.08 * Noise(w * 12.0);
    } else if (uMaterial == 3) {  // water: slow ripples and a glossy top
        float r = Noise(vec3(w.xz * 1.7, uTime * 0.6)) + 0.5 * Noise(vec3(w.xz * 4.3, uTime * 1.1));
        base.rgb *= 0.85 + 0.2 * r;
        n = normalize(n + vec3(r - 0.75, 0.0, Noise(vec3(w.zx * 2.3, uTime * 0.7)) - 0.5) * 0.25);
        gloss = 0.9;
        shininess = 60.0;
    } else if (uMaterial == 4) {  // leaves: clumps of light and dark
        float v = Noise(w * 4.0) * 0.6 + Noise(w * 9.0) * 0.4;
        base.rgb *= 0.72 + 0.45 * v;
    } else if (uMaterial == 5) {  // stone: mottled
        float v = Noise(w * 2.5) * 0.5 + Noise(w * 7.0) * 0.5;
        base.rgb *= 0.8 + 0.3 * v;
        gloss = 0.1;
    } else if (uMaterial == 6) {  // metal: a bright shine
        gloss = 1.2;
        shininess = 40.0;
    }
    vec3 toEye = normalize(uCameraPosition - vWorld);
    // Sky light from above, bounced light from the ground below.
    vec3 light = mix(uGroundAmbient, uAmbient, 0.5 + 0.5 * n.y);
    vec3 shine = vec3(0.0);
#if DIRECTIONAL_LIGHTS > 0
    for (int i = 0; i < DIRECTIONAL_LIGHTS; ++i) {
        vec3 toLight = -uDirectionalDirection[i];
        float facing = max(dot(n, toLight), 0.0);
        float share = i == 0 ? SunLight(n, toLight) : 1.0;
        light += uDirectionalColor[i] * facing * share;
        if (gloss > 0.0 && facing > 0.0)
            shine += uDirectionalColor[i] * share * gloss * pow(max(dot(n, normalize(toLight + toEye)), 0.0), shininess);
    }
#endif
#if POINT_LIGHTS > 0
    for (int i = 0; i < POINT_LIGHTS; ++i) {
        vec3 toLight = uPointPosition[i] - vWorld;
        float distance = length(toLight);
        float fade = clamp(1.0 - distance / max(uPointRange[i], 0.0001), 0.0, 1.0);
        light += uPointColor[i] * fade * fade * max(dot(n, toLight / max(distance, 0.0001)), 0.0);
    }
#endif
    fragColor = vec4(base.rgb * light + shine, base.a);
}
)";

// Depth only, from the sun.
const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPos, 1.0); }
)";

// Writes no colour: the depth that rasterising produces is all the shadow map keeps.
const char* kShadowFragment = R"(#version 330 core
precision mediump float;
void main() {}
)";

// The sky behind everything: deep overhead, pale at the horizon, from the camera's
// background colour.
const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
out vec2 vNdc;
void main() {
    vNdc = aPos;
    gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

// Unprojects the pixel to the far plane and takes its direction from the camera; only the height
// of that direction picks the colour. Above the horizon the power 0.55 makes the blend rise
// quickly: a height of 0.25 is already about 47% zenith. Below it the blend is complete at a
// height of -0.25.
const char* kSkyFragment = R"(#version 330 core
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uBelow;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float h = dir.y;
    vec3 c = h >= 0.0 ? mix(uHorizon, uZenith, pow(clamp(h, 0.0, 1.0), 0.55)) : mix(uHorizon, uBelow, clamp(-h * 4.0, 0.0, 1.0));
    fragColor = vec4(c, 1.0);
}
)";

// For a perspective projection the clip-space w is the distance along the view, so dividing by it
// shrinks far particles. The floor of one pixel keeps distant ones from vanishing.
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

// Cuts the square point down to a disc. Here r is the squared distance from the centre, so the
// fade is slow at first: halfway out r is 0.25 and the alpha is still 0.9375 of its full value.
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

// The lit shader mixes the two by the normal's y: a face looking up gets only this one, a face
// looking down only the ground's, and a vertical wall half of each, for example 0.33 in red.
constexpr Vec3 kAmbient{0.42f, 0.44f, 0.5f};        // from the sky
constexpr Vec3 kGroundAmbient{0.24f, 0.22f, 0.18f};  // bounced off the ground
// Shadows reach this far (world units) round the part of the scene in front of the camera.
constexpr float kShadowReach = 24;


// Evenly spread directions on the unit sphere (a Fibonacci spiral).
Vec3 SpreadDirection(int i, int count) {
    // The turn in radians from one direction to the next; it keeps neighbours from lining up in
    // columns.
    const float golden = 2.39996323f;
    // Heights go down in equal steps, and the half step keeps them off the poles: for a count of 2
    // they are 0.5 and -0.5. The count must not be zero.
    float y = 1 - (static_cast<float>(i) + 0.5f) * 2 / static_cast<float>(count);
    // The radius of the sphere's slice at height y; the clamp keeps a rounding error from putting
    // a negative number under the root.
    float r = std::sqrt(std::max(0.0f, 1 - y * y));
    float a = golden * static_cast<float>(i);
    return Vec3(r * std::cos(a), y, r * std::sin(a));
}

}  // namespace

// One mesh queued for the current frame. The pointers are borrowed from the scene and the assets,
// so a list of these must not outlive the Draw call that built it.
struct ScenePainter::Drawn {
    const MeshRenderer* renderer;
    const GpuMesh* mesh;
    Mat4 model;
    float depth;  // along the camera's forward axis
};

ScenePainter::ScenePainter() = default;

// Needs the OpenGL context still current. A name of 0 means the object was never made, as when
// Init stopped early.
ScenePainter::~ScenePainter() {
    if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    if (skyVbo_) glDeleteBuffers(1, &skyVbo_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
}

// Makes the depth texture and the framebuffer that renders into it. On failure it returns at once
// and leaves whatever was already made to the destructor.
bool ScenePainter::InitShadows(std::string& error) {
    if (!shadowDepth_.Build("shadow", kShadowVertex, kShadowFragment, error)) return false;
    glGenTextures(1, &shadowMap_);
    glBindTexture(GL_TEXTURE_2D, shadowMap_);
    // Allocates storage only; DrawShadowMap clears it before each use.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // With depth comparison on, linear filtering can blend the results of neighbouring
    // comparisons, so one lookup may return a fraction instead of just lit or dark.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A sampler2DShadow needs this mode, otherwise its lookups are undefined. A lookup passes when
    // the point is no farther from the sun than the stored depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &shadowFramebuffer_);
    GLint previous = 0;
    // Remembers the caller's framebuffer, since the window's own is not number 0 on every
    // platform.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
    // There is no colour attachment, so drawing and reading colour are both switched off; desktop
    // OpenGL 3.3 may otherwise call the framebuffer incomplete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    // Has to be asked while the new framebuffer is still bound. The old binding is then restored
    // on success and failure alike.
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (!complete) {
        error = "the shadow map's framebuffer is not complete";
        return false;
    }
    return true;
}

// Builds every fixed program and both vertex layouts. Only a failed shadow map is tolerated; a
// failure of any other program makes Init return false with the reason in error.
bool ScenePainter::Init(std::string& error) {
    // Building the variants for no light and for one directional light up front makes a broken lit
    // shader fail here rather than in the first frame. Other light counts are compiled when a
    // scene first needs them.
    if (!Lit(0, 0, error) || !Lit(1, 0, error)) return false;
    if (!sky_.Build("sky", kSkyVertex, kSkyFragment, error)) return false;
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    // The corners reach out to 3 so that the long edge, x + y = 2, just touches the screen's
    // corner at (1, 1); what lies outside is clipped.
    const float screen[] = {-1, -1, 3, -1, -1, 3};  // one triangle over the whole screen
    glBufferData(GL_ARRAY_BUFFER, sizeof screen, screen, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array remembers the buffer bound at this moment, so both binds have to come
    // first.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    // Without a shadow map the scene is drawn unshadowed; nothing else depends on it.
    if (std::string why; !InitShadows(why)) {
        shadowsAvailable_ = false;
        shadowError_ = why;
    }
    if (!particles_.Build("particle", kParticleVertex, kParticleFragment, error)) return false;
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // Position (3), colour (4) and size (1). DrawParticles appends its floats in this order and
    // divides by 8 to count points, so the three places change together.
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
    // The key is unique as long as there are fewer than 16 point lights, and UseLights stops at 8:
    // 2 directional and 3 point lights give 35. The map owns the program, and the returned pointer
    // stays valid while the painter lives.
    auto& slot = lit_[directional * 16 + point];
    if (!slot) {
        // GLSL wants the version line before any other code, so it is put in front of the defines
        // here and is absent from kLitFragment.
        const std::string fragment = "#version 330 core\n#define DIRECTIONAL_LIGHTS " + std::to_string(directional) +
                                     "\n#define POINT_LIGHTS " + std::to_string(point) + "\n" + kLitFragment;
        auto program = std::make_unique<GlProgram>();
        // The slot stays empty on failure, so the next call for the same counts tries to build
        // again.
        if (!program->Build("lit", kLitVertex, fragment.c_str(), error)) return nullptr;
        slot = std::move(program);
    }
    return slot.get();
}

// Gathers the enabled lights into parallel arrays whose lengths choose the program, so the uniform
// arrays in the shader are exactly as long as the data sent. Returns null when that program cannot
// be built, and Draw then ends the frame.
GlProgram* ScenePainter::UseLights(Engine& engine) {
    std::vector<Vec3> dirDirection, dirColor, pointPosition, pointColor;
    std::vector<float> pointRange;
    for (Light* light : engine.scene().ActiveOf<Light>()) {
        if (!light->enabled) continue;
        Vec3 color = Vec3(light->color.r, light->color.g, light->color.b) * std::max(0.0f, light->intensity);
        if (light->type == LightType::Directional) {
            // Lights past the limit are dropped in scene order. The loop goes on, because lights
            // of the other kind may still have room.
            if (dirDirection.size() == kMaxDirectionalLights) continue;
            // The shader uses this direction in dot products without normalising it, so it must
            // have length 1.
            dirDirection.push_back(glm::normalize(light->transform().forward()));
            dirColor.push_back(color);
        } else {
            if (pointPosition.size() == kMaxPointLights) continue;
            pointPosition.push_back(light->transform().position());
            pointColor.push_back(color);
            // A range of 0 makes the shader's fade drop to nothing practically at the light
            // itself.
            pointRange.push_back(std::max(0.0f, light->range));
        }
    }
    std::string error;
    GlProgram* lit = Lit(static_cast<int>(dirDirection.size()), static_cast<int>(pointPosition.size()), error);
    if (!lit) {
        // Reports once, since a failing program would otherwise fill the log with a line per
        // frame.
        if (!shaderFailed_) engine.log().Error(error + "; meshes are not drawn");
        shaderFailed_ = true;
        return nullptr;
    }
    lit->Use();
    lit->Set("uAmbient", kAmbient);
    lit->Set("uGroundAmbient", kGroundAmbient);
    // Must be the light at index 0, because that is the one the fragment shader multiplies by the
    // shadow lookup. It is reset when there is no directional light, so no shadow pass runs on
    // last frame's sun.
    sunDirection_ = dirDirection.empty() ? std::optional<Vec3>() : std::optional<Vec3>(dirDirection[0]);
    lit->SetArray("uDirectionalDirection[0]", dirDirection.data(), static_cast<int>(dirDirection.size()));
    lit->SetArray("uDirectionalColor[0]", dirColor.data(), static_cast<int>(dirColor.size()));
    lit->SetArray("uPointPosition[0]", pointPosition.data(), static_cast<int>(pointPosition.size()));
    lit->SetArray("uPointColor[0]", pointColor.data(), static_cast<int>(pointColor.size()));
    lit->SetArray("uPointRange[0]", pointRange.data(), static_cast<int>(pointRange.size()));
    return lit;
}

void ScenePainter::Draw(Engine& engine, RenderAssets& assets, int width, int height, int x, int y) {
    GLint target = 0;  // the framebuffer the frame goes to
    // Read before anything is bound, because the shadow pass switches to its own framebuffer and
    // the frame has to come back to this one.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    Camera* camera = Camera::main(engine);
    Color bg = camera ? camera->backgroundColor : Color{0, 0, 0, 1};
    glViewport(x, y, width, height);
    glClearColor(bg.r, bg.g, bg.b, 1);
    // Clearing depth obeys the depth mask; with writes off, the old depth values would survive the
    // clear.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera) return;

    const Mat4 view = camera->worldToCameraMatrix();
    const Mat4 viewProjection = camera->projectionMatrix() * view;

    std::vector<Drawn> opaque, clear;
    for (MeshRenderer* r : engine.scene().ActiveOf<MeshRenderer>()) {
        // A fully transparent mesh would change no pixel, and as a see-through one it casts no
        // shadow either.
        if (!r->enabled || r->color.a <= 0) continue;
        const GpuMesh* mesh = assets.Mesh(engine, r->mesh);
        if (!mesh) continue;
        Mat4 model = r->transform().localToWorld();
        // The determinant is the volume scale. Near zero the matrix has no usable inverse, and the
        // normal matrix below needs one. A uniform scale of 0.001 gives 1e-9 and is kept; 0.00005
        // gives about 1.3e-13 and is skipped.
        if (std::abs(glm::determinant(glm::mat3(model))) < 1e-12f) continue;  // flattened to nothing
        // Column 3 is the mesh's origin in the world, so a mesh is sorted by that one point, not
        // by its nearest surface. Larger values are farther away.
        float depth = (view * model[3]).z;
        (r->color.a < 1 ? clear : opaque).push_back({r, mesh, model, depth});
    }
    // Farthest first, so each mesh blends over what lies behind it. The stable sort keeps scene
    // order at equal depth, which stops such meshes from swapping between frames.
    std::stable_sort(clear.begin(), clear.end(), [](const Drawn& a, const Drawn& b) { return a.depth > b.depth; });

    // Comes before the lights are set up, so there is a sky even when no lit program is available.
    DrawSky(*camera, viewProjection, bg);

    GlProgram* lit = UseLights(engine);
    if (!lit) return;
    const Vec3 eye = camera->transform().position();
    // UseLights has to run first, as it sets sunDirection_. Only opaque meshes cast shadows, so
    // without them the pass is skipped.
    const bool shadowed = shadows && shadowsAvailable_ && sunDirection_ && !opaque.empty();
    Mat4 lightViewProjection(1.0f);
    if (shadowed) {
        // Centres the shadowed box 14.4 units ahead of the camera. With the sun overhead and a
        // level view along a world axis, it covers from 9.6 units behind the camera to 38.4 in
        // front.
        lightViewProjection = SunView(*sunDirection_, eye + camera->transform().forward() * (kShadowReach * 0.6f));
        DrawShadowMap(opaque, lightViewProjection);
        // The shadow pass leaves its own framebuffer, viewport and program in place, so all three
        // are put back here.
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(x, y, width, height);
        lit->Use();
    }

    // The sky pass turned depth testing and culling off, and the shadow pass may have changed them
    // too.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The engine's frame is left-handed, so outward faces wind clockwise on screen.
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    lit->Set("uViewProjection", viewProjection);
    lit->Set("uTexture", 0);
    lit->Set("uCameraPosition", eye);
    lit->Set("uTime", engine.time().time());
    lit->Set("uShadowed", shadowed ? 1 : 0);
    // The shadow map has its own unit even when there are no shadows: samplers of different types
    // in one program may not point at the same unit during a draw.
    lit->Set("uShadowMap", 1);
    lit->Set("uLightViewProjection", lightViewProjection);
    // The step between map texels in texture coordinates; the shader looks half of it to each
    // side.
    lit->Set("uShadowTexel", 1.0f / kShadowMapSize);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowed ? shadowMap_ : 0);
    glActiveTexture(GL_TEXTURE0);
    auto drawAll = [&](const std::vector<Drawn>& list) {
        for (const Drawn& d : list) {
            glm::mat3 linear(d.model);
            lit->Set("uModel", d.model);
            // The inverse transpose keeps normals perpendicular to a surface under uneven scaling:
            // stretching x by 2 halves the normal's x. The shader restores the length. It cannot
            // meet a singular matrix, since those were left out of the lists.
            lit->Set("uNormalMatrix", Mat4(glm::transpose(glm::inverse(linear))));
            const Color& c = d.renderer->color;
            lit->Set("uColor", Vec4(c.r, c.g, c.b, c.a));
            lit->Set("uMaterial", static_cast<int>(d.renderer->material));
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
        // Alpha gets factors of its own so that an opaque target stays opaque: 0.5 over 1 gives
        // 0.5 + 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // See-through meshes are still tested against the opaque ones but do not hide each other
        // or the particles drawn later.
        glDepthMask(GL_FALSE);
        drawAll(clear);
        glDepthMask(GL_TRUE);
    }
    glActiveTexture(GL_TEXTURE1);
    // Takes the map off its sampling unit before a later frame renders into it.
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    // The last mesh may have been mirrored and left the winding reversed.
    glFrontFace(GL_CW);
    // Relies on the depth test still being on, so that opaque meshes hide the particles behind
    // them. The matrix element is the projection's vertical scale.
    DrawParticles(engine, viewProjection, camera->projectionMatrix()[1][1], height);
    glBindVertexArray(0);
}

void ScenePainter::DrawSky(const Camera& camera, const Mat4& viewProjection, Color bg) {
    const Vec3 base(bg.r, bg.g, bg.b);
    sky_.Use();
    sky_.Set("uInverseViewProjection", glm::inverse(viewProjection));
    sky_.Set("uCameraPosition", camera.transform().position());
    sky_.Set("uZenith", base * 0.78f);
    sky_.Set("uHorizon", glm::mix(base, Vec3(1.0f), 0.45f));
    sky_.Set("uBelow", glm::mix(base, Vec3(0.85f, 0.88f, 0.9f), 0.3f));
    // The triangle lies at depth 1, the same as the cleared buffer, so a GL_LESS test would reject
    // all of it.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    // The triangle winds anticlockwise while meshes count clockwise as the front, so culling left
    // on from the previous frame would remove it.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

Mat4 ScenePainter::SunView(Vec3 direction, Vec3 centre) const {
    const Vec3 d = glm::normalize(direction);
    // The up vector must not be parallel to the view direction, or lookAt has no sideways axis; a
    // nearly vertical sun therefore uses z.
    const Vec3 up = std::abs(d.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    // The eye stands 72 units back towards the sun. With a depth range of up to 144, the box
    // reaches about as far in front of the centre as behind it.
    Mat4 view = glm::lookAt(centre - d * (kShadowReach * 3), centre, up);
    // Whole shadow-map texels from one frame to the next, so edges do not crawl as the
    // camera moves.
    const float texel = 2 * kShadowReach / kShadowMapSize;
    Vec4 origin = view * Vec4(0, 0, 0, 1);
    // Shifts the view so that the world's origin falls on a whole texel. A texel is 48 / 2048 =
    // 0.0234 units, so an origin at 0.05 moves to 0.0469. While the sun's direction holds, every
    // fixed point keeps its place within a texel.
    view = glm::translate(Mat4(1.0f), Vec3(std::round(origin.x / texel) * texel - origin.x,
                                           std::round(origin.y / texel) * texel - origin.y, 0)) *
           view;
    const Mat4 projection = glm::ortho(-kShadowReach, kShadowReach, -kShadowReach, kShadowReach, 0.1f, kShadowReach * 6);
    return projection * view;
}

// Renders the opaque list's depth as the sun sees it. Of the state it changes, only the scissor
// test and the polygon offset are put back; the caller resets the rest.
void ScenePainter::DrawShadowMap(const std::vector<Drawn>& opaque, const Mat4& lightViewProjection) {
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST);  // a letterboxed frame: the map is whole
    // The scissor box limits clears as well as drawing, so it has to be off before the clear
    // below.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);  // thin and open shapes cast shadows from either side
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths away from the sun, more on steep slopes. Together with the shader's own
    // bias this keeps surfaces from shadowing themselves.
    glPolygonOffset(2.0f, 4.0f);
    shadowDepth_.Use();
    shadowDepth_.Set("uLightViewProjection", lightViewProjection);
    for (const Drawn& d : opaque) {
        shadowDepth_.Set("uModel", d.model);
        d.mesh->Draw();
    }
    // Left on, the offset would also shift depths in the camera's pass.
    glDisable(GL_POLYGON_OFFSET_FILL);
    if (scissored) glEnable(GL_SCISSOR_TEST);
}

// Keeps no particle state: each position follows from the index and the elapsed time, so the
// vertices are built anew for every frame and all bursts share one draw call.
void ScenePainter::DrawParticles(Engine& engine, const Mat4& viewProjection, float verticalScale, int height) {
    std::vector<float> vertices;
    for (ParticleBurst* burst : engine.scene().ActiveOf<ParticleBurst>()) {
        if (!burst->enabled || !burst->isPlaying() || burst->count <= 0) continue;
        // The floor avoids dividing by zero for a burst without a duration.
        const float duration = std::max(burst->duration, 1e-4f);
        const float t = std::clamp(burst->time() / duration, 0.0f, 1.0f);
        const Vec3 origin = burst->transform().position();
        // Limits one burst to 80000 floats. The capped count also goes to SpreadDirection, so a
        // cut burst still fills the whole sphere.
        const int count = std::min(burst->count, 10000);
        const Color c = burst->color;
        for (int i = 0; i < count; ++i) {
            Vec3 p = origin + SpreadDirection(i, count) * (burst->speed * burst->time());
            // Size falls to half and alpha to zero over the burst's life: at 0.5 of 2 seconds, t
            // is 0.25, which leaves 0.875 of the size and 0.75 of the alpha.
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
    // Particles are tested against the scene's depth but write none, so the faint rim of one does
    // not block another.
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
