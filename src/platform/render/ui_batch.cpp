/*
 * Gathers triangles on the CPU and sends them to OpenGL in one draw for each run of equal texture
 * state. Init must succeed first; Begin then starts a pass, SetTexture and the shape calls fill
 * the vertex list, and the caller ends with Flush, since nothing here draws the last run by
 * itself. Positions stay in pixels until the vertex shader maps them to clip space with the size
 * given to Begin.
 */
#include "platform/render/ui_batch.hpp"

#include <epoxy/gl.h>

namespace engine {

namespace {

// On an 800 by 600 screen, pixel (0, 0) becomes (-1, -1), the bottom-left of clip space, and (400,
// 300) becomes (0, 0).
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uCoverage;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    fragColor = uCoverage == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

}  // namespace

UiBatch::~UiBatch() {
    if (white_) glDeleteTextures(1, &white_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UiBatch::Init(std::string& error) {
    if (!program_.Build("UI", kVertex, kFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    constexpr GLsizei kStride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    // These offsets must follow the field order of Vertex: position at float 0, UV at 2, colour at
    // 4.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);

    // White leaves the vertex colour unchanged when multiplied, so untextured shapes can use the
    // same shader.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void UiBatch::Begin(int screenWidth, int screenHeight) {
    screen_ = Vec2(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
    texture_ = white_;
    coverage_ = false;
    vertices_.clear();
}

void UiBatch::SetTexture(unsigned texture, bool coverage) {
    if (texture == texture_ && coverage == coverage_) return;
    // The waiting vertices belong to the old texture and mode, so they must be drawn before either
    // changes.
    Flush();
    texture_ = texture;
    coverage_ = coverage;
}

void UiBatch::Quad(const std::array<Vec2, 4>& p, const std::array<Vec2, 4>& uv, Color c) {
    Triangle({p[0], p[1], p[2]}, {uv[0], uv[1], uv[2]}, c);
    Triangle({p[0], p[2], p[3]}, {uv[0], uv[2], uv[3]}, c);
}

void UiBatch::Triangle(const std::array<Vec2, 3>& p, const std::array<Vec2, 3>& uv, Color c) {
    if (c.a <= 0) return;
    for (int i = 0; i < 3; ++i) vertices_.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a});
}

void UiBatch::Flush() {
    if (vertices_.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that it builds up in the target: 0.5 over 0.5 gives 0.75, where
    // the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    program_.Set("uScreen", screen_);
    program_.Set("uTexture", 0);
    program_.Set("uCoverage", coverage_ ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    vertices_.clear();
}

}  // namespace engine
