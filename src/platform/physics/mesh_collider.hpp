#pragma once

#include "platform/physics/collider.hpp"

namespace engine {

// Stands in for an object's mesh with the box that holds it: `size` is the mesh's extent
// in the object's own units (a unit cube by default), around `center`. `convex` is kept
// for scene files; the box is convex either way.
class MeshCollider : public Collider {
public:
    Vec3 size{1.0f, 1.0f, 1.0f};
    bool convex = false;

    ColliderShape shape() const override;
    std::string ShapeProblem() const override;
    void RestoreShape(const ColliderShape& s) override;
    const char* typeName() const override { return "MeshCollider"; }
};

}  // namespace engine
