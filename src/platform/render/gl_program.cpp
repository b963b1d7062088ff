/*
 * Builds a linked program from shader sources shared by desktop and web, and passes values to its
 * uniforms. Build adapts the version line, compiles both stages, links them, and replaces the held
 * program only once all of that has worked, so a failed rebuild keeps the former one. The setters
 * find locations through Uniform, whose cache lasts until the next successful Build. They write to
 * whichever program is current, so Use has to come before them.
 */
#include "platform/render/gl_program.hpp"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

namespace engine {

namespace {

// Shaders are written for OpenGL 3.3 core; the web's WebGL 2 reads the same code as
// OpenGL ES 3.0 shaders, which also need a default precision.
#ifdef __EMSCRIPTEN__
constexpr std::string_view kVersionLine = "#version 300 es\nprecision highp float;\nprecision highp int;";
#else
constexpr std::string_view kVersionLine = "#version 330 core";
#endif

// The source with its first line, when it is a #version line, replaced by this
// platform's.
std::string ForThisPlatform(std::string_view source) {
    // A version line must come before any other code, so a source without one gets it in front.
    if (!source.starts_with("#version")) return std::string(kVersionLine) + "\n" + std::string(source);
    // The rest is taken from the newline on, which keeps the line break after the new version
    // line. On the web one line becomes three, so line numbers in compile errors run two higher
    // than in the source.
    const std::size_t end = source.find('\n');
    return std::string(kVersionLine) + (end == std::string_view::npos ? "\n" : std::string(source.substr(end)));
}

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length OpenGL reports counts the closing null. The string has at least one character
    // even when there is no log; the loop below trims nulls and trailing newlines.
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

// Returns 0 on failure, a number OpenGL never gives to a shader. The caller owns the shader
// otherwise.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    const std::string text = ForThisPlatform(source);
    const char* code = text.c_str();
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &code, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log belongs to the shader, so it is fetched before the delete.
        error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(std::string_view name, const char* vertexSource, const char* fragmentSource, std::string& error) {
    std::string problem;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, problem);
    // The fragment shader is not tried after a failed vertex shader, so problem still holds the
    // first error.
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragmentSource, problem) : 0;
    if (!vs || !fs) {
        // Only the vertex shader can exist here, as at least one of the two is 0 and the fragment
        // shader comes second.
        if (vs) glDeleteShader(vs);
        error = "the " + std::string(name) + " shader does not compile: " + problem;
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders are still attached, so this only marks them; OpenGL frees them along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "the " + std::string(name) + " shader does not link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    // Locations belong to one linked program, so the cache has to be emptied together with the
    // swap.
    if (id_) glDeleteProgram(id_);
    id_ = program;
    uniforms_.clear();
    return true;
}

void GlProgram::Use() const { glUseProgram(id_); }

int GlProgram::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    // A name the program lacks, or one the linker dropped as unused, gives -1. That is cached too,
    // and the glUniform calls silently ignore it.
    int location = glGetUniformLocation(id_, name);
    uniforms_.emplace(name, location);
    return location;
}

void GlProgram::Set(const char* name, int v) { glUniform1i(Uniform(name), v); }
void GlProgram::Set(const char* name, float v) { glUniform1f(Uniform(name), v); }
void GlProgram::Set(const char* name, Vec2 v) { glUniform2fv(Uniform(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, Vec3 v) { glUniform3fv(Uniform(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, Vec4 v) { glUniform4fv(Uniform(name), 1, glm::value_ptr(v)); }
void GlProgram::Set(const char* name, const Mat4& m) {
    // GL_FALSE means no transposing: glm stores matrices by columns, as OpenGL reads them.
    glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}
void GlProgram::SetArray(const char* name, const Vec3* v, int count) {
    // The test comes before v[0], so an empty array may be passed as a null pointer.
    if (count > 0) glUniform3fv(Uniform(name), count, glm::value_ptr(v[0]));
}
void GlProgram::SetArray(const char* name, const float* v, int count) {
    if (count > 0) glUniform1fv(Uniform(name), count, v);
}

}  // namespace engine
