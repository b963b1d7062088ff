#pragma once

#include "platform/core/math.hpp"
#include "platform/physics/collider.hpp"

namespace engine {

// Exact ray, swept-sphere and overlap tests against collider shapes. The shape has its
// scale applied (ScaleShape) and sits at the pose: its centre at `position`, its axes
// the columns of `rotation`; the shape's own `center` is ignored. Directions are unit
// length. Rays and sweeps that start inside a shape do not hit it; for a mesh that means
// starting on (or within the sphere's radius of) one of its triangles, which is then
// skipped. Meshes are tested triangle by triangle, both faces.
struct ShapePose {
    Vec3 position{0.0f};
    glm::mat3 rotation{1.0f};
};

struct ShapeHit {
    float distance = 0;  // along the direction from the origin
    Vec3 point{0.0f};    // on the shape's surface
    Vec3 normal{0.0f};   // of the surface there, unit length
};

bool RayShape(const ColliderShape& shape, const ShapePose& pose, Vec3 origin, Vec3 direction, float maxDistance,
              ShapeHit& hit);
// A sphere of `radius` moving from origin along direction; distance is how far its
// centre travelled when it first touched.
bool SweepSphereShape(const ColliderShape& shape, const ShapePose& pose, Vec3 origin, Vec3 direction, float radius,
                      float maxDistance, ShapeHit& hit);
bool SphereOverlapsShape(const ColliderShape& shape, const ShapePose& pose, Vec3 center, float radius);

}  // namespace engine
