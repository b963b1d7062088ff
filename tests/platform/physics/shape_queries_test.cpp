// Exact ray and sweep answers for each shape, turned and moved.

#include "platform/physics/shape_queries.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

ColliderShape Box(Vec3 size) {
    ColliderShape s;
    s.size = size;
    return s;
}
ColliderShape Sphere(float r) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = r;
    return s;
}
// The height counts both rounded ends, so the straight core reaches height / 2 - radius from the
// middle. With radius 0.5 and height 3 the tip is at 1.5, and a ray coming down from y = 10 meets
// it after 8.5. Direction picks the long axis: 0 is x, 1 is y.
ColliderShape Capsule(float r, float h, int direction) {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = r;
    s.height = h;
    s.direction = direction;
    return s;
}
// Angles are in degrees, as the cases turned by 45 and 90 show, and are stored as a rotation
// matrix.
ShapePose At(Vec3 p, Vec3 euler = Vec3(0.0f)) {
    ShapePose pose;
    pose.position = p;
    pose.rotation = glm::mat3_cast(Euler(euler));
    return pose;
}

struct RayCase {
    const char* name;
    ColliderShape shape;
    ShapePose pose;
    Vec3 origin, direction;
    float sweepRadius;  // 0 for a ray
    bool hits;
    // For a sweep this is how far the sphere's centre travels, not where the surfaces touch: a box
    // face at z = 9 stops a sphere of radius 0.5 at 8.5.
    float distance;
    // Need not have unit length, since the test normalises it. Rows that expect a miss hold a zero
    // vector, which must never be normalised.
    Vec3 normal;
};

// Half the diagonal of a 2 by 2 square. Turned by 45 degrees, the box at z = 10 points an edge at
// the ray, at 10 - kRoot2, and a ray 0.1 to the side meets the sloping face 0.1 later. It must
// stay above kCases, because the table reads it while being initialised and globals in one source
// file are set up in order.
const float kRoot2 = std::sqrt(2.0f);

const RayCase kCases[] = {
    {"box face", Box(Vec3(2, 2, 2)), At(Vec3(0, 0, 10)), Vec3(0.5f, 0.5f, 0), Vec3(0, 0, 1), 0, true, 9, Vec3(0, 0, -1)},
    {"box from above", Box(Vec3(2, 4, 2)), At(Vec3(3, 0, 0)), Vec3(3, 10, 0), Vec3(0, -1, 0), 0, true, 8, Vec3(0, 1, 0)},
    {"box passed by", Box(Vec3(2, 2, 2)), At(Vec3(0, 0, 10)), Vec3(1.1f, 0, 0), Vec3(0, 0, 1), 0, false, 0, Vec3(0.0f)},
    {"box behind", Box(Vec3(2, 2, 2)), At(Vec3(0, 0, -10)), Vec3(0.0f), Vec3(0, 0, 1), 0, false, 0, Vec3(0.0f)},
    {"box from inside", Box(Vec3(2, 2, 2)), At(Vec3(0.0f)), Vec3(0.0f), Vec3(0, 0, 1), 0, false, 0, Vec3(0.0f)},
    {"box turned 45 degrees", Box(Vec3(2, 2, 2)), At(Vec3(0, 0, 10), Vec3(0, 45, 0)), Vec3(0.1f, 0, 0),
     Vec3(0, 0, 1), 0, true, 10 - kRoot2 + 0.1f, Vec3(1, 0, -1)},
    {"sphere", Sphere(1), At(Vec3(0, 0, 5)), Vec3(0.0f), Vec3(0, 0, 1), 0, true, 4, Vec3(0, 0, -1)},
    {"sphere off centre", Sphere(1), At(Vec3(0, 0, 5)), Vec3(0.6f, 0, 0), Vec3(0, 0, 1), 0, true, 4.2f,
     Vec3(0.6f, 0, -0.8f)},
    {"sphere missed", Sphere(1), At(Vec3(0, 0, 5)), Vec3(1.01f, 0, 0), Vec3(0, 0, 1), 0, false, 0, Vec3(0.0f)},
    {"sphere from inside", Sphere(1), At(Vec3(0, 0, 0.5f)), Vec3(0.0f), Vec3(0, 0, 1), 0, false, 0, Vec3(0.0f)},
    {"capsule side", Capsule(0.5f, 3, 1), At(Vec3(0, 0, 5)), Vec3(0, 0.9f, 0), Vec3(0, 0, 1), 0, true, 4.5f,
     Vec3(0, 0, -1)},
    {"capsule end", Capsule(0.5f, 3, 1), At(Vec3(0, 0, 0)), Vec3(0, 10, 0), Vec3(0, -1, 0), 0, true, 8.5f,
     Vec3(0, 1, 0)},
    {"capsule along x, from the side", Capsule(1, 6, 0), At(Vec3(0, 0, 5)), Vec3(1.5f, 0, 0), Vec3(0, 0, 1), 0, true,
     4, Vec3(0, 0, -1)},
    {"capsule along x, its rounded end", Capsule(1, 6, 0), At(Vec3(0, 0, 5)), Vec3(2.5f, 0, 0), Vec3(0, 0, 1), 0,
     true, 5 - std::sqrt(0.75f), Vec3(0.5f, 0, -std::sqrt(0.75f))},
    {"capsule along x, past its end", Capsule(1, 6, 0), At(Vec3(0, 0, 5)), Vec3(3.1f, 0, 0), Vec3(0, 0, 1), 0, false,
     0, Vec3(0.0f)},
    {"capsule turned onto z", Capsule(0.5f, 3, 1), At(Vec3(0, 0, 5), Vec3(90, 0, 0)), Vec3(0.0f), Vec3(0, 0, 1), 0,
     true, 3.5f, Vec3(0, 0, -1)},
    {"sphere swept at a box face", Box(Vec3(2, 2, 2)), At(Vec3(0, 0, 10)), Vec3(0.0f), Vec3(0, 0, 1), 0.5f, true, 8.5f,
     Vec3(0, 0, -1)},
    {"sphere swept past a box edge", Box(Vec3(2, 2, 2)), At(Vec3(0, 0, 10)), Vec3(1.3f, 0, 0), Vec3(0, 0, 1), 0.5f, true,
     9 - 0.4f, Vec3(0.6f, 0, -0.8f)},
    {"sphere swept past a box corner", Box(Vec3(2, 2, 2)), At(Vec3(0, 0, 10)), Vec3(1.2f, 1.2f, 0), Vec3(0, 0, 1), 0.5f,
     true, 9 - std::sqrt(0.25f - 0.08f), Vec3(0.2f, 0.2f, -std::sqrt(0.17f))},
    {"sphere swept clear of a box corner", Box(Vec3(2, 2, 2)), At(Vec3(0, 0, 10)), Vec3(1.4f, 1.4f, 0),
     Vec3(0, 0, 1), 0.5f, false, 0, Vec3(0.0f)},
    {"sphere swept at a sphere", Sphere(1), At(Vec3(0, 0, 10)), Vec3(0.0f), Vec3(0, 0, 1), 0.5f, true, 8.5f,
     Vec3(0, 0, -1)},
    {"sphere swept at a capsule", Capsule(0.5f, 4, 1), At(Vec3(0, 0, 10)), Vec3(0, 1, 0), Vec3(0, 0, 1), 0.5f, true, 9,
     Vec3(0, 0, -1)},
    {"sweep starting in a box", Box(Vec3(2, 2, 2)), At(Vec3(0, 0, 1.2f)), Vec3(0.0f), Vec3(0, 0, 1), 0.5f, false, 0,
     Vec3(0.0f)},
};

// Runs each row with a reach of 100, then repeats a hit with a reach 0.001 short of the distance
// just found, which must miss. That step is larger than the 0.0001 tolerance used for the other
// checks, so rounding does not decide the result.
TEST(ShapeQueriesTest, RaysAndSweepsMeetShapesWhereTheGeometrySays) {
    for (const RayCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ShapeHit hit;
        bool met = c.sweepRadius > 0
                       ? SweepSphereShape(c.shape, c.pose, c.origin, c.direction, c.sweepRadius, 100, hit)
                       : RayShape(c.shape, c.pose, c.origin, c.direction, 100, hit);
        // A wrong hit or miss ends the whole test here, so the rows after it are not run.
        ASSERT_EQ(met, c.hits);
        // An expected miss has no distance or normal to compare, only zeros that fill the row.
        if (!met) continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        Vec3 n = glm::normalize(c.normal);
        EXPECT_NEAR(hit.normal.x, n.x, 1e-4f);
        EXPECT_NEAR(hit.normal.y, n.y, 1e-4f);
        EXPECT_NEAR(hit.normal.z, n.z, 1e-4f);
        // The point lies on the surface, one radius back from the sweep's centre.
        Vec3 centre = c.origin + c.direction * hit.distance;
        // For a ray the radius is 0, so the hit point has to coincide with the point reached along
        // the ray.
        EXPECT_NEAR(glm::length(centre - hit.point), c.sweepRadius, 1e-4f);
        // And not further than asked for.
        EXPECT_FALSE(c.sweepRadius > 0 ? SweepSphereShape(c.shape, c.pose, c.origin, c.direction, c.sweepRadius,
                                                          hit.distance - 1e-3f, hit)
                                       : RayShape(c.shape, c.pose, c.origin, c.direction, hit.distance - 1e-3f, hit));
    }
}

// Shapes stand unturned at the origin. Unlike a ray or sweep, which finds nothing when it starts
// inside, a sphere wholly within the box counts as overlapping.
TEST(ShapeQueriesTest, SphereOverlaps) {
    struct Case {
        ColliderShape shape;
        Vec3 center;
        float radius;
        bool overlaps;
    };
    // The pairs sit just either side of the limit. A sphere 0.4 from a box face is within its
    // radius of 0.5, but 0.4 off on two axes is about 0.57 from the edge. Unit spheres meet up to
    // 2 apart, so 1.9 overlaps and 2.1 does not. The capsule's tip at 1.5 plus 0.5 also gives 2,
    // and its side reaches 0.5 + 0.5 = 1, short of 1.1.
    const Case cases[] = {
        {Box(Vec3(2.0f)), Vec3(1.4f, 0, 0), 0.5f, true},
        {Box(Vec3(2.0f)), Vec3(1.4f, 1.4f, 0), 0.5f, false},  // beyond the rounded corner
        {Box(Vec3(2.0f)), Vec3(0.0f), 0.1f, true},
        {Sphere(1), Vec3(0, 1.9f, 0), 1, true},
        {Sphere(1), Vec3(0, 2.1f, 0), 1, false},
        {Capsule(0.5f, 3, 1), Vec3(0, 1.9f, 0), 0.5f, true},
        {Capsule(0.5f, 3, 1), Vec3(0, 2.1f, 0), 0.5f, false},
        {Capsule(0.5f, 3, 1), Vec3(1.1f, 0, 0), 0.5f, false},
    };
    for (const Case& c : cases) EXPECT_EQ(SphereOverlapsShape(c.shape, At(Vec3(0.0f)), c.center, c.radius), c.overlaps);
}

}  // namespace
}  // namespace engine
