/*
 * Provides the rotation, interpolation, smoothing and rounding functions of the engine's maths.
 * Angles are in degrees at the interface and in radians inside, and Euler angles mean a turn about
 * z, then x, then y. Degenerate input such as a zero axis, an empty range or a zero time step
 * gives a defined result rather than a division by zero. The smoothing functions keep no state of
 * their own: the caller holds the velocity and passes it back on each call.
 */
#include "platform/core/math.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegPerRad = 180.0 / kPi;

const Vec3 kRightAxis(1.0f, 0.0f, 0.0f);
const Vec3 kUpAxis(0.0f, 1.0f, 0.0f);
const Vec3 kForwardAxis(0.0f, 0.0f, 1.0f);

// Degrees wrapped into [0, 360) after the narrowing to float.
float WrapDegrees(double degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 on the next line.
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    const float result = static_cast<float>(wrapped);
    // A tiny negative angle becomes just under 360 in double and can round up to 360 as a float,
    // which would fall outside the range.
    return result >= 360.0f ? 0.0f : result;
}

}  // namespace

// ---- Rotations -------------------------------------------------------------------

Quat QuatIdentity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// The axis may have any nonzero length: (0, 2, 0) acts like (0, 1, 0). A zero, infinite or NaN
// axis gives no rotation.
Quat AngleAxis(float degrees, Vec3 axis) {
    const float length = glm::length(axis);
    // Written as a negated test so that a NaN length is caught as well.
    if (!(length > 0.0f) || !std::isfinite(length)) return QuatIdentity();
    return glm::angleAxis(glm::radians(degrees), axis / length);
}

// qy * qx * qz written out in half angles, in double so that each component is rounded
// to float once.
Quat Euler(float x, float y, float z) {
    // Turns degrees into half angles in radians. For x = 90 alone, a is 45 degrees, so w and x
    // both come out near 0.7071.
    const double a = x / kDegPerRad / 2.0, b = y / kDegPerRad / 2.0, c = z / kDegPerRad / 2.0;
    const double ca = std::cos(a), sa = std::sin(a);
    const double cb = std::cos(b), sb = std::sin(b);
    const double cc = std::cos(c), sc = std::sin(c);
    // The constructor takes w first, then x, y, z.
    return Quat(static_cast<float>(ca * cb * cc + sa * sb * sc),
                static_cast<float>(sa * cb * cc + ca * sb * sc),
                static_cast<float>(ca * sb * cc - sa * cb * sc),
                static_cast<float>(ca * cb * sc - sa * sb * cc));
}

Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

// With half angles a, b, c of x, y, z, the quaternion qy * qx * qz has
//   w + x = (cos a + sin a) cos(b - c)    y - z = (cos a + sin a) sin(b - c)
//   w - x = (cos a - sin a) cos(b + c)    y + z = (cos a - sin a) sin(b + c)
// so the pitch comes from the two lengths and y +- z from the two angles. Near x = +90
// only y - z is defined, near x = -90 only y + z.
Vec3 EulerAngles(Quat q) {
    double w = q.w, x = q.x, y = q.y, z = q.z;
    const double length = std::sqrt(w * w + x * x + y * y + z * z);
    // A quaternion with no usable direction reads as zero angles.
    if (!(length > 0.0) || !std::isfinite(length)) return Vec3(0.0f);
    w /= length;
    x /= length;
    y /= length;
    z /= length;

    const double plus = std::hypot(w + x, y - z);
    const double minus = std::hypot(w - x, y + z);
    // The lengths are cos a + sin a and cos a - sin a, whose ratio is the tangent of a + 45
    // degrees. For x = 30, a is 15, atan2 gives 60, and 2 * 60 - 90 returns 30. The pitch thus
    // lies in -90..90 before wrapping, and -30 is reported as 330.
    const double pitch = 2.0 * std::atan2(plus, minus) - kPi / 2.0;

    constexpr double kGimbal = 1e-6;
    double yaw = 0.0;
    double roll = 0.0;
    // Looking straight along the pole, yaw and roll turn about the same line, so all of it is
    // given to yaw. With x = 90, y = 50, z = 20 the result is yaw 30 and roll 0.
    if (minus < kGimbal) {
        yaw = 2.0 * std::atan2(y - z, w + x);
    } else if (plus < kGimbal) {
        // At the opposite pole the two add up instead: y = 50, z = 20 gives yaw 70.
        yaw = 2.0 * std::atan2(y + z, w - x);
    } else {
        const double sum = 2.0 * std::atan2(y + z, w - x);
        const double difference = 2.0 * std::atan2(y - z, w + x);
        // For y = 40 and z = 10, sum is 50 and difference is 30, which gives yaw 40 and roll 10. A
        // jump of a full turn in either atan2 shifts these by whole turns, which the wrapping
        // removes.
        yaw = (sum + difference) / 2.0;
        roll = (sum - difference) / 2.0;
    }
    return Vec3(WrapDegrees(pitch * kDegPerRad), WrapDegrees(yaw * kDegPerRad),
                WrapDegrees(roll * kDegPerRad));
}

Vec3 Forward(Quat q) { return q * kForwardAxis; }
Vec3 Right(Quat q) { return q * kRightAxis; }
Vec3 Up(Quat q) { return q * kUpAxis; }

namespace {

// The shortest turn taking (0, 0, 1) to the unit vector `to`.
Quat TurnFromForward(Vec3 to) {
    // The length of this product is the sine of the turn and to.z is its cosine. For (1, 0, 0)
    // that means 90 degrees about the up axis.
    const Vec3 axis = glm::cross(kForwardAxis, to);
    const float sine = glm::length(axis);
    if (sine < 1e-6f) {
        // With the directions in line, the axis has no length. Straight ahead needs no turn;
        // straight behind could use many axes, so up is chosen.
        return to.z > 0.0f ? QuatIdentity() : AngleAxis(180.0f, kUpAxis);
    }
    const float angle = std::atan2(sine, to.z);
    return glm::angleAxis(angle, axis / sine);
}

}  // namespace

// Builds a right-handed frame whose z axis is the view direction and whose y axis is as near to up
// as that allows. A forward vector too short to have a direction gives the identity.
Quat LookRotation(Vec3 forward, Vec3 up) {
    const float forwardLength = glm::length(forward);
    if (!(forwardLength > 1e-15f) || !std::isfinite(forwardLength)) return QuatIdentity();
    const Vec3 f = forward / forwardLength;

    const Vec3 side = glm::cross(up, f);
    const float sideLength = glm::length(side);
    const float upLength = glm::length(up);
    // The side length shrinks with the length of up as well as with the angle, so the limit is
    // scaled by it and up need not be a unit vector. This also catches a zero up and one parallel
    // to forward.
    if (!(sideLength > 1e-6f * upLength) || !std::isfinite(sideLength)) {
        return TurnFromForward(f);
    }
    const Vec3 right = side / sideLength;
    // Already of unit length, because f and right are perpendicular unit vectors.
    const Vec3 trueUp = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

float Angle(Quat a, Quat b) {
    // q and -q are the same rotation, so the sign is dropped; the result then lies in 0..180 for
    // unit input.
    const float d = std::fabs(glm::dot(a, b));
    // Rounding in the dot product is amplified by acos near 1, so turns below about 0.16 degrees
    // count as none.
    if (d > 1.0f - 1e-6f) return 0.0f;
    return glm::degrees(2.0f * std::acos(std::min(d, 1.0f)));
}

Quat Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float cosine = glm::dot(a, b);
    // Flipping one end keeps the same rotation but makes the path take the short way round.
    if (cosine < 0.0f) {
        b = -b;
        cosine = -cosine;
    }
    Quat result;
    // When the ends nearly coincide, sin(theta) approaches zero and the division below would be
    // unstable; a straight blend is then close enough.
    if (cosine > 1.0f - 1e-6f) {
        result = a * (1.0f - t) + b * t;
    } else {
        const float theta = std::acos(std::min(cosine, 1.0f));
        result = (a * std::sin((1.0f - t) * theta) + b * std::sin(t * theta)) / std::sin(theta);
    }
    const float length = glm::length(result);
    if (!(length > 0.0f)) return QuatIdentity();
    return result / length;
}

Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
    const Mat4 identity(1.0f);
    // Applied to a point from right to left: scale, then rotation, then translation.
    return glm::translate(identity, position) * glm::mat4_cast(rotation) *
           glm::scale(identity, scale);
}

// ---- Scalars and interpolation ---------------------------------------------------

float Clamp(float value, float min, float max) {
    // NaN fails both tests and is returned as it came.
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

// t outside 0..1 carries on past the ends: from 2 to 10, t = 0.25 gives 4 and t = 1.5 gives 14.
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Clamp01(t); }

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }

Color Lerp(Color a, Color b, float t) {
    t = Clamp01(t);
    return Color{LerpUnclamped(a.r, b.r, t), LerpUnclamped(a.g, b.g, t),
                 LerpUnclamped(a.b, b.b, t), LerpUnclamped(a.a, b.a, t)};
}

// Works for falling ranges too: from 10 to 0, the value 2.5 gives 0.75. Equal ends give 0 instead
// of dividing by zero.
float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

// Lands exactly on the target when it is within reach, so repeated calls settle instead of
// oscillating. A negative maxDelta moves away from it.
float MoveTowards(float current, float target, float maxDelta) {
    const float difference = target - current;
    if (std::fabs(difference) <= maxDelta) return target;
    return current + (difference < 0.0f ? -maxDelta : maxDelta);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    const Vec3 difference = target - current;
    const float squared = glm::dot(difference, difference);
    // The sign test is needed because squaring would make a negative maxDelta look like a reach.
    // The zero test guards the division below.
    if (squared == 0.0f || (maxDelta >= 0.0f && squared <= maxDelta * maxDelta)) return target;
    return current + difference / std::sqrt(squared) * maxDelta;
}

// Wraps into [0, length), also for negative t: Repeat(-30, 360) is 330. A length that is not
// positive gives 0.
float Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    float wrapped = std::fmod(t, length);
    if (wrapped < 0.0f) wrapped += length;
    // Adding length to a tiny negative rest can round to length itself, which must read as 0.
    return wrapped >= length ? 0.0f : wrapped;
}

// The signed shortest turn from a to b, in (-180, 180]: 350 to 10 gives 20, and 10 to 350 gives
// -20.
float DeltaAngle(float a, float b) {
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// ---- Critically damped smoothing --------------------------------------------------

namespace {

// 1 / e^x, by the polynomial that keeps the spring critically damped.
float DampingFactor(float omega, float deltaTime) {
    const float x = omega * deltaTime;
    // For x = 0.1 this gives about 0.90495 against a true value of 0.90484. It stays between 0 and
    // 1 for positive x, so a long frame does not make the spring blow up.
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

}  // namespace

// Moves current towards target like a critically damped spring, updating velocity in place. The
// caller must pass the same velocity variable on each call for the motion to stay smooth.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // With no time passing, the velocity is left alone too.
    if (!(deltaTime > 0.0f)) return current;
    // Keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float exp = DampingFactor(omega, deltaTime);

    const float originalTarget = target;
    // Speed is limited through the distance the spring sees: a maxSpeed of 10 with a smoothTime of
    // 0.3 lets it pull as if the target were at most 3 away.
    const float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    // The spring works towards this nearer point; the real target is kept for the overshoot test.
    target = current - change;

    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;

    // Both sides agree when the step has passed the real target, so the result is pinned there.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        // The two values were just made equal, so this leaves a velocity of zero.
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float exp = DampingFactor(omega, deltaTime);

    const Vec3 originalTarget = target;
    const float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
    Vec3 change = current - target;
    const float squared = glm::dot(change, change);
    // Limited by length and not per component, so the direction of the pull is kept.
    if (squared > maxChange * maxChange) change = change / std::sqrt(squared) * maxChange;
    target = current - change;

    const Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    Vec3 output = target + (change + temp) * exp;

    // A positive product means output lies beyond the target in the direction of travel.
    if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        velocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed) {
    // Rewrites the target as the equivalent angle nearest to current, so 350 to 10 aims for 370.
    // The result is therefore not wrapped and may leave 0..360.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

// ---- Rounding and comparison -------------------------------------------------------

float RoundHalfEven(float value) {
    if (!std::isfinite(value)) return value;
    const float below = std::floor(value);
    // Exact, except on (-0.5, 0) where both roundings of it lead to -0.
    const float fraction = value - below;
    float result = below;
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    if (fraction > 0.5f || (fraction == 0.5f && std::fmod(below, 2.0f) != 0.0f)) {
        result = below + 1.0f;
    }
    // Keeps the sign of a zero result, so -0.3 rounds to -0.
    return result == 0.0f ? std::copysign(0.0f, value) : result;
}

// Saturates instead of overflowing, since converting an out-of-range float to int is undefined.
// NaN gives 0.
int RoundToInt(float value) {
    if (std::isnan(value)) return 0;
    const float rounded = RoundHalfEven(value);
    constexpr float kLowest = static_cast<float>(std::numeric_limits<int>::min());  // -2^31
    if (rounded < kLowest) return std::numeric_limits<int>::min();
    // The largest int has no exact float, so the limit used is 2^31, which does; values from there
    // up are clamped.
    if (rounded >= -kLowest) return std::numeric_limits<int>::max();
    return static_cast<int>(rounded);
}

// The tolerance grows with the larger magnitude, about 0.001 near 1000. The tiny floor lets two
// zeros compare equal, which a purely relative test with a strict less-than would refuse.
bool Approximately(float a, float b) {
    constexpr float kTiny = 8.0f * std::numeric_limits<float>::denorm_min();
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kTiny);
}

}  // namespace engine
