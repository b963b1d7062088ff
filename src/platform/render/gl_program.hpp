#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/math.hpp"

namespace engine {

// A linked vertex and fragment shader pair; uniforms are looked up once by name.
// Needs a current OpenGL context for its whole life.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // False with the compiler's or linker's words in `error`.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource, std::string& error);

    void Use() const;
    int Uniform(const char* name);

    void Set(const char* name, int v);
    void Set(const char* name, float v);
    void Set(const char* name, Vec2 v);
    void Set(const char* name, Vec3 v);
    void Set(const char* name, Vec4 v);
    void Set(const char* name, const Mat4& m);
    void SetArray(const char* name, const Vec3* v, int count);
    void SetArray(const char* name, const float* v, int count);

private:
    unsigned id_ = 0;
    std::unordered_map<std::string, int> uniforms_;
};

}  // namespace engine
