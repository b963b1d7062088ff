#pragma once

#include <memory>
#include <string>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/mesh/mesh_data.hpp"
#include "platform/physics/bounds.hpp"

namespace engine {

class RigidBody;
class PhysicsWorld;

// The shape a collider's fields describe, in the object's own units before its scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 center{0.0f};
    Vec3 size{1.0f};      // box, edge lengths
    float radius = 0.5f;  // sphere and capsule
    float height = 2;     // capsule, end to end
    int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
    // Mesh: its triangles, in the object's own units; `size` holds the scale factors per
    // axis once the shape is scaled. A convex mesh collides as the hull of its points.
    std::shared_ptr<const MeshData> mesh;
    bool convex = false;

    bool operator==(const ColliderShape&) const = default;
};

// The shape with the object's world scale applied (absolute values): boxes per axis,
// spheres by the largest axis, capsules by their axis for the height and the larger of
// the other two for the radius, meshes per axis (kept in `size`). Sizes stay above a small minimum so a zero scale still
// makes a shape.
ColliderShape ScaleShape(const ColliderShape& shape, Vec3 scale);

// A shape that takes part in physics. A collider belongs to the nearest active rigid
// body on its object or above it; without one it is static. The object's world scale
// applies to the shape (see ScaleShape). The collider's own event hooks are not called:
// handle events in another component on the object.
class Collider : public Component {
private:
    friend class PhysicsWorld;
    RigidBody* attached_ = nullptr;  // kept by the world while the collider takes part
    bool placed_ = false;
    void* slot_ = nullptr;  // the world's record of this collider

public:
    // From here on to the last shape field of the simple shapes, the fields lie together:
    // the world compares them at every step as one block of bytes (see FieldsEnd).
    bool isTrigger = false;
    Vec3 center{0.0f};  // in the object's own axes and units

    // The body this collider moves with, or nullptr when it is static.
    RigidBody* attachedRigidbody() const;
    // The world-space box around the shape.
    Bounds bounds() const;

    virtual ColliderShape shape() const = 0;
    // Whether the fields no longer make the shape `accepted`; cheaper than shape() for
    // the simple shapes, as it is asked for every collider at every step.
    virtual bool ShapeChanged(const ColliderShape& accepted) const { return shape() != accepted; }
    // The end of the last field the shape is made of, when every field from isTrigger up
    // to it is plain data of this collider alone; null when the shape depends on more
    // (then ShapeChanged is asked at every step).
    virtual const void* FieldsEnd() const { return nullptr; }
    // What is wrong with the shape's fields ("size (1, 0, 1) must be positive on every
    // axis"), or empty when they make a valid shape.
    virtual std::string ShapeProblem() const = 0;
    // Sets the fields back to a shape this collider had (after refusing a bad change).
    virtual void RestoreShape(const ColliderShape& s) = 0;
    virtual const char* typeName() const = 0;

    static void Describe(TypeBuilder<Collider>& type);

protected:
    std::string CenterProblem() const;
};

}  // namespace engine
