#pragma once

#include "platform/physics/collider.hpp"

namespace engine {

// A capsule around `center` along the object's x (0), y (1) or z (2) axis; `height` is
// measured end to end, so a height up to twice the radius makes a sphere.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    ColliderShape shape() const override;
    bool ShapeChanged(const ColliderShape& a) const override {
        return center != a.center || radius != a.radius || height != a.height || direction != a.direction;
    }
    const void* FieldsEnd() const override { return &direction + 1; }
    std::string ShapeProblem() const override;
    void RestoreShape(const ColliderShape& s) override;
    const char* typeName() const override { return "CapsuleCollider"; }

    static void Describe(TypeBuilder<CapsuleCollider>& type);

};

}  // namespace engine
