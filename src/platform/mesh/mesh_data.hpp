#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"

namespace engine {

// Triangles in an object's own space, ready to upload. Triangles wind counter-clockwise
// seen from the side their normals point to, taking (x, y, z) as a right-handed frame;
// the drawing code accounts for the engine's left-handed one.
struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }
};

// The built-in shapes, sized as the engine's primitives: a unit cube, a sphere of
// diameter 1, a cylinder and a capsule of height 2 and radius 0.5 along y, a 10 × 10
// plane facing up (+y) and a 1 × 1 quad facing back (-z, towards a camera behind it).
enum class PrimitiveShape { Cube, Sphere, Cylinder, Capsule, Plane, Quad };

MeshData MakePrimitive(PrimitiveShape shape);

// "cube", "sphere", ... (any case); nullopt for other names.
std::optional<PrimitiveShape> PrimitiveByName(std::string_view name);

}  // namespace engine
