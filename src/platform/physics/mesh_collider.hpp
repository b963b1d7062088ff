#pragma once

#include <memory>
#include <string>

#include "platform/media/mesh_renderer.hpp"
#include "platform/physics/collider.hpp"

namespace engine {

// The triangles of a mesh as a collider: a built-in shape or a glTF file under the
// content folder, in the object's own units. Without a mesh of its own it takes the
// mesh of the MeshRenderer on the same object, so what is drawn is what collides.
//
// A static collider or trigger collides with every triangle (both faces). On a rigid
// body, or with `convex` set, it collides as the convex hull of the mesh's points;
// queries (rays, sweeps, overlaps) always test the triangles.
class MeshCollider : public Collider {
public:
    MeshSource mesh = MeshSource::Primitive(PrimitiveMesh::None);
    bool convex = false;

    // The mesh the collider uses now: its own, else the renderer's, else none.
    MeshSource source() const;

    ColliderShape shape() const override;
    std::string ShapeProblem() const override;
    void RestoreShape(const ColliderShape& s) override;
    const char* typeName() const override { return "MeshCollider"; }

    static void Describe(TypeBuilder<MeshCollider>& type);

private:
    void Load(const MeshSource& from) const;

    // The triangles of loadedFrom_, loaded when the source changes; null with the reason
    // in loadError_ when they cannot be used.
    mutable bool loaded_ = false;
    mutable MeshSource loadedFrom_;
    mutable std::shared_ptr<const MeshData> triangles_;
    mutable std::string loadError_;
};

}  // namespace engine
