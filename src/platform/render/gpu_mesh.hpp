#pragma once

#include "platform/mesh/mesh_data.hpp"

namespace engine {

// A mesh uploaded to the graphics card: positions at attribute 0, normals at 1,
// texture coordinates at 2. Needs a current OpenGL context for its whole life.
class GpuMesh {
public:
    explicit GpuMesh(const MeshData& mesh);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void Draw() const;
    int indexCount() const { return indexCount_; }

private:
    unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
    int indexCount_ = 0;
};

}  // namespace engine
