/*
 * Adds an edge-length vector to the collider base and lets changes be noticed without building a
 * ColliderShape.
 */
#pragma once

#include "platform/physics/collider.hpp"

namespace engine {

// A box of `size` around `center`.
class BoxCollider : public Collider {
public:
    Vec3 size{1.0f, 1.0f, 1.0f};

    ColliderShape shape() const override;
    bool ShapeChanged(const ColliderShape& a) const override { return center != a.center || size != a.size; }
    // Must point past the last shape field: a field added after `size` would be left out of the
    // byte comparison.
    const void* FieldsEnd() const override { return &size + 1; }
    std::string ShapeProblem() const override;
    void RestoreShape(const ColliderShape& s) override;
    const char* typeName() const override { return "BoxCollider"; }

    static void Describe(TypeBuilder<BoxCollider>& type);

};

}  // namespace engine
