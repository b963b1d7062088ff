/*
 * Builds the shapes as indexed triangles with a normal and a texture coordinate per vertex.
 * MakePrimitive picks a builder, which starts from an empty MeshData and has shared helpers append
 * flat faces, surfaces of revolution or caps. Each helper notes the vertex count before adding its
 * own vertices and offsets its indices by it, so parts can follow one another in one mesh. Parts
 * share no vertices, so normals can differ where they meet.
 */
#include "platform/mesh/mesh_data.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

std::uint32_t AddVertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    return static_cast<std::uint32_t>(m.positions.size() - 1);
}

void AddTriangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A flat rectangle centred at `centre`, spanned by u and v, facing u × v.
void AddFace(MeshData& m, Vec3 centre, Vec3 u, Vec3 v, int cells = 1) {
    // u and v must not be parallel, or there is no direction to normalise; cells is a divisor
    // below and must be at least 1.
    const Vec3 n = glm::normalize(glm::cross(u, v));
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            float s = static_cast<float>(i) / static_cast<float>(cells);
            float t = static_cast<float>(j) / static_cast<float>(cells);
            AddVertex(m, centre + (s - 0.5f) * u + (t - 0.5f) * v, n, {s, t});
        }
    }
    // A grid line holds cells + 1 vertices, so adding row steps once along v. With cells = 1 in an
    // empty mesh the triangles are (0, 1, 3) and (0, 3, 2).
    const auto row = static_cast<std::uint32_t>(cells + 1);
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            std::uint32_t a = first + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
            AddTriangle(m, a, a + 1, a + row + 1);
            AddTriangle(m, a, a + row + 1, a + row);
        }
    }
}

MeshData Cube() {
    MeshData m;
    const Vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    // The spans of each face are ordered so that their cross product points outwards, here -z × y
    // = +x.
    AddFace(m, 0.5f * x, -z, y);
    AddFace(m, -0.5f * x, z, y);
    AddFace(m, 0.5f * y, z, x);
    AddFace(m, -0.5f * y, x, z);
    AddFace(m, 0.5f * z, x, y);
    AddFace(m, -0.5f * z, -x, y);
    return m;
}

// A ring-by-ring surface of revolution about y: profile(t) gives (radius, height) and the
// outward normal in the (r, y) plane for t from 0 (bottom) to 1 (top).
template <class Profile>
void AddRevolution(MeshData& m, int segments, int rings, float v0, float v1, Profile profile) {
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    for (int j = 0; j <= rings; ++j) {
        float t = static_cast<float>(j) / static_cast<float>(rings);
        auto [r, h, nr, ny] = profile(t);
        // The last column repeats the first one's positions with s = 1 instead of 0, so the
        // texture does not run backwards across the final segment.
        for (int i = 0; i <= segments; ++i) {
            float s = static_cast<float>(i) / static_cast<float>(segments);
            float a = s * 2 * kPi;
            Vec3 dir(std::cos(a), 0, std::sin(a));
            Vec3 n = glm::normalize(Vec3(dir.x * nr, ny, dir.z * nr));
            AddVertex(m, Vec3(dir.x * r, h, dir.z * r), n, {1 - s, v0 + (v1 - v0) * t});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int j = 0; j < rings; ++j) {
        for (int i = 0; i < segments; ++i) {
            std::uint32_t a = first + static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
            // Angle grows from +x towards +z, which turns clockwise seen from +y.
            AddTriangle(m, a, a + row, a + 1);
            AddTriangle(m, a + 1, a + row, a + row + 1);
        }
    }
}

// AddRevolution unpacks these by position, so the field order matters.
struct ProfilePoint {
    float r, h, nr, ny;
};

MeshData Sphere() {
    MeshData m;
    AddRevolution(m, 32, 20, 0, 1, [](float t) {
        // Latitude runs from pole to pole. The radius is about 0 at both ends, so the end rings
        // shrink to points.
        float phi = -kPi / 2 + t * kPi;
        return ProfilePoint{0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)};
    });
    return m;
}

void AddCap(MeshData& m, float h, bool up, int segments, float radius) {
    const Vec3 n(0, up ? 1.0f : -1.0f, 0);
    // The cap gets rim vertices of its own, so its normals stay vertical and the edge with a side
    // wall looks sharp.
    std::uint32_t centre = AddVertex(m, Vec3(0, h, 0), n, {0.5f, 0.5f});
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    for (int i = 0; i <= segments; ++i) {
        float a = static_cast<float>(i) / static_cast<float>(segments) * 2 * kPi;
        Vec3 dir(std::cos(a), 0, std::sin(a));
        AddVertex(m, Vec3(dir.x * radius, h, dir.z * radius), n, {0.5f + 0.5f * dir.x, 0.5f + 0.5f * dir.z});
    }
    for (int i = 0; i < segments; ++i) {
        auto a = first + static_cast<std::uint32_t>(i);
        // Rim points go from +x towards +z, and z × x is +y, so an upward cap takes the later
        // point first.
        if (up)
            AddTriangle(m, centre, a + 1, a);
        else
            AddTriangle(m, centre, a, a + 1);
    }
}

MeshData Cylinder() {
    MeshData m;
    constexpr int kSegments = 32;
    AddRevolution(m, kSegments, 1, 0, 1, [](float t) { return ProfilePoint{0.5f, -1 + 2 * t, 1, 0}; });
    AddCap(m, 1, true, kSegments, 0.5f);
    AddCap(m, -1, false, kSegments, 0.5f);
    return m;
}

MeshData Capsule() {
    MeshData m;
    constexpr int kSegments = 32, kCapRings = 10;
    // The v ranges follow height: each half sphere is 0.5 of the total 2, a quarter of the
    // texture. Where sections meet, their rings agree in position, normal and v, so no crease
    // shows.
    AddRevolution(m, kSegments, kCapRings, 0, 0.25f, [](float t) {
        float phi = -kPi / 2 + t * kPi / 2;
        return ProfilePoint{0.5f * std::cos(phi), -0.5f + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)};
    });
    AddRevolution(m, kSegments, 1, 0.25f, 0.75f, [](float t) { return ProfilePoint{0.5f, -0.5f + t, 1, 0}; });
    AddRevolution(m, kSegments, kCapRings, 0.75f, 1, [](float t) {
        float phi = t * kPi / 2;
        return ProfilePoint{0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi)};
    });
    return m;
}

MeshData Plane() {
    MeshData m;
    // z × x is +y, so the plane faces up. Ten cells a side give 11 × 11 = 121 vertices and 200
    // triangles.
    AddFace(m, Vec3(0.0f), Vec3(0, 0, 10), Vec3(10, 0, 0), 10);
    return m;
}

MeshData Quad() {
    MeshData m;
    // Spanning along -x makes the normal -z, but puts s = 0 at x = +0.5.
    AddFace(m, Vec3(0.0f), Vec3(-1, 0, 0), Vec3(0, 1, 0));
    // Seen from the front (-z) the picture reads left to right along +x.
    for (auto& uv : m.uvs) uv.x = 1 - uv.x;
    return m;
}

}  // namespace

MeshData MakePrimitive(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Cube:
            return Cube();
        case PrimitiveShape::Sphere:
            return Sphere();
        case PrimitiveShape::Cylinder:
            return Cylinder();
        case PrimitiveShape::Capsule:
            return Capsule();
        case PrimitiveShape::Plane:
            return Plane();
        case PrimitiveShape::Quad:
            return Quad();
    }
    return {};
}

std::optional<PrimitiveShape> PrimitiveByName(std::string_view name) {
    std::string lower(name);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    static constexpr std::pair<const char*, PrimitiveShape> kNames[] = {
        {"cube", PrimitiveShape::Cube},         {"sphere", PrimitiveShape::Sphere},
        {"cylinder", PrimitiveShape::Cylinder}, {"capsule", PrimitiveShape::Capsule},
        {"plane", PrimitiveShape::Plane},       {"quad", PrimitiveShape::Quad}};
    for (auto [n, s] : kNames)
        if (lower == n) return s;
    return std::nullopt;
}

}  // namespace engine
