#include "platform/core/math.hpp"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr float kVecTolerance = 1e-5f;

void ExpectNear(Vec3 expected, Vec3 actual, float tolerance = kVecTolerance) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Two quaternions are the same rotation when they move the forward and up axes alike.
void ExpectSameRotation(Quat expected, Quat actual, float tolerance = 1e-4f) {
    ExpectNear(Forward(expected), Forward(actual), tolerance);
    ExpectNear(Up(expected), Up(actual), tolerance);
}

// ---- Euler order and axis signs -----------------------------------------------------

struct EulerCase {
    Vec3 degrees;
    Vec3 forward, right, up;
};

// Worked with the right-hand rule, z applied first, then x, then y:
//   (0,90,0)  yaw turns forward to +x and right to -z.
//   (90,0,0)  pitch turns forward down to -y and up to +z.
//   (0,0,90)  roll turns right to +y and up to -x.
//   (90,90,0) pitch: forward -> -y, up -> +z; yaw: -y stays, +z -> +x, right +x -> -z.
//             (yaw before pitch would leave forward at +x.)
//   (0,90,90) roll: up -> -x, right -> +y; yaw: -x -> +z, +y stays, forward -> +x.
//             (roll last would leave up at -x.)
//   (90,0,90) roll: right -> +y, up -> -x; pitch: +y -> +z, -x stays, forward -> -y.
//             (pitch before roll would leave up at +z.)
TEST(MathEuler, AppliesZThenXThenYWithRightHandSigns) {
    const float h = std::sqrt(0.5f);
    const std::vector<EulerCase> cases = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, -90, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 45, 0}, {h, 0, h}, {h, 0, -h}, {0, 1, 0}},
        {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{-90, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{30, 0, 0}, {0, -0.5f, std::sqrt(0.75f)}, {1, 0, 0}, {0, std::sqrt(0.75f), 0.5f}},
        {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        {{90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}},
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{90, 0, 90}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
    };
    for (const EulerCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "Euler(" << c.degrees.x << ", " << c.degrees.y << ", "
                                        << c.degrees.z << ")");
        const Quat q = Euler(c.degrees);
        ExpectNear(c.forward, Forward(q));
        ExpectNear(c.right, Right(q));
        ExpectNear(c.up, Up(q));
        EXPECT_NEAR(1.0f, glm::length(q), 1e-6f);
    }
}

TEST(MathEuler, EqualsYawTimesPitchTimesRoll) {
    std::mt19937 random(99);
    std::uniform_real_distribution<float> angle(-400.0f, 400.0f);
    for (int i = 0; i < 200; ++i) {
        const float x = angle(random), y = angle(random), z = angle(random);
        const Quat expected = AngleAxis(y, {0, 1, 0}) * AngleAxis(x, {1, 0, 0}) *
                              AngleAxis(z, {0, 0, 1});
        const Quat q = Euler(x, y, z);
        EXPECT_NEAR(1.0f, glm::dot(expected, q), 1e-6f) << x << " " << y << " " << z;
        EXPECT_EQ(q, Euler(Vec3(x, y, z)));
    }
}

TEST(MathAngleAxis, QuarterTurnAboutUpTakesForwardToRight) {
    ExpectNear({1, 0, 0}, AngleAxis(90, {0, 1, 0}) * Vec3(0, 0, 1));
    ExpectNear({1, 0, 0}, AngleAxis(90, {0, 5, 0}) * Vec3(0, 0, 1));  // axis length ignored
    ExpectNear({0, -1, 0}, AngleAxis(90, {1, 0, 0}) * Vec3(0, 0, 1));
    EXPECT_EQ(QuatIdentity(), AngleAxis(90, {0, 0, 0}));
}

// ---- EulerAngles --------------------------------------------------------------------

struct RoundTripCase {
    Vec3 in;
    Vec3 out;
};

TEST(MathEulerAngles, RecoversAnglesWrappedIntoZeroTo360) {
    const std::vector<RoundTripCase> cases = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, 200, -45}, {330, 200, 315}},
        {{45, -170, 170}, {45, 190, 170}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 360, 0}, {0, 0, 0}},
        {{0, 0, 720}, {0, 0, 0}},
        {{89, 10, 20}, {89, 10, 20}},
        {{-89, 300, 5}, {271, 300, 5}},
        // Closer to the vertical the y/z split of a float quaternion is only good to
        // about 1e-3 / (90 - x) degrees; the round trip test covers that region.
        {{89.9f, 123, 45}, {89.9f, 123, 45}},
        // Pitch past the vertical comes back as the equal rotation with x in [-90, 90].
        {{120, 0, 0}, {60, 180, 180}},
        // Gimbal lock: at x = +90 only y - z matters, at x = -90 only y + z; z reads 0.
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{90, 0, 0}, {90, 0, 0}},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z
                                        << ")");
        const Vec3 angles = EulerAngles(Euler(c.in));
        // Compare on the circle: 359.9999 and 0 are the same angle.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(0.0f, DeltaAngle(c.out[i], angles[i]), 2e-3f) << "component " << i;
        }
        ExpectSameRotation(Euler(c.in), Euler(angles));
    }
}

TEST(MathEulerAngles, NegatedQuaternionGivesSameAngles) {
    const Quat q = Euler(25, 140, -60);
    const Vec3 a = EulerAngles(q);
    const Vec3 b = EulerAngles(-q);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(0.0f, DeltaAngle(a[i], b[i]), 1e-3f);
}

TEST(MathEulerAngles, UnnormalisedQuaternionIsNormalisedFirst) {
    const Quat q = Euler(10, 20, 30);
    const Vec3 a = EulerAngles(q * 3.0f);
    ExpectNear({10, 20, 30}, a, 1e-3f);
}

// Any rotation, including ones within a hair of the vertical, comes back as the same
// rotation, and every component stays in [0, 360).
TEST(MathEulerAngles, RoundTripOfArbitraryRotations) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> angle(-720.0f, 720.0f);
    std::vector<Vec3> inputs;
    for (int i = 0; i < 500; ++i) inputs.push_back({angle(random), angle(random), angle(random)});
    for (float x : {89.9f, 89.999f, 90.0f, 90.0001f, -89.999f, -90.0f, 270.0f, 90.01f}) {
        for (int i = 0; i < 10; ++i) inputs.push_back({x, angle(random), angle(random)});
    }
    for (const Vec3& in : inputs) {
        SCOPED_TRACE(testing::Message() << "Euler(" << in.x << ", " << in.y << ", " << in.z << ")");
        const Vec3 out = EulerAngles(Euler(in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(out[i], 0.0f);
            EXPECT_LT(out[i], 360.0f);
        }
        EXPECT_TRUE(out.x <= 90.0f || out.x >= 270.0f) << out.x;
        ExpectSameRotation(Euler(in), Euler(out), 2e-4f);
    }
}

TEST(MathEulerAngles, DegenerateQuaternionGivesZero) {
    EXPECT_EQ(Vec3(0.0f), EulerAngles(Quat(0, 0, 0, 0)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Vec3(0.0f), EulerAngles(Quat(nan, 0, 0, 0)));
}

// ---- LookRotation ---------------------------------------------------------------------

struct LookCase {
    const char* name;
    Vec3 forward, up;
    Vec3 expectedForward, expectedUp;
};

TEST(MathLookRotation, PointsForwardAndKeepsUpOnTheUpSide) {
    const float h = std::sqrt(0.5f);
    const std::vector<LookCase> cases = {
        {"ahead", {0, 0, 1}, {0, 1, 0}, {0, 0, 1}, {0, 1, 0}},
        {"right", {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
        {"behind", {0, 0, -1}, {0, 1, 0}, {0, 0, -1}, {0, 1, 0}},
        {"unnormalised", {0, 0, 5}, {0, 3, 0}, {0, 0, 1}, {0, 1, 0}},
        {"down 45", {0, -1, 1}, {0, 1, 0}, {0, -h, h}, {0, h, h}},
        {"up not perpendicular", {0, 0, 1}, {0, 1, 1}, {0, 0, 1}, {0, 1, 0}},
        {"rolled", {0, 0, 1}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}},
        {"up below", {1, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, -1, 0}},
        // Up unusable: the shortest turn from +z.
        {"straight up", {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, -1}},
        {"straight down", {0, -3, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
        {"behind along up", {0, 0, -1}, {0, 0, 1}, {0, 0, -1}, {0, 1, 0}},
        {"zero up", {1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Quat q = LookRotation(c.forward, c.up);
        EXPECT_NEAR(1.0f, glm::length(q), 1e-5f);
        ExpectNear(c.expectedForward, Forward(q));
        ExpectNear(c.expectedUp, Up(q));
        ExpectNear(glm::cross(Up(q), Forward(q)), Right(q));
    }
}

TEST(MathLookRotation, MatchesEulerForPlainTurns) {
    ExpectSameRotation(Euler(0, 90, 0), LookRotation({1, 0, 0}));
    ExpectSameRotation(Euler(0, 180, 0), LookRotation({0, 0, -1}));
    ExpectSameRotation(Euler(45, 0, 0), LookRotation({0, -1, 1}));
    ExpectSameRotation(Euler(0, 0, -90), LookRotation({0, 0, 1}, {1, 0, 0}));
    ExpectSameRotation(Euler(-90, 0, 0), LookRotation({0, 1, 0}));
    ExpectNear({0, 45, 0}, EulerAngles(LookRotation({1, 0, 1})), 1e-3f);
}

TEST(MathLookRotation, ZeroOrInvalidForwardGivesIdentity) {
    EXPECT_EQ(QuatIdentity(), LookRotation({0, 0, 0}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(QuatIdentity(), LookRotation({nan, 0, 1}));
    EXPECT_EQ(QuatIdentity(), LookRotation({kInfinity, 0, 0}));
}

// ---- Angle and Slerp --------------------------------------------------------------------

TEST(MathAngle, DegreesBetweenRotations) {
    const Quat id = QuatIdentity();
    EXPECT_NEAR(90.0f, Angle(id, Euler(0, 90, 0)), 1e-3f);
    EXPECT_NEAR(180.0f, Angle(id, Euler(0, 180, 0)), 1e-3f);
    EXPECT_NEAR(30.0f, Angle(Euler(0, 10, 0), Euler(0, 40, 0)), 1e-3f);
    EXPECT_NEAR(90.0f, Angle(Euler(90, 0, 0), id), 1e-3f);
    // Going the long way round is still the short angle.
    EXPECT_NEAR(10.0f, Angle(id, Euler(0, 350, 0)), 1e-3f);
}

TEST(MathAngle, SameRotationReadsZero) {
    const Quat q = Euler(20, 30, 40);
    EXPECT_EQ(0.0f, Angle(q, q));
    EXPECT_EQ(0.0f, Angle(q, -q));  // both signs are one rotation
}

TEST(MathAngle, DotWithinOneMillionthOfOneReadsZero) {
    const Quat id = QuatIdentity();
    // 0.05 degrees: dot = cos(0.025 deg) = 1 - 9.5e-8, inside the 1e-6 band.
    EXPECT_EQ(0.0f, Angle(id, AngleAxis(0.05f, {0, 1, 0})));
    // 0.5 degrees: dot = cos(0.25 deg) = 1 - 9.5e-6, outside it.
    EXPECT_NEAR(0.5f, Angle(id, AngleAxis(0.5f, {0, 1, 0})), 0.02f);
}

TEST(MathSlerp, InterpolatesAlongTheShortArcWithClampedT) {
    const Quat a = QuatIdentity();
    const Quat b = Euler(0, 90, 0);
    ExpectSameRotation(Euler(0, 45, 0), Slerp(a, b, 0.5f));
    ExpectSameRotation(Euler(0, 22.5f, 0), Slerp(a, b, 0.25f));
    ExpectSameRotation(a, Slerp(a, b, 0.0f));
    ExpectSameRotation(b, Slerp(a, b, 1.0f));
    ExpectSameRotation(a, Slerp(a, b, -1.0f));
    ExpectSameRotation(b, Slerp(a, b, 3.0f));
    // 270 about y is -90 the short way: halfway is -45.
    ExpectSameRotation(Euler(0, -45, 0), Slerp(a, Euler(0, 270, 0), 0.5f));
    ExpectSameRotation(Euler(0, 45, 0), Slerp(a, -b, 0.5f));
}

TEST(MathSlerp, ResultIsUnitLengthEvenForNearlyEqualInputs) {
    const Quat a = Euler(10, 20, 30);
    const Quat b = Euler(10, 20, 30.0001f);
    EXPECT_NEAR(1.0f, glm::length(Slerp(a, b, 0.5f)), 1e-6f);
    EXPECT_NEAR(1.0f, glm::length(Slerp(a, Euler(170, -20, 5), 0.3f)), 1e-6f);
}

// ---- TRS and Color ------------------------------------------------------------------------

TEST(MathTrs, ScalesThenRotatesThenTranslates) {
    const Mat4 m = TRS({1, 2, 3}, Euler(0, 90, 0), {2, 2, 2});
    // (1,0,0) scaled -> (2,0,0), yawed 90 -> (0,0,-2), moved -> (1,2,1).
    const Vec4 p = m * Vec4(1, 0, 0, 1);
    ExpectNear({1, 2, 1}, Vec3(p));
    EXPECT_FLOAT_EQ(1.0f, p.w);
    // Directions ignore the translation.
    ExpectNear({2, 0, 0}, Vec3(m * Vec4(0, 0, 1, 0)));
    EXPECT_EQ(Mat4(1.0f), TRS(Vec3(0.0f), QuatIdentity(), Vec3(1.0f)));
}

TEST(MathColor, DefaultsToOpaqueWhiteAndComparesEveryChannel) {
    EXPECT_EQ((Color{1, 1, 1, 1}), Color{});
    EXPECT_NE((Color{1, 1, 1, 0.5f}), Color{});
    EXPECT_NE((Color{0, 1, 1, 1}), Color{});
}

// ---- Scalars --------------------------------------------------------------------------------

struct LerpCase {
    float a, b, t, expected;
};

TEST(MathLerp, ClampsTToZeroOne) {
    const std::vector<LerpCase> cases = {
        {0, 10, 0.25f, 2.5f}, {0, 10, 0, 0},  {0, 10, 1, 10},     {0, 10, -1, 0},
        {0, 10, 2, 10},       {10, 0, 0.25f, 7.5f}, {-4, 4, 0.5f, 0},
    };
    for (const LerpCase& c : cases) {
        EXPECT_FLOAT_EQ(c.expected, Lerp(c.a, c.b, c.t)) << c.a << " " << c.b << " " << c.t;
    }
    EXPECT_FLOAT_EQ(20.0f, LerpUnclamped(0, 10, 2));
    EXPECT_FLOAT_EQ(-10.0f, LerpUnclamped(0, 10, -1));
}

TEST(MathLerp, VectorsAndColoursClampToo) {
    EXPECT_EQ(Vec2(1, 2), Lerp(Vec2(0, 0), Vec2(2, 4), 0.5f));
    EXPECT_EQ(Vec2(2, 4), Lerp(Vec2(0, 0), Vec2(2, 4), 5.0f));
    EXPECT_EQ(Vec3(1, 2, 3), Lerp(Vec3(0), Vec3(4, 8, 12), 0.25f));
    EXPECT_EQ(Vec3(0), Lerp(Vec3(0), Vec3(4, 8, 12), -0.25f));
    const Color from{0, 0, 0, 0};
    const Color to{1, 0.5f, 0.25f, 1};
    EXPECT_EQ((Color{0.5f, 0.25f, 0.125f, 0.5f}), Lerp(from, to, 0.5f));
    EXPECT_EQ(to, Lerp(from, to, 1.5f));
    EXPECT_EQ(from, Lerp(from, to, -0.5f));
}

TEST(MathScalars, InverseLerpClampAndClamp01) {
    EXPECT_FLOAT_EQ(0.5f, InverseLerp(10, 20, 15));
    EXPECT_FLOAT_EQ(0.25f, InverseLerp(20, 10, 17.5f));
    EXPECT_FLOAT_EQ(1.0f, InverseLerp(10, 20, 30));
    EXPECT_FLOAT_EQ(0.0f, InverseLerp(10, 20, 0));
    EXPECT_FLOAT_EQ(0.0f, InverseLerp(5, 5, 7));  // empty range
    EXPECT_FLOAT_EQ(2.0f, Clamp(5, -2, 2));
    EXPECT_FLOAT_EQ(-2.0f, Clamp(-5, -2, 2));
    EXPECT_FLOAT_EQ(1.5f, Clamp(1.5f, -2, 2));
    EXPECT_FLOAT_EQ(0.0f, Clamp01(-0.1f));
    EXPECT_FLOAT_EQ(1.0f, Clamp01(1.1f));
    EXPECT_FLOAT_EQ(0.3f, Clamp01(0.3f));
}

TEST(MathMoveTowards, StepsWithoutPassingTheTarget) {
    EXPECT_FLOAT_EQ(3.0f, MoveTowards(0, 10, 3));
    EXPECT_FLOAT_EQ(7.0f, MoveTowards(10, 0, 3));
    EXPECT_FLOAT_EQ(10.0f, MoveTowards(9, 10, 3));
    EXPECT_FLOAT_EQ(-1.0f, MoveTowards(0, 10, -1));  // negative step backs away
    EXPECT_EQ(Vec3(3, 0, 0), MoveTowards(Vec3(0), Vec3(10, 0, 0), 3));
    ExpectNear({1.5f, 2, 0}, MoveTowards(Vec3(0), Vec3(3, 4, 0), 2.5f));
    EXPECT_EQ(Vec3(3, 4, 0), MoveTowards(Vec3(0), Vec3(3, 4, 0), 5));
    EXPECT_EQ(Vec3(3, 4, 0), MoveTowards(Vec3(3, 4, 0), Vec3(3, 4, 0), 1));
}

struct WrapCase {
    float a, b, expected;
};

TEST(MathRepeat, WrapsIntoZeroToLength) {
    const std::vector<WrapCase> cases = {
        {370, 360, 10}, {-10, 360, 350}, {720, 360, 0}, {360, 360, 0},
        {5.5f, 2, 1.5f}, {-0.5f, 2, 1.5f}, {0, 3, 0},   {7, 0, 0},  // empty length
    };
    for (const WrapCase& c : cases) {
        EXPECT_FLOAT_EQ(c.expected, Repeat(c.a, c.b)) << "Repeat(" << c.a << ", " << c.b << ")";
    }
    // 360 - 1e-6 rounds to 360 in float; the result must still stay below the length.
    EXPECT_LT(Repeat(-1e-6f, 360), 360.0f);
    EXPECT_GE(Repeat(-1e-6f, 360), 0.0f);
}

TEST(MathDeltaAngle, ShortestTurnInMinus180To180) {
    const std::vector<WrapCase> cases = {
        {10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {180, 0, 180},  {0, 540, 180},
        {0, -190, 170}, {720, 0, 0},   {0, 181, -179}, {-170, 170, -20}, {30, 30, 0},
    };
    for (const WrapCase& c : cases) {
        EXPECT_FLOAT_EQ(c.expected, DeltaAngle(c.a, c.b))
            << "DeltaAngle(" << c.a << ", " << c.b << ")";
    }
}

// ---- SmoothDamp ---------------------------------------------------------------------------

// Shared by the hand computations below: smoothTime 1, dt 0.1
//   omega = 2 / 1 = 2,  x = omega * dt = 0.2
//   exp = 1 / (1 + 0.2 + 0.48 * 0.04 + 0.235 * 0.008) = 1 / 1.22108 = 0.8189472
constexpr float kExp = 0.8189472f;

TEST(MathSmoothDamp, FirstStepsMatchHandComputation) {
    float velocity = 0;
    // current 0, target 10, velocity 0:
    //   change = 0 - 10 = -10
    //   temp = (0 + 2 * -10) * 0.1 = -2
    //   velocity = (0 - 2 * -2) * exp = 4 * exp = 3.275789
    //   output = 10 + (-10 + -2) * exp = 10 - 12 * exp = 0.172634
    float out = SmoothDamp(0, 10, velocity, 1, 0.1f);
    EXPECT_NEAR(0.172634f, out, 1e-5f);
    EXPECT_NEAR(3.275789f, velocity, 1e-5f);
    EXPECT_NEAR(4 * kExp, velocity, 1e-5f);

    // Second step from there:
    //   change = 0.172634 - 10 = -9.827366
    //   temp = (3.275789 + 2 * -9.827366) * 0.1 = -1.637894
    //   velocity = (3.275789 - 2 * -1.637894) * exp = 6.551577 * exp = 5.365396
    //   output = 10 + (-9.827366 - 1.637894) * exp = 10 - 11.465260 * exp = 0.610558
    out = SmoothDamp(out, 10, velocity, 1, 0.1f);
    EXPECT_NEAR(0.610558f, out, 1e-5f);
    EXPECT_NEAR(5.365396f, velocity, 1e-5f);
}

TEST(MathSmoothDamp, MaxSpeedPullsTheTargetCloser) {
    // current 0, target 10, maxSpeed 2: maxChange = 2 * 1 = 2
    //   change = clamp(-10, -2, 2) = -2, so the target becomes 0 - -2 = 2
    //   temp = (0 + 2 * -2) * 0.1 = -0.4
    //   velocity = (0 - 2 * -0.4) * exp = 0.8 * exp = 0.655158
    //   output = 2 + (-2 + -0.4) * exp = 2 - 2.4 * exp = 0.034527
    float velocity = 0;
    const float out = SmoothDamp(0, 10, velocity, 1, 0.1f, 2);
    EXPECT_NEAR(0.034527f, out, 1e-5f);
    EXPECT_NEAR(0.655158f, velocity, 1e-5f);
}

TEST(MathSmoothDamp, StopsAtTheTargetInsteadOfOvershooting) {
    // current 9.99, target 10, velocity 5:
    //   change = -0.01, temp = (5 + 2 * -0.01) * 0.1 = 0.498
    //   output = 10 + (-0.01 + 0.498) * exp = 10.399646, past the target
    //   so output = 10 and velocity = (10 - 10) / 0.1 = 0
    float velocity = 5;
    EXPECT_FLOAT_EQ(10.0f, SmoothDamp(9.99f, 10, velocity, 1, 0.1f));
    EXPECT_FLOAT_EQ(0.0f, velocity);

    // The same from above, moving down.
    velocity = -5;
    EXPECT_FLOAT_EQ(-10.0f, SmoothDamp(-9.99f, -10, velocity, 1, 0.1f));
    EXPECT_FLOAT_EQ(0.0f, velocity);
}

TEST(MathSmoothDamp, ConvergesWithoutPassingTheTarget) {
    float velocity = 0;
    float value = 0;
    for (int i = 0; i < 200; ++i) {
        value = SmoothDamp(value, 10, velocity, 0.5f, 0.02f);
        ASSERT_LE(value, 10.0f) << "step " << i;
    }
    EXPECT_NEAR(10.0f, value, 1e-3f);
}

TEST(MathSmoothDamp, NoTimeChangesNothing) {
    float velocity = 3;
    EXPECT_FLOAT_EQ(4.0f, SmoothDamp(4, 10, velocity, 1, 0));
    EXPECT_FLOAT_EQ(3.0f, velocity);
    EXPECT_FLOAT_EQ(10.0f, SmoothDamp(10, 10, velocity, 1, 0));  // no 0 / 0
    EXPECT_FLOAT_EQ(3.0f, velocity);
    EXPECT_FLOAT_EQ(4.0f, SmoothDamp(4, 10, velocity, 1, -0.1f));
}

TEST(MathSmoothDamp, VectorFormMatchesTheScalarWorkAlongOneAxis) {
    Vec3 velocity(0);
    const Vec3 out = SmoothDamp(Vec3(0), Vec3(10, 0, 0), velocity, 1, 0.1f);
    ExpectNear({0.172634f, 0, 0}, out);
    ExpectNear({3.275789f, 0, 0}, velocity);
}

TEST(MathSmoothDamp, VectorFormCapsTheLengthOfTheChange) {
    // current 0, target (6, 8, 0) at distance 10, maxSpeed 2: maxChange = 2
    //   change = (-6, -8, 0) / 10 * 2 = (-1.2, -1.6, 0), target becomes (1.2, 1.6, 0)
    //   temp = (0 + 2 * change) * 0.1 = (-0.24, -0.32, 0)
    //   velocity = (0 - 2 * temp) * exp = (0.48, 0.64, 0) * exp = (0.393095, 0.524126, 0)
    //   output = (1.2, 1.6, 0) + (-1.44, -1.92, 0) * exp = (0.020716, 0.027621, 0)
    // Clamping each component to 2 instead would give (0.034527, 0.034527, 0).
    Vec3 velocity(0);
    const Vec3 out = SmoothDamp(Vec3(0), Vec3(6, 8, 0), velocity, 1, 0.1f, 2);
    ExpectNear({0.020716f, 0.027621f, 0}, out);
    ExpectNear({0.393095f, 0.524126f, 0}, velocity);
}

TEST(MathSmoothDamp, VectorFormStopsAtTheTarget) {
    Vec3 velocity(5, 0, 0);
    EXPECT_EQ(Vec3(10, 0, 0), SmoothDamp(Vec3(9.99f, 0, 0), Vec3(10, 0, 0), velocity, 1, 0.1f));
    EXPECT_EQ(Vec3(0), velocity);

    velocity = Vec3(1, 2, 3);
    EXPECT_EQ(Vec3(1, 2, 3), SmoothDamp(Vec3(1, 2, 3), Vec3(4), velocity, 1, 0));
    EXPECT_EQ(Vec3(1, 2, 3), velocity);
}

TEST(MathSmoothDampAngle, TakesTheShortWayRound) {
    // current 350, target 10: the target moves to 350 + DeltaAngle(350, 10) = 370
    //   change = -20, temp = (0 + 2 * -20) * 0.1 = -4
    //   velocity = (0 - 2 * -4) * exp = 8 * exp = 6.551577
    //   output = 370 + (-20 + -4) * exp = 370 - 24 * exp = 350.345268
    float velocity = 0;
    const float out = SmoothDampAngle(350, 10, velocity, 1, 0.1f);
    EXPECT_NEAR(350.345268f, out, 1e-4f);
    EXPECT_NEAR(6.551577f, velocity, 1e-5f);

    // The same way downward: 10 toward 350 heads for -10.
    velocity = 0;
    EXPECT_NEAR(10.0f - 0.345268f, SmoothDampAngle(10, 350, velocity, 1, 0.1f), 1e-4f);
    EXPECT_NEAR(-6.551577f, velocity, 1e-5f);
}

// ---- Rounding -----------------------------------------------------------------------------

struct RoundCase {
    float in, expected;
};

TEST(MathRounding, HalvesGoToTheEvenNeighbour) {
    const std::vector<RoundCase> cases = {
        {0.5f, 0},           {1.5f, 2},         {2.5f, 2},          {3.5f, 4},
        {-0.5f, -0.0f},      {-1.5f, -2},       {-2.5f, -2},        {9.4f, 9},
        {9.5f, 10},          {10.5f, 10},       {3.7f, 4},          {-3.7f, -4},
        {0.49999997f, 0},    {-0.49999997f, -0.0f}, {1.4999999f, 1}, {0.50000006f, 1},
        {8388607.5f, 8388608}, {8388606.5f, 8388606}, {8388609.0f, 8388609}, {0, 0},
        {-0.2f, -0.0f},      {1e30f, 1e30f},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "RoundHalfEven(" << c.in << ")");
        const float r = RoundHalfEven(c.in);
        EXPECT_EQ(c.expected, r);
        EXPECT_EQ(std::signbit(c.expected), std::signbit(r));
        if (std::fabs(c.expected) < 1e9f) {
            EXPECT_EQ(static_cast<int>(c.expected), RoundToInt(c.in));
        }
    }
}

TEST(MathRounding, NonFiniteAndOutOfRangeValues) {
    EXPECT_EQ(kInfinity, RoundHalfEven(kInfinity));
    EXPECT_EQ(-kInfinity, RoundHalfEven(-kInfinity));
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::numeric_limits<float>::quiet_NaN())));

    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    EXPECT_EQ(0, RoundToInt(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(kMax, RoundToInt(3e9f));
    EXPECT_EQ(kMax, RoundToInt(2147483648.0f));
    EXPECT_EQ(kMax, RoundToInt(kInfinity));
    EXPECT_EQ(kMin, RoundToInt(-3e9f));
    EXPECT_EQ(kMin, RoundToInt(-kInfinity));
    EXPECT_EQ(kMin, RoundToInt(-2147483648.0f));
    EXPECT_EQ(2147483520, RoundToInt(2147483520.0f));  // largest float below 2^31
}

// ---- Approximately ------------------------------------------------------------------------

struct ApproxCase {
    float a, b;
    bool expected;
};

TEST(MathApproximately, RelativeFarFromZeroAndEightDenormalsNearIt) {
    const float denorm = std::numeric_limits<float>::denorm_min();
    const std::vector<ApproxCase> cases = {
        {0, 0, true},
        {0, -0.0f, true},
        {0, 1e-45f, true},
        {0, 1e-40f, false},
        {0, 7 * denorm, true},
        {0, 8 * denorm, false},  // the bound itself is outside
        {1e6f, 1e6f + 0.5f, true},
        {1e6f, 1e6f + 2.0f, false},
        {-1e6f, -1e6f - 0.5f, true},
        {1, 1.0000001f, true},
        {1, 1.00001f, false},
        {1, -1, false},
        {1e-3f, 1e-3f * (1 + 5e-7f), true},
        {1e-3f, 1e-3f * (1 + 5e-6f), false},
    };
    for (const ApproxCase& c : cases) {
        EXPECT_EQ(c.expected, Approximately(c.a, c.b)) << c.a << " vs " << c.b;
        EXPECT_EQ(c.expected, Approximately(c.b, c.a)) << c.b << " vs " << c.a;
    }
}

}  // namespace
}  // namespace engine
