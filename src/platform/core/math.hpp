#pragma once

#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Vector, rotation and scalar helpers.
//
// Frames: y is up; an object's own axes are x right, y up, z forward. Angles are in
// degrees. Rotations follow the right-hand rule about their axis, so a quarter turn
// about +y takes forward (+z) to right (+x), and a quarter turn about +x takes forward
// down to -y.
//
// GLM leaves default-constructed vectors and quaternions uninitialised: write
// Vec3(0.0f) or QuatIdentity() when a value is needed.

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// ---- Rotations -------------------------------------------------------------------

Quat QuatIdentity();

// Euler angles in degrees: z about the forward axis first, then x about the right axis,
// then y about the vertical axis (q = qy * qx * qz).
Quat Euler(Vec3 degrees);
Quat Euler(float x, float y, float z);

// The inverse of Euler: each component in [0, 360). x comes out in [0, 90] or
// [270, 360). Near x = ±90 (gimbal lock) only y - z or y + z is defined; z is then 0
// and y carries the whole turn about the vertical.
Vec3 EulerAngles(Quat q);

// Rotation by `degrees` about `axis` (need not be unit length). A zero axis gives the
// identity.
Quat AngleAxis(float degrees, Vec3 axis);

Vec3 Forward(Quat q);  // q applied to (0, 0, 1)
Vec3 Right(Quat q);    // q applied to (1, 0, 0)
Vec3 Up(Quat q);       // q applied to (0, 1, 0)

// The rotation whose forward is `forward` and whose up lies in the plane of `up` and
// `forward`, on the side of `up`. A zero forward gives the identity. When `up` is zero
// or parallel to `forward`, the result is the shortest turn from (0, 0, 1) to `forward`
// (a half turn about y when `forward` points along -z).
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0.0f, 1.0f, 0.0f));

// Angle in degrees between two rotations; 0 when their dot product is within 1e-6 of 1.
float Angle(Quat a, Quat b);

// Spherical interpolation along the shorter arc, t clamped to [0, 1]; the result is
// unit length.
Quat Slerp(Quat a, Quat b, float t);

// Translation * rotation * scale.
Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale);

// ---- Scalars and interpolation ---------------------------------------------------

float Clamp(float value, float min, float max);
float Clamp01(float value);

// a + (b - a) * t with t clamped to [0, 1].
float Lerp(float a, float b, float t);
Vec2 Lerp(Vec2 a, Vec2 b, float t);
Vec3 Lerp(Vec3 a, Vec3 b, float t);
Color Lerp(Color a, Color b, float t);  // every channel, alpha included

float LerpUnclamped(float a, float b, float t);

// Where `value` lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);

// Moves `current` toward `target` by at most `maxDelta` without passing it. A negative
// maxDelta moves away.
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);

// t wrapped into [0, length). A length of zero or less gives 0.
float Repeat(float t, float length);

// The shortest turn from angle a to angle b, in (-180, 180].
float DeltaAngle(float a, float b);

// ---- Critically damped smoothing --------------------------------------------------
//
// Moves `current` toward `target` like a critically damped spring that reaches it in
// about `smoothTime` seconds, never overshooting. `velocity` carries the motion from
// call to call. The speed is capped at `maxSpeed` by moving the target closer. A
// deltaTime of zero or less changes nothing and returns `current`.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);

// The vector form caps the length of the change (not each component) by maxSpeed, and
// stops at the target as soon as the step would carry it past the target along the
// direction of travel.
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = kInfinity);

// SmoothDamp for angles in degrees: the target is first moved by whole turns so that
// the way is at most half a turn. The result is not wrapped.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed = kInfinity);

// ---- Rounding and comparison -------------------------------------------------------

// Nearest integer, halves to the even neighbour (2.5 -> 2, -1.5 -> -2, -0.5 -> -0).
// Infinities and NaN come back unchanged.
float RoundHalfEven(float value);

// RoundHalfEven as an int, saturated to the int range; NaN gives 0.
int RoundToInt(float value);

// |b - a| < max(1e-6 * max(|a|, |b|), 8 * the smallest positive float).
bool Approximately(float a, float b);

}  // namespace engine
