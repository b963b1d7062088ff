#include "platform/physics/shape_queries.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float kNone = std::numeric_limits<float>::infinity();
constexpr float kParallel = 1e-12f;

Vec3 AxisOf(int direction) {
    Vec3 a(0.0f);
    a[std::clamp(direction, 0, 2)] = 1;
    return a;
}

// The nearest t >= 0 where o + t d meets a sphere of radius r at the origin, with the
// outward normal; kNone when it misses or starts inside. Measured from the point of
// closest approach, which keeps far rays precise.
float RaySphere(Vec3 o, Vec3 d, float r, Vec3& normal) {
    if (glm::dot(o, o) <= r * r) return kNone;
    float b = glm::dot(o, d);
    if (b > 0) return kNone;
    Vec3 closest = o - b * d;
    float h2 = r * r - glm::dot(closest, closest);
    if (h2 < 0) return kNone;
    float t = -b - std::sqrt(h2);
    normal = (o + t * d) / r;
    return t;
}

// A capsule around the origin: the segment from -axis*half to +axis*half, radius r.
float RayCapsule(Vec3 o, Vec3 d, Vec3 axis, float half, float r, Vec3& normal) {
    float along = std::clamp(glm::dot(o, axis), -half, half);
    if (glm::length(o - axis * along) <= r) return kNone;
    float best = kNone;
    // The side: the ray projected across the axis meets a circle of radius r.
    Vec3 op = o - axis * glm::dot(o, axis), dp = d - axis * glm::dot(d, axis);
    float a = glm::dot(dp, dp);
    if (a > kParallel) {
        float tc = -glm::dot(op, dp) / a;
        Vec3 closest = op + tc * dp;
        float h2 = r * r - glm::dot(closest, closest);
        if (h2 >= 0) {
            float t = tc - std::sqrt(h2 / a);
            if (t >= 0 && std::abs(glm::dot(o + t * d, axis)) <= half) {
                best = t;
                normal = (op + t * dp) / r;
            }
        }
    }
    for (float side : {-half, half}) {
        Vec3 n;
        float t = RaySphere(o - axis * side, d, r, n);
        if (t < best) {
            best = t;
            normal = n;
        }
    }
    return best;
}

// A box of half extents h around the origin. Gives the entering t even when the ray
// starts inside (then t < 0), or kNone when the line misses the box ahead.
float RayBoxSlabs(Vec3 o, Vec3 d, Vec3 h, Vec3& normal) {
    float tmin = -kNone, tmax = kNone;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < kParallel) {
            if (std::abs(o[i]) > h[i]) return kNone;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
        }
        tmax = std::min(tmax, t2);
    }
    if (axis < 0 || tmax < std::max(tmin, 0.0f)) return kNone;
    normal = Vec3(0.0f);
    normal[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    return tmin;
}

float RayBox(Vec3 o, Vec3 d, Vec3 h, Vec3& normal) {
    float t = RayBoxSlabs(o, d, h, normal);
    return t >= 0 ? t : kNone;
}

float PointBoxDistance(Vec3 p, Vec3 h) { return glm::length(p - glm::clamp(p, -h, h)); }

// A sphere of radius r swept against a box: a ray against the box grown by r with
// rounded edges and corners.
float SweepBox(Vec3 o, Vec3 d, Vec3 h, float r, Vec3& normal) {
    if (PointBoxDistance(o, h) <= r) return kNone;
    float t = RayBoxSlabs(o, d, h + Vec3(r), normal);
    if (t == kNone) return kNone;
    if (t >= 0) {
        Vec3 q = o + t * d;
        int outside = 0;
        for (int i = 0; i < 3; ++i) outside += std::abs(q[i]) > h[i] ? 1 : 0;
        if (outside <= 1) return t;
    }
    // Near an edge or a corner: the edges as capsules (their ends cover the corners).
    float best = kNone;
    for (int axis = 0; axis < 3; ++axis) {
        int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (float su : {-1.0f, 1.0f})
            for (float sv : {-1.0f, 1.0f}) {
                Vec3 mid(0.0f);
                mid[u] = su * h[u];
                mid[v] = sv * h[v];
                Vec3 n;
                float te = RayCapsule(o - mid, d, AxisOf(axis), h[axis], r, n);
                if (te < best) {
                    best = te;
                    normal = n;
                }
            }
    }
    return best;
}

// The triangles of a scaled mesh shape: corners a, b, c and the unit face normal.
template <class Fn>
void ForEachTriangle(const ColliderShape& s, Fn&& fn) {
    const MeshData& m = *s.mesh;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const std::uint32_t ia = m.indices[i], ib = m.indices[i + 1], ic = m.indices[i + 2];
        if (ia >= m.positions.size() || ib >= m.positions.size() || ic >= m.positions.size()) continue;
        Vec3 a = m.positions[ia] * s.size, b = m.positions[ib] * s.size, c = m.positions[ic] * s.size;
        Vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        if (len <= kParallel) continue;  // no area
        fn(a, b, c, n / len);
    }
}

// The point of triangle abc nearest to p.
Vec3 ClosestOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    Vec3 ab = b - a, ac = c - a, ap = p - a;
    float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    Vec3 bp = p - b;
    float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    Vec3 cp = p - c;
    float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    float denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// Within the triangle or on its edges, with a little slack so that a point on an edge
// shared by two triangles is inside at least one of them.
bool InsideTriangle(Vec3 q, Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
    auto inside = [&](Vec3 p0, Vec3 p1) {
        Vec3 e = p1 - p0;
        return glm::dot(glm::cross(e, q - p0), n) >= -1e-5f * glm::dot(e, e);
    };
    return inside(a, b) && inside(b, c) && inside(c, a);
}

// A ray against both faces of a triangle; the normal faces the ray's origin.
float RayTriangle(Vec3 o, Vec3 d, Vec3 a, Vec3 b, Vec3 c, Vec3 n, Vec3& normal) {
    float side = glm::dot(o - a, n);
    float along = glm::dot(d, n);
    if (side == 0 || along * side >= 0) return kNone;  // in its plane, or moving away
    float t = -side / along;
    if (!InsideTriangle(o + t * d, a, b, c, n)) return kNone;
    normal = side > 0 ? n : -n;
    return t;
}

// A sphere swept against a triangle: its face pushed out by r, its edges as capsules
// (their ends cover the corners).
float SweepTriangle(Vec3 o, Vec3 d, float r, Vec3 a, Vec3 b, Vec3 c, Vec3 n, Vec3& normal) {
    if (glm::length(o - ClosestOnTriangle(o, a, b, c)) <= r) return kNone;
    float best = kNone;
    float side = glm::dot(o - a, n);
    float along = glm::dot(d, n);
    Vec3 facing = side > 0 ? n : -n;
    if (along * side < 0) {
        float t = (std::abs(side) - r) / std::abs(along);
        if (t >= 0 && InsideTriangle(o + t * d - facing * r, a, b, c, n)) {
            best = t;
            normal = facing;
        }
    }
    const Vec3 corners[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        Vec3 p = corners[i], q = corners[(i + 1) % 3];
        float half = glm::length(q - p) * 0.5f;
        if (half <= 0) continue;
        Vec3 en;
        float te = RayCapsule(o - (p + q) * 0.5f, d, (q - p) / (2 * half), half, r, en);
        if (te < best) {
            best = te;
            normal = en;
        }
    }
    return best;
}

float RayMesh(const ColliderShape& s, Vec3 o, Vec3 d, float r, float maxDistance, Vec3& normal) {
    float best = kNone;
    // Triangles whose box the ray's (or the sweep's) box misses are skipped.
    Vec3 end = o + d * std::min(maxDistance, 1e7f);
    Vec3 lo = glm::min(o, end) - Vec3(r), hi = glm::max(o, end) + Vec3(r);
    ForEachTriangle(s, [&](Vec3 a, Vec3 b, Vec3 c, Vec3 n) {
        Vec3 tlo = glm::min(a, glm::min(b, c)), thi = glm::max(a, glm::max(b, c));
        if (glm::any(glm::lessThan(thi, lo)) || glm::any(glm::greaterThan(tlo, hi))) return;
        Vec3 tn;
        float t = r > 0 ? SweepTriangle(o, d, r, a, b, c, n, tn) : RayTriangle(o, d, a, b, c, n, tn);
        if (t < best) {
            best = t;
            normal = tn;
        }
    });
    return best;
}

float SegmentHalf(const ColliderShape& s) { return std::max(0.0f, s.height * 0.5f - s.radius); }

struct Local {
    Vec3 origin, direction;
};

Local ToLocal(const ShapePose& pose, Vec3 origin, Vec3 direction) {
    glm::mat3 inv = glm::transpose(pose.rotation);
    return {inv * (origin - pose.position), inv * direction};
}

}  // namespace

bool RayShape(const ColliderShape& shape, const ShapePose& pose, Vec3 origin, Vec3 direction, float maxDistance,
              ShapeHit& hit) {
    Local l = ToLocal(pose, origin, direction);
    Vec3 n(0.0f);
    float t = kNone;
    switch (shape.kind) {
        case ColliderShape::Kind::Box: t = RayBox(l.origin, l.direction, shape.size * 0.5f, n); break;
        case ColliderShape::Kind::Sphere: t = RaySphere(l.origin, l.direction, shape.radius, n); break;
        case ColliderShape::Kind::Capsule:
            t = RayCapsule(l.origin, l.direction, AxisOf(shape.direction), SegmentHalf(shape), shape.radius, n);
            break;
        case ColliderShape::Kind::Mesh:
            if (shape.mesh) t = RayMesh(shape, l.origin, l.direction, 0, maxDistance, n);
            break;
    }
    if (t == kNone || t > maxDistance) return false;
    hit.distance = t;
    hit.point = origin + direction * t;
    hit.normal = glm::normalize(pose.rotation * n);
    return true;
}

bool SweepSphereShape(const ColliderShape& shape, const ShapePose& pose, Vec3 origin, Vec3 direction, float radius,
                      float maxDistance, ShapeHit& hit) {
    Local l = ToLocal(pose, origin, direction);
    Vec3 n(0.0f);
    float t = kNone;
    switch (shape.kind) {
        case ColliderShape::Kind::Box: t = SweepBox(l.origin, l.direction, shape.size * 0.5f, radius, n); break;
        case ColliderShape::Kind::Sphere: t = RaySphere(l.origin, l.direction, shape.radius + radius, n); break;
        case ColliderShape::Kind::Capsule:
            t = RayCapsule(l.origin, l.direction, AxisOf(shape.direction), SegmentHalf(shape), shape.radius + radius, n);
            break;
        case ColliderShape::Kind::Mesh:
            if (shape.mesh) t = RayMesh(shape, l.origin, l.direction, radius, maxDistance, n);
            break;
    }
    if (t == kNone || t > maxDistance) return false;
    hit.distance = t;
    hit.normal = glm::normalize(pose.rotation * n);
    hit.point = origin + direction * t - hit.normal * radius;
    return true;
}

bool SphereOverlapsShape(const ColliderShape& shape, const ShapePose& pose, Vec3 center, float radius) {
    Vec3 c = glm::transpose(pose.rotation) * (center - pose.position);
    switch (shape.kind) {
        case ColliderShape::Kind::Box: return PointBoxDistance(c, shape.size * 0.5f) <= radius;
        case ColliderShape::Kind::Sphere: return glm::length(c) <= shape.radius + radius;
        case ColliderShape::Kind::Capsule: {
            Vec3 axis = AxisOf(shape.direction);
            float along = std::clamp(glm::dot(c, axis), -SegmentHalf(shape), SegmentHalf(shape));
            return glm::length(c - axis * along) <= shape.radius + radius;
        }
        case ColliderShape::Kind::Mesh: {
            if (!shape.mesh) return false;
            bool met = false;
            ForEachTriangle(shape, [&](Vec3 a, Vec3 b, Vec3 tc, Vec3) {
                if (!met && glm::length(c - ClosestOnTriangle(c, a, b, tc)) <= radius) met = true;
            });
            return met;
        }
    }
    return false;
}

}  // namespace engine
