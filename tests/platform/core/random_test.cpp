// The seedable generator.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/random.hpp"

namespace engine {
namespace {

// A mixed sequence touching every kind of draw.
std::vector<float> Draws(Random& r) {
    // Each round adds 12 floats (3 scalars, 2 circle, 3 sphere and 4 rotation coordinates), so 20
    // rounds give 240. Every draw is its own statement, which fixes the order and lets two
    // sequences be compared element by element.
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) {
        out.push_back(r.value());
        out.push_back(r.Range(-5.0f, 5.0f));
        out.push_back(static_cast<float>(r.Range(0, 1000)));
        glm::vec2 c = r.InsideUnitCircle();
        glm::vec3 s = r.InsideUnitSphere();
        glm::quat q = r.Rotation();
        out.insert(out.end(), {c.x, c.y, s.x, s.y, s.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
    Random a(42), b(42), c(43);
    std::vector<float> first = Draws(a);
    EXPECT_EQ(first, Draws(b));
    EXPECT_NE(first, Draws(c));
    // The generator is already a whole Draws call into its sequence here, so the match below can
    // only come from Seed putting it back to the start.
    a.Seed(42);
    EXPECT_EQ(Draws(a), first) << "seeding again restarts the sequence";
}

// The same seed draws the same points from every compiler: each coordinate is its own
// draw, in a fixed order (the desktop build's, last coordinate first), not in the order a
// compiler happens to evaluate a constructor's arguments.
TEST(RandomTest, PointsAreDrawnInAFixedOrder) {
    Random r(2024);
    // The comparison is exact, and hex literals state the expected floats without decimal
    // rounding. The sphere point continues from the state the circle point left, so swapping these
    // two checks would change both results.
    EXPECT_EQ(r.InsideUnitCircle(), glm::vec2(0x1.075334p-1f, 0x1.6881ep-3f));
    EXPECT_EQ(r.InsideUnitSphere(), glm::vec3(-0x1.3f5518p-1f, 0x1.e8f45p-2f, 0x1.97c65p-2f));
}

TEST(RandomTest, EnginesWithTheSameSeedAgree) {
    Engine a(7), b(7);
    // If the two engines shared one generator, the second Draws would carry on where the first
    // stopped and the sequences would differ.
    EXPECT_EQ(Draws(a.random()), Draws(b.random()));
}

TEST(RandomTest, ValuesStayInTheirRanges) {
    Random r(1);
    std::set<int> ints;
    // Both start at the opposite end of the range, so the first draws pull them inwards.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        float f = r.Range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
        // The integer range leaves out its upper bound: -3 to 3 can come up, which makes the 7
        // distinct values expected below. The float range above may return its upper bound.
        int n = r.Range(-3, 4);
        ASSERT_GE(n, -3);
        ASSERT_LT(n, 4);
        ints.insert(n);
    }
    EXPECT_EQ(ints.size(), 7u) << "every value of the integer range comes up";
    // Of 20000 even draws about 20 should fall below 0.001 and as many above 0.999; the fixed seed
    // makes the outcome repeatable.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}

TEST(RandomTest, EmptyOrReversedRanges) {
    Random r(1);
    EXPECT_EQ(r.Range(5, 5), 5);
    // With no integer to choose from, the first argument comes back, even when it is the larger
    // one.
    EXPECT_EQ(r.Range(5, 2), 5);
    EXPECT_EQ(r.Range(4.0f, 4.0f), 4.0f);
    for (int i = 0; i < 100; ++i) {
        float f = r.Range(3.0f, 1.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 3.0f);
    }
    // The width of this range, 2^32 - 1, does not fit in an int, so computing it as a signed
    // difference would overflow.
    int wide = r.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(RandomTest, PointsInsideTheUnitCircleAndSphere) {
    Random r(3);
    glm::vec2 circleSum(0);
    glm::vec3 sphereSum(0);
    int circleOutsideHalf = 0, sphereOutsideHalf = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        glm::vec2 c = r.InsideUnitCircle();
        glm::vec3 s = r.InsideUnitSphere();
        glm::vec3 on = r.OnUnitSphere();
        ASSERT_LE(glm::length(c), 1.0f + 1e-6f);
        ASSERT_LE(glm::length(s), 1.0f + 1e-6f);
        ASSERT_NEAR(glm::length(on), 1.0f, 1e-5f);
        circleSum += c;
        sphereSum += s;
        // The comparison adds 1 or 0, so this counts the points beyond half the radius.
        circleOutsideHalf += glm::length(c) > 0.5f;
        sphereOutsideHalf += glm::length(s) > 0.5f;
    }
    // Uniform over the area / volume: centred, and 3/4 (7/8) of the points lie outside radius 0.5.
    EXPECT_LT(glm::length(circleSum / float(n)), 0.02f);
    EXPECT_LT(glm::length(sphereSum / float(n)), 0.02f);
    // The standard error of this share is about 0.003, so 0.02 leaves ample room for chance.
    // Drawing the radius evenly would crowd points towards the centre and give about 0.5 instead.
    EXPECT_NEAR(circleOutsideHalf / double(n), 0.75, 0.02);
    EXPECT_NEAR(sphereOutsideHalf / double(n), 0.875, 0.02);
}

TEST(RandomTest, RotationsAreUnitLengthAndSpreadOut) {
    Random r(5);
    glm::vec3 forwardSum(0);
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        glm::quat q = r.Rotation();
        ASSERT_NEAR(glm::length(q), 1.0f, 1e-5f);
        // Turning the forward axis by evenly spread rotations gives directions that cancel out, so
        // their mean comes close to zero.
        forwardSum += q * glm::vec3(0, 0, 1);
    }
    EXPECT_LT(glm::length(forwardSum / float(n)), 0.02f) << "turned forward axes point every way";
}

}  // namespace
}  // namespace engine
