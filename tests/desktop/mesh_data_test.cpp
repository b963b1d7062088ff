/*
 * Checks the meshes that MakePrimitive generates: their extents, the agreement of winding and
 * normals, the direction they face, and the lookup of shapes by name. The kShapes table drives the
 * size and winding tests, so a shape added there is covered by both. The other tests name their
 * shapes directly, because what they check holds only for closed or only for flat ones.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/mesh/mesh_data.hpp"

namespace engine {
namespace {

// Starts inside out, so the first point replaces both corners. Without points it stays inverted,
// which is why the size test first asserts that the mesh is not empty.
struct Bounds {
    Vec3 min{1e9f}, max{-1e9f};
};

Bounds BoundsOf(const MeshData& m) {
    Bounds b;
    for (Vec3 p : m.positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

void ExpectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

struct ShapeCase {
    PrimitiveShape shape;
    const char* name;
    Vec3 min, max;
};

// Expected corners of each shape's bounding box. Round shapes are held to them within 1e-4 too, so
// their tessellation must put vertices practically at the extremes of x, y and z.
const ShapeCase kShapes[] = {
    {PrimitiveShape::Cube, "cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveShape::Sphere, "sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveShape::Cylinder, "cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    {PrimitiveShape::Capsule, "capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
    {PrimitiveShape::Plane, "plane", {-5, 0, -5}, {5, 0, 5}},
    {PrimitiveShape::Quad, "quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
};

TEST(MeshDataTest, PrimitivesHaveTheirSizes) {
    for (const ShapeCase& c : kShapes) {
        MeshData m = MakePrimitive(c.shape);
        ASSERT_FALSE(m.empty()) << c.name;
        Bounds b = BoundsOf(m);
        ExpectNear(b.min, c.min, c.name);
        ExpectNear(b.max, c.max, c.name);
    }
}

// Each triangle's corners come counter-clockwise around the way its normals point, and
// every corner is a real vertex with a unit normal.
TEST(MeshDataTest, TrianglesFaceTheirNormals) {
    for (const ShapeCase& c : kShapes) {
        MeshData m = MakePrimitive(c.shape);
        // These sizes are asserted first because the loop below uses one index for both positions
        // and normals.
        ASSERT_EQ(m.normals.size(), m.positions.size()) << c.name;
        ASSERT_EQ(m.uvs.size(), m.positions.size()) << c.name;
        ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
        for (Vec3 n : m.normals) ASSERT_NEAR(glm::length(n), 1, 1e-4f) << c.name;
        int degenerate = 0;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            std::uint32_t a = m.indices[t], b = m.indices[t + 1], d = m.indices[t + 2];
            // Stops the test before an index out of range is used to read the arrays.
            ASSERT_LT(std::max({a, b, d}), m.vertexCount()) << c.name;
            // The cross product's length is twice the triangle's area. Near zero its direction
            // means nothing, so such triangles are counted instead of compared.
            Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[d] - m.positions[a]);
            if (glm::length(face) < 1e-9f) {
                ++degenerate;  // the poles of a sphere
                continue;
            }
            // On curved shapes the corner normals differ, so their sum stands for the whole face.
            // Only the sign of the dot product matters, so it need not be normalised.
            Vec3 normals = m.normals[a] + m.normals[b] + m.normals[d];
            EXPECT_GT(glm::dot(face, normals), 0) << c.name << " triangle " << t / 3;
        }
        // Integer division rounds the tenth down: a mesh of 12 triangles may have one degenerate,
        // a mesh of 2 none.
        EXPECT_LE(degenerate, static_cast<int>(m.triangleCount() / 10)) << c.name;
    }
}

// These shapes are centred on the origin, so a vertex's position also serves as its outward
// direction. The flat shapes are left out because they pass through the origin, where that product
// would be 0.
TEST(MeshDataTest, OutwardNormalsOfClosedShapes) {
    for (PrimitiveShape s :
         {PrimitiveShape::Cube, PrimitiveShape::Sphere, PrimitiveShape::Cylinder, PrimitiveShape::Capsule}) {
        MeshData m = MakePrimitive(s);
        for (std::size_t i = 0; i < m.vertexCount(); ++i)
            EXPECT_GT(glm::dot(m.positions[i], m.normals[i]), 0) << static_cast<int>(s) << " vertex " << i;
    }
}

TEST(MeshDataTest, FlatShapesFaceTheirWay) {
    for (Vec3 n : MakePrimitive(PrimitiveShape::Plane).normals) ExpectNear(n, Vec3(0, 1, 0), "plane");
    MeshData quad = MakePrimitive(PrimitiveShape::Quad);
    for (Vec3 n : quad.normals) ExpectNear(n, Vec3(0, 0, -1), "quad");
    // Seen from the front, the picture's left edge is on the left (-x).
    for (std::size_t i = 0; i < quad.vertexCount(); ++i) EXPECT_FLOAT_EQ(quad.uvs[i].x, quad.positions[i].x + 0.5f);
}

// Lookup ignores case, and an unknown or empty name gives a result that tests as false.
TEST(MeshDataTest, NamesOfPrimitives) {
    EXPECT_EQ(PrimitiveByName("Cube"), PrimitiveShape::Cube);
    EXPECT_EQ(PrimitiveByName("CAPSULE"), PrimitiveShape::Capsule);
    EXPECT_EQ(PrimitiveByName("quad"), PrimitiveShape::Quad);
    EXPECT_FALSE(PrimitiveByName("cone"));
    EXPECT_FALSE(PrimitiveByName(""));
}

}  // namespace
}  // namespace engine
