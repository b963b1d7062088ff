#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/render/gl_program.hpp"

namespace engine {

// Collects textured, tinted triangles in screen pixels (origin bottom-left) and draws
// them in as few calls as the texture changes allow. Needs a current OpenGL context.
class UiBatch {
public:
    UiBatch() = default;
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    bool Init(std::string& error);

    void Begin(int screenWidth, int screenHeight);
    // A texture id, and whether it holds coverage only (glyphs) rather than colours.
    void SetTexture(unsigned texture, bool coverage);
    // Corners in order bottom-left, top-left, top-right, bottom-right.
    void Quad(const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs, Color color);
    void Triangle(const std::array<Vec2, 3>& corners, const std::array<Vec2, 3>& uvs, Color color);
    void Flush();

    unsigned whiteTexture() const { return white_; }
    unsigned texture() const { return texture_; }
    bool coverage() const { return coverage_; }

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    GlProgram program_;
    unsigned vao_ = 0, vbo_ = 0, white_ = 0;
    unsigned texture_ = 0;
    bool coverage_ = false;
    Vec2 screen_{1, 1};
    std::vector<Vertex> vertices_;
};

}  // namespace engine
