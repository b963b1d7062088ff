/*
 * Declares a collider described fully by a centre and a radius, which it can compare with a
 * ColliderShape.
 */
#pragma once

#include "platform/physics/collider.hpp"

namespace engine {

// A sphere of `radius` around `center`.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    ColliderShape shape() const override;
    bool ShapeChanged(const ColliderShape& a) const override { return center != a.center || radius != a.radius; }
    // Points just past radius, so a field declared after it would fall outside the range that ends
    // here.
    const void* FieldsEnd() const override { return &radius + 1; }
    std::string ShapeProblem() const override;
    void RestoreShape(const ColliderShape& s) override;
    const char* typeName() const override { return "SphereCollider"; }

    static void Describe(TypeBuilder<SphereCollider>& type);

};

}  // namespace engine
