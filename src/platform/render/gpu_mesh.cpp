/*
 * Interleaves a mesh's positions, normals and texture coordinates into one vertex buffer and
 * uploads it with the indices. The vertex array records the layout and the index buffer, so Draw
 * needs only to bind it; the caller must have a shader program in use.
 */
#include "platform/render/gpu_mesh.hpp"

#include <epoxy/gl.h>

namespace engine {

GpuMesh::GpuMesh(const MeshData& mesh) {
    std::vector<float> vertices;
    vertices.reserve(mesh.vertexCount() * 8);
    for (std::size_t i = 0; i < mesh.vertexCount(); ++i) {
        Vec3 p = mesh.positions[i];
        // A mesh with too few normals or texture coordinates gets an upward normal and (0, 0), so
        // the layout stays the same for every mesh.
        Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
        Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0, 0);
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ebo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    // The index buffer's binding is stored in the bound vertex array, so this must come after
    // glBindVertexArray.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    // Eight floats are 32 bytes a vertex, with the normal at byte 12 and the texture coordinate at
    // byte 24.
    constexpr GLsizei kStride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<void*>(6 * sizeof(float)));
    // Unbinds so that a later index buffer binding does not land in this vertex array.
    glBindVertexArray(0);
    indexCount_ = static_cast<int>(mesh.indices.size());
}

GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &ebo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::Draw() const {
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
}

}  // namespace engine
