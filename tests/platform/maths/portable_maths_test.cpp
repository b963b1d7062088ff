/*
 * Measures the maths functions against the C library's long double versions, in units in the last
 * place, and pins their exact bits. Random sampling and hand-picked arguments feed the error
 * bounds; a table covers zeros, infinities and NaN; digests over a fixed argument sequence catch a
 * change of even one bit. Other tests check that the standard names lead to the same functions and
 * that the float versions are as exact as rounding allows. Accuracy and sameness are separate
 * promises, so a change can keep the bounds and still fail the digests.
 */
#include "platform/maths/portable_maths.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace maths = engine::maths;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Comparing bits tells -0.0 from 0.0, which == treats as equal. The copy through memcpy is the
// defined way to read a double's representation.
std::uint64_t Bits(double x) {
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

// The error of `got` in units in the last place of the double nearest `want`; long double
// references (the C library's, which this program does not replace) have 11 bits more.
double UlpError(double got, long double want) {
    // There is no spacing to measure at infinity, so an infinite reference accepts only the same
    // infinity.
    if (std::isinf(want)) return got == want ? 0.0 : kInf;
    const double nearest = static_cast<double>(want);
    // The gap from the nearest double to the next one away from zero. Around 1.0 it is 2^-52, so a
    // result of 1 + 2^-52 where exactly 1 is wanted scores 1.0. Zero has no exponent to scale by,
    // so the smallest subnormal serves as its unit.
    const double ulp = nearest == 0.0 ? std::numeric_limits<double>::denorm_min()
                                      : std::nextafter(std::fabs(nearest), kInf) - std::fabs(nearest);
    // Subtracts in long double, since rounding `want` to double first would lose the fraction of a
    // unit being measured.
    return static_cast<double>(std::fabs(static_cast<long double>(got) - want) / ulp);
}

double UlpErrorFloat(float got, long double want) {
    const float nearest = static_cast<float>(want);
    // Tested after rounding to float: a reference that is finite in long double but beyond float's
    // range requires an infinite result.
    if (std::isinf(nearest)) return got == nearest ? 0.0 : kInf;
    const float ulp = nearest == 0.0f ? std::numeric_limits<float>::denorm_min()
                                      : std::nextafter(std::fabs(nearest), INFINITY) - std::fabs(nearest);
    return static_cast<double>(std::fabs(static_cast<long double>(got) - want) / ulp);
}

struct Range {
    // Bounds of x itself, or, for a logarithmic range, of the exponent of two: {-60, 1023, true}
    // covers magnitudes from 2^-60 up to 2^1023.
    double lo, hi;
    bool logarithmic = false;  // |x| spread evenly over the exponents, either sign
};

// One function under test with its long double reference, the ranges to sample, and the largest
// error allowed over all of them.
struct Unary {
    std::string name;
    double (*ours)(double);
    long double (*reference)(long double);
    std::vector<Range> ranges;
    double maxUlp;
};

// Takes the generator by reference, so successive calls continue one sequence and do not repeat
// the same draws.
std::vector<double> Sample(const Range& r, std::mt19937_64& random, int n) {
    std::vector<double> xs;
    std::uniform_real_distribution<double> u(r.lo, r.hi);
    std::bernoulli_distribution negative(0.5);
    for (int i = 0; i < n; ++i) {
        double x = u(random);
        // A draw of 3 becomes 8 or -8 with equal chance. Drawing x evenly instead would almost
        // never reach the small magnitudes.
        if (r.logarithmic) x = negative(random) ? -std::exp2(x) : std::exp2(x);
        xs.push_back(x);
    }
    return xs;
}

const std::vector<Unary>& UnaryCases() {
    static const std::vector<Unary> cases = {
        {"sin", maths::Sin, sinl, {{-10, 10}, {-1e6, 1e6}, {-60, 1023, true}}, 1.0},
        {"cos", maths::Cos, cosl, {{-10, 10}, {-1e6, 1e6}, {-60, 1023, true}}, 1.0},
        {"tan", maths::Tan, tanl, {{-1.6, 1.6}, {-1e4, 1e4}, {-60, 1023, true}}, 2.5},
        {"asin", maths::Asin, asinl, {{-1, 1}, {-1, -0.99}, {0.99, 1}, {-60, 0, true}}, 3.5},
        {"acos", maths::Acos, acosl, {{-1, 1}, {-1, -0.99}, {0.99, 1}, {-60, 0, true}}, 3.5},
        {"atan", maths::Atan, atanl, {{-2, 2}, {-60, 70, true}}, 2.0},
        {"exp", maths::Exp, expl, {{-20, 20}, {-745, 709.7}, {-60, 0, true}}, 1.0},
        {"exp2", maths::Exp2, exp2l, {{-20, 20}, {-1074, 1023.9}}, 1.0},
        {"log", maths::Log, logl, {{0, 4}, {0.7, 1.5}, {-1074, 1023, true}}, 1.0},
        {"log2", maths::Log2, log2l, {{0, 4}, {0.7, 1.5}, {-1074, 1023, true}}, 2.0},
    };
    return cases;
}

// Arguments where a careless reduction or kernel goes wrong: near multiples of pi/2, at
// the edges of the kernels' ranges, the largest doubles.
const std::vector<double>& HardArguments() {
    // The caller tries each value with both signs and for each function, so many fall outside a
    // domain, such as 355 for asin; those are skipped there. The first two are the neighbouring
    // doubles on either side of pi/4.
    static const std::vector<double> xs = {
        0.78539816339744828, 0.78539816339744839, 1.5707963267948966, 3.1415926535897931,
        4.7123889803846897,  6.2831853071795862,  1e22, 5.319372648326541e+255, 1.7976931348623157e308,
        0x1p-1022, 0x1p-1074, 0.5, 1.0, 1.4142135623730951, 0.70710678118654757, 709.78, -745.0,
        355.0, 103993.0, 6381956970095103.0 * 0x1p797, 0.0625, 0.125, 0.9375};
    return xs;
}

TEST(PortableMaths, StaysWithinItsErrorBoundsOverTablesAndRandomArguments) {
    // A fixed seed makes a failure repeatable with the same standard library.
    std::mt19937_64 random(20261225);
    for (const Unary& f : UnaryCases()) {
        double worst = 0.0, at = 0.0;
        auto check = [&](double x) {
            // Zero is left to the special value table, where its sign is checked too.
            if (x == 0.0) return;
            const long double want = f.reference(x);
            // A NaN reference means that x is outside the domain, for example a negative argument
            // of log from a logarithmic range, and an error in units has no meaning there.
            if (std::isnan(want)) return;
            const double e = UlpError(f.ours(x), want);
            if (!(e <= worst)) {
                worst = e;
                at = x;
            }
        };
        for (const Range& r : f.ranges)
            for (double x : Sample(r, random, 200000)) check(x);
        for (double x : HardArguments()) {
            check(x);
            check(-x);
        }
        EXPECT_LE(worst, f.maxUlp) << f.name << " at " << std::hexfloat << at;
        // Stores the measured error in the test report even when the bound holds, so a slow loss
        // of accuracy can be seen.
        RecordProperty(f.name + "_max_ulp", std::to_string(worst));
    }
}

TEST(PortableMaths, TwoArgumentFunctionsStayWithinTheirErrorBounds) {
    std::mt19937_64 random(7);
    // The base of pow is never negative here, because a negative base with a fractional exponent
    // gives NaN.
    std::uniform_real_distribution<double> plane(-5, 5), exponent(-30, 30), base(0, 4), power(-40, 40);
    double atan2Worst = 0, hypotWorst = 0, powWorst = 0;
    for (int i = 0; i < 200000; ++i) {
        const double y = plane(random), x = plane(random);
        atan2Worst = std::max(atan2Worst, UlpError(maths::Atan2(y, x), atan2l(y, x)));
        // Scales the two arguments independently by up to 2^30 either way, so they can differ
        // widely in magnitude and the quotient y/x becomes very large or very small.
        const double sy = y * std::exp2(exponent(random)), sx = x * std::exp2(exponent(random));
        atan2Worst = std::max(atan2Worst, UlpError(maths::Atan2(sy, sx), atan2l(sy, sx)));
        hypotWorst = std::max(hypotWorst, UlpError(maths::Hypot(sy, sx), hypotl(sy, sx)));
        const double b = base(random), p = power(random);
        powWorst = std::max(powWorst, UlpError(maths::Pow(b, p), powl(b, p)));
    }
    // Results near overflow and underflow, where the logarithm's error is multiplied most.
    for (double b : {1.0000001, 2.0, 10.0, 0.5, 1e-300, 1.7e308}) {
        // An exponent of 700 / ln(b) makes b^p about e^700, close to the overflow limit near
        // e^709.8; the negative one gives about e^-700 near the other end. For b = 2 that is p of
        // about 1010.
        for (double p : {700.0 / std::log(b), -700.0 / std::log(b), 3.5, -2.25}) {
            // Would skip a base of 1, whose logarithm is 0; the bases listed all give finite
            // exponents.
            if (!std::isfinite(p)) continue;
            powWorst = std::max(powWorst, UlpError(maths::Pow(b, p), powl(b, p)));
        }
    }
    // Squaring these directly would overflow or vanish, so they need scaling inside Hypot. With
    // sides 1 and 0.75 the result is 1.25 times `big`.
    for (double big : {1e300, 1e-300, 0x1p1023, 0x1p-1070})
        hypotWorst = std::max(hypotWorst, UlpError(maths::Hypot(big, big * 0.75), hypotl(big, big * 0.75L)));
    RecordProperty("atan2_max_ulp", std::to_string(atan2Worst));
    RecordProperty("hypot_max_ulp", std::to_string(hypotWorst));
    RecordProperty("pow_max_ulp", std::to_string(powWorst));
    EXPECT_LE(atan2Worst, 2.0);
    EXPECT_LE(hypotWorst, 1.5);
    EXPECT_LE(powWorst, 2.0);
}

TEST(PortableMaths, FloatFunctionsAreTheDoubleOnesRoundedOnce) {
    std::mt19937_64 random(3);
    std::uniform_real_distribution<float> angle(-100, 100), unit(-1, 1), positive(0, 50);
    double worst = 0;
    for (int i = 0; i < 100000; ++i) {
        // `p` starts at 0 so that log and pow stay within their domains; `q` spans -3 to 3, which
        // keeps exp and pow moderate.
        const float a = angle(random), u = unit(random), p = positive(random), q = unit(random) * 3;
        worst = std::max(worst, UlpErrorFloat(std::sin(a), sinl(a)));
        worst = std::max(worst, UlpErrorFloat(std::cos(a), cosl(a)));
        worst = std::max(worst, UlpErrorFloat(std::acos(u), acosl(u)));
        worst = std::max(worst, UlpErrorFloat(std::asin(u), asinl(u)));
        worst = std::max(worst, UlpErrorFloat(std::atan2(u, a), atan2l(u, a)));
        worst = std::max(worst, UlpErrorFloat(std::pow(p, q), powl(p, q)));
        worst = std::max(worst, UlpErrorFloat(std::exp(q), expl(q)));
        worst = std::max(worst, UlpErrorFloat(std::log(p), logl(p)));
    }
    // Perfect rounding gives at most 0.5. The extra 0.01 allows for the small error already in the
    // double result before it is rounded to float.
    EXPECT_LE(worst, 0.51);
}

// The program's calls by the standard names come here, not to the platform's C library.
TEST(PortableMaths, TheStandardNamesAreTheseFunctions) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> u(-4, 4);
    for (int i = 0; i < 2000; ++i) {
        const double x = u(random), y = u(random);
        const float xf = static_cast<float>(x), yf = static_cast<float>(y);
        // Bits are compared, not errors: another accurate library could agree within one unit and
        // still differ in the last bit.
        ASSERT_EQ(Bits(std::sin(x)), Bits(maths::Sin(x)));
        ASSERT_EQ(Bits(std::atan2(y, x)), Bits(maths::Atan2(y, x)));
        // The absolute value keeps the base out of the negative range, where most exponents give
        // NaN.
        ASSERT_EQ(Bits(std::pow(std::fabs(x), y)),
                  Bits(maths::Pow(std::fabs(x), y)));
        ASSERT_EQ(Bits(std::hypot(x, y)), Bits(maths::Hypot(x, y)));
        // A float call must equal the double function rounded to float, so a separate
        // single-precision routine would show up here.
        ASSERT_EQ(std::sin(xf), static_cast<float>(maths::Sin(xf)));
        ASSERT_EQ(std::cos(xf), static_cast<float>(maths::Cos(xf)));
        ASSERT_EQ(std::atan2(yf, xf), static_cast<float>(maths::Atan2(yf, xf)));
    }
}

// Every build computes the same bits: a digest of each function over fixed arguments
// (drawn without the standard library's distributions, which differ between libraries),
// the same natively and under WebAssembly, where tools/web_tests runs this suite too.
// A deliberate change of a function changes its digest here, and the dumps with it.
TEST(PortableMaths, GivesTheSameBitsOnEveryBuild) {
    // All digests draw from this one state in table order. Adding, removing or moving an entry, or
    // changing how many numbers one draws, therefore changes the digests after it too. The start
    // must not be zero, because the shifts and xors below would then give zero for ever.
    std::uint64_t state = 88172645463325252ull;
    auto uniform = [&](double lo, double hi) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // The upper 53 bits, scaled by 2^-53, fit a double exactly and give a fraction from 0 up
        // to but not including 1.
        return lo + (hi - lo) * (static_cast<double>(state >> 11) * 0x1p-53);
    };
    struct Digest {
        const char* name;
        // Draws its own arguments and returns one result, so each call moves the shared state
        // forward.
        std::function<double()> value;
        std::uint64_t want;
    };
    const Digest digests[] = {
        {"sin", [&] { return maths::Sin(uniform(-10, 10)); }, 0x37a5fdb81fa60a8eull},
        {"cos", [&] { return maths::Cos(uniform(-1e6, 1e6)); }, 0x91346f8369f0baa7ull},
        {"tan", [&] { return maths::Tan(uniform(-10, 10)); }, 0x4e2afc8e98018ab8ull},
        {"asin", [&] { return maths::Asin(uniform(-1, 1)); }, 0xccefed8a97d7abc0ull},
        {"acos", [&] { return maths::Acos(uniform(-1, 1)); }, 0x38786f2efcea654aull},
        {"atan", [&] { return maths::Atan(uniform(-20, 20)); }, 0xb1d30318f6c29be1ull},
        {"atan2", [&] {
             const double y = uniform(-5, 5);  // one statement each: argument order is the compiler's
             return maths::Atan2(y, uniform(-5, 5));
         }, 0xc788a486da27f085ull},
        {"exp", [&] { return maths::Exp(uniform(-50, 50)); }, 0xd8c7dd942e6b01a4ull},
        {"exp2", [&] { return maths::Exp2(uniform(-50, 50)); }, 0x3011487409f1c758ull},
        {"log", [&] { return maths::Log(uniform(0, 100)); }, 0xc27589f8e26ebf2bull},
        {"log2", [&] { return maths::Log2(uniform(0, 100)); }, 0xea440c122728a74dull},
        {"pow", [&] {
             const double x = uniform(0, 4);
             return maths::Pow(x, uniform(-10, 10));
         }, 0xbc2649927b4645ecull},
        {"hypot", [&] {
             const double x = uniform(-5, 5);
             return maths::Hypot(x, uniform(-5, 5));
         }, 0x774902c3a5495843ull},
    };
    for (const Digest& d : digests) {
        std::uint64_t h = 1469598103934665603ull;
        // Xor followed by multiplying with an odd number, wrapping at 64 bits, can be undone, so
        // two runs that differ in a single result always end with different digests. The order of
        // the results matters as well.
        for (int i = 0; i < 20000; ++i) h = (h ^ Bits(d.value())) * 1099511628211ull;
        // On a mismatch the message shows the new digest in hexadecimal, the form used in the
        // table.
        EXPECT_EQ(h, d.want) << d.name << ": 0x" << std::hex << h;
    }
}

// One row of the table below; `got` is computed while the table is being built, and `call` only
// names it in a failure message.
struct Special {
    const char* call;
    double got;
    double want;  // NaN: any NaN
};

TEST(PortableMaths, SpecialValuesFollowTheCStandard) {
    const double pi = 3.141592653589793, halfPi = 1.5707963267948966;
    // Signs matter as much as sizes. pow(-0, -3) is -inf since the exponent is odd, but pow(-0,
    // -2) is +inf. pow(-3, 1e300) is +inf because every double that large is an even integer,
    // while pow(-10, -401) underflows to -0. hypot(inf, nan) is infinite, as an infinite side
    // decides the length whatever the other is.
    const Special cases[] = {
        {"sin(-0)", maths::Sin(-0.0), -0.0},     {"sin(inf)", maths::Sin(kInf), kNaN},
        {"sin(nan)", maths::Sin(kNaN), kNaN},    {"cos(0)", maths::Cos(0.0), 1.0},
        {"cos(-inf)", maths::Cos(-kInf), kNaN},  {"tan(-0)", maths::Tan(-0.0), -0.0},
        {"tan(inf)", maths::Tan(kInf), kNaN},    {"asin(-0)", maths::Asin(-0.0), -0.0},
        {"asin(1)", maths::Asin(1.0), halfPi},   {"asin(1.5)", maths::Asin(1.5), kNaN},
        {"acos(1)", maths::Acos(1.0), 0.0},      {"acos(-1)", maths::Acos(-1.0), pi},
        {"acos(-2)", maths::Acos(-2.0), kNaN},   {"atan(-0)", maths::Atan(-0.0), -0.0},
        {"atan(inf)", maths::Atan(kInf), halfPi}, {"atan(-inf)", maths::Atan(-kInf), -halfPi},
        {"atan2(0, -0)", maths::Atan2(0.0, -0.0), pi},      {"atan2(-0, -0)", maths::Atan2(-0.0, -0.0), -pi},
        {"atan2(-0, 0)", maths::Atan2(-0.0, 0.0), -0.0},    {"atan2(-0, 1)", maths::Atan2(-0.0, 1.0), -0.0},
        {"atan2(1, 0)", maths::Atan2(1.0, 0.0), halfPi},    {"atan2(-1, -0)", maths::Atan2(-1.0, -0.0), -halfPi},
        {"atan2(inf, inf)", maths::Atan2(kInf, kInf), pi / 4},
        {"atan2(-inf, -inf)", maths::Atan2(-kInf, -kInf), -3 * pi / 4},
        {"atan2(1, -inf)", maths::Atan2(1.0, -kInf), pi},   {"atan2(-1, inf)", maths::Atan2(-1.0, kInf), -0.0},
        {"atan2(nan, 1)", maths::Atan2(kNaN, 1.0), kNaN},   {"atan2(1e-300, -1e300)", maths::Atan2(1e-300, -1e300), pi},
        {"exp(0)", maths::Exp(0.0), 1.0},        {"exp(-inf)", maths::Exp(-kInf), 0.0},
        {"exp(inf)", maths::Exp(kInf), kInf},    {"exp(1000)", maths::Exp(1000.0), kInf},
        {"exp(-1000)", maths::Exp(-1000.0), 0.0}, {"exp2(10)", maths::Exp2(10.0), 1024.0},
        {"exp2(-1074)", maths::Exp2(-1074.0), 0x1p-1074}, {"exp2(1024)", maths::Exp2(1024.0), kInf},
        {"log(1)", maths::Log(1.0), 0.0},        {"log(0)", maths::Log(0.0), -kInf},
        {"log(-0)", maths::Log(-0.0), -kInf},    {"log(-1)", maths::Log(-1.0), kNaN},
        {"log(inf)", maths::Log(kInf), kInf},    {"log2(8)", maths::Log2(8.0), 3.0},
        {"log2(2^-1074)", maths::Log2(0x1p-1074), -1074.0}, {"log2(-1)", maths::Log2(-1.0), kNaN},
        {"pow(nan, 0)", maths::Pow(kNaN, 0.0), 1.0},  {"pow(1, nan)", maths::Pow(1.0, kNaN), 1.0},
        {"pow(-1, inf)", maths::Pow(-1.0, kInf), 1.0}, {"pow(0.5, inf)", maths::Pow(0.5, kInf), 0.0},
        {"pow(0.5, -inf)", maths::Pow(0.5, -kInf), kInf}, {"pow(2, -inf)", maths::Pow(2.0, -kInf), 0.0},
        {"pow(-0, -3)", maths::Pow(-0.0, -3.0), -kInf}, {"pow(-0, -2)", maths::Pow(-0.0, -2.0), kInf},
        {"pow(-0, 3)", maths::Pow(-0.0, 3.0), -0.0},  {"pow(-0, 0.5)", maths::Pow(-0.0, 0.5), 0.0},
        {"pow(-inf, 3)", maths::Pow(-kInf, 3.0), -kInf}, {"pow(-inf, -3)", maths::Pow(-kInf, -3.0), -0.0},
        {"pow(-inf, 2)", maths::Pow(-kInf, 2.0), kInf}, {"pow(inf, -1)", maths::Pow(kInf, -1.0), 0.0},
        {"pow(-2, 0.5)", maths::Pow(-2.0, 0.5), kNaN}, {"pow(-2, 3)", maths::Pow(-2.0, 3.0), -8.0},
        {"pow(2, 10)", maths::Pow(2.0, 10.0), 1024.0}, {"pow(-3, 1e300)", maths::Pow(-3.0, 1e300), kInf},
        {"pow(10, 400)", maths::Pow(10.0, 400.0), kInf}, {"pow(10, -400)", maths::Pow(10.0, -400.0), 0.0},
        {"pow(-10, -401)", maths::Pow(-10.0, -401.0), -0.0},
        {"hypot(inf, nan)", maths::Hypot(kInf, kNaN), kInf}, {"hypot(nan, -inf)", maths::Hypot(kNaN, -kInf), kInf},
        {"hypot(nan, 1)", maths::Hypot(kNaN, 1.0), kNaN},  {"hypot(-3, 4)", maths::Hypot(-3.0, 4.0), 5.0},
        {"hypot(1e308, 1e308)", maths::Hypot(1e308, 1e308), 1.4142135623730951e308},
        {"hypot(-0, 0)", maths::Hypot(-0.0, 0.0), 0.0},
    };
    for (const Special& c : cases) {
        // NaN has many bit patterns and is not equal to itself, so neither == nor Bits can test
        // for it.
        if (std::isnan(c.want)) {
            EXPECT_TRUE(std::isnan(c.got)) << c.call << " = " << c.got;
        } else {
            // With == a result of 0.0 would pass where -0.0 is wanted, so the bits are compared.
            EXPECT_EQ(Bits(c.got), Bits(c.want))
                << c.call << " = " << std::hexfloat << c.got << ", not " << c.want;
        }
    }
}

// Huge arguments are reduced exactly: sin(1e22) and the double nearest a multiple of pi/2
// that is hardest to tell from it.
TEST(PortableMaths, HugeArgumentsAreReducedExactly) {
    // 1e22 holds more than 10^21 multiples of pi/2, so even a tiny error in the constant,
    // multiplied by that count, would ruin the remainder. A matching result needs pi to far more
    // digits than a double holds.
    EXPECT_EQ(maths::Sin(1e22), -0.8522008497671888);
    EXPECT_EQ(maths::Cos(1e22), 0.523214785395139);
    const double hardest = 6381956970095103.0 * 0x1p797;
    // So close to a multiple of pi/2, one of sine and cosine is tiny, and any error left by the
    // reduction becomes a large relative error in it. That is why both are checked.
    EXPECT_LE(UlpError(maths::Sin(hardest), sinl(hardest)), 1.0);
    EXPECT_LE(UlpError(maths::Cos(hardest), cosl(hardest)), 1.0);
    // The largest finite double, the far end of what the reduction must handle.
    EXPECT_EQ(maths::Sin(1.7976931348623157e308), 0.004961954789184062);
}

}  // namespace
