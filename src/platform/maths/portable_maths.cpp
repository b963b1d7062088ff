// Built with -fno-builtin and -ffp-contract=off (src/CMakeLists.txt, cmake/web.cmake):
// no call here may turn into a call of the C names defined at the bottom, and no a * b + c
// may become one fused operation on one platform and two roundings on another.
#include "platform/maths/portable_maths.hpp"

#include <cstdint>
#include <cstring>
#include <limits>

namespace engine::maths {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::uint64_t kSignMask = 1ull << 63;

std::uint64_t Bits(double x) {
    std::uint64_t u;
    std::memcpy(&u, &x, sizeof u);
    return u;
}

double FromBits(std::uint64_t u) {
    double x;
    std::memcpy(&x, &u, sizeof x);
    return x;
}

bool IsNaN(double x) { return x != x; }
bool IsInf(double x) { return x == kInf || x == -kInf; }
double Abs(double x) { return FromBits(Bits(x) & ~kSignMask); }
bool SignBit(double x) { return (Bits(x) & kSignMask) != 0; }
double CopySign(double magnitude, double sign) {
    return FromBits((Bits(magnitude) & ~kSignMask) | (Bits(sign) & kSignMask));
}
double Sqrt(double x) { return __builtin_sqrt(x); }  // one instruction, correctly rounded

// 2^e for e in [-1022, 1023].
double Pow2(int e) { return FromBits(static_cast<std::uint64_t>(e + 1023) << 52); }

// y * 2^k for y in [0.5, 2] and k in [-1100, 1100], rounded once.
double Scale(double y, int k) {
    if (k > 1023) return y * Pow2(1023) * Pow2(k - 1023);
    if (k < -1021) return (y * Pow2(k + 969)) * Pow2(-969);  // the first product is exact
    return y * Pow2(k);
}

// ---- Double-double arithmetic: a value as an unevaluated sum hi + lo ------------------

struct DD {
    double hi, lo;
};

DD FastTwoSum(double a, double b) {  // |a| >= |b|
    const double s = a + b;
    return {s, b - (s - a)};
}

DD TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

void Split(double a, double& hi, double& lo) {
    const double t = 134217729.0 * a;  // 2^27 + 1
    hi = t - (t - a);
    lo = a - hi;
}

DD TwoProd(double a, double b) {
    const double p = a * b;
    double ah, al, bh, bl;
    Split(a, ah, al);
    Split(b, bh, bl);
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

DD Add(DD a, DD b) {
    DD s = TwoSum(a.hi, b.hi);
    return FastTwoSum(s.hi, s.lo + (a.lo + b.lo));
}

DD Mul(DD a, DD b) {
    DD p = TwoProd(a.hi, b.hi);
    return FastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

DD Neg(DD a) { return {-a.hi, -a.lo}; }

constexpr DD kPi = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr DD kHalfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kThreeQuarterPi = 0x1.2d97c7f3321d2p+1;
constexpr DD kLn2 = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
// ln 2 as a head of 32 bits, so that k * kLn2Hi is exact for |k| < 2^21, and a tail.
constexpr double kLn2Hi = 0x1.62e42feep-1;
constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;
constexpr double kInvLn2 = 0x1.71547652b82fep+0;
constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;

double Horner(const double* c, int n, double z) {
    double p = c[n - 1];
    for (int i = n - 2; i >= 0; --i) p = c[i] + z * p;
    return p;
}

// ---- Sine and cosine ---------------------------------------------------------------

// The bits of 2/pi after the point, 32 at a time: enough for any double's reduction.
constexpr std::uint32_t kTwoOverPi[] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
    0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484,
    0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B,
    0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, 0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D};

// pi/2 in three parts: 33 bits, 33 more, then 53, so that k * kHalfPi1 and k * kHalfPi2
// are exact for k < 2^20.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPiRounded = 0x1.45f306dc9c883p-1;

// The nearest integer, ties to even, for |v| < 2^51.
double Nearest(double v) { return (v + 0x1.8p52) - 0x1.8p52; }

// x = (4n + q) pi/2 + r with |r| <= pi/4 (a hair more at most), for finite |x| >= pi/4;
// returns q. Moderate arguments subtract k pi/2 in three parts (the first two exactly),
// which leaves an error near 2^-99; when r comes out small enough for that to matter,
// and for large arguments, x * 2/pi is taken in exact integer arithmetic over the window
// of bits of 2/pi that matter (the bits before it make multiples of 4, those after it lie
// below 2^-130), and the fraction times pi/2 in double-double.
int ReduceHalfPi(double x, DD& r) {
    if (Abs(x) < 0x1p19) {
        const double k = Nearest(x * kTwoOverPiRounded);
        r = Add(TwoSum(x - k * kHalfPi1, -(k * kHalfPi2)), {-(k * kHalfPi3), 0.0});
        if (Abs(r.hi) > 0x1p-20) return static_cast<int>(static_cast<std::int64_t>(k) & 3);
    }
    const std::uint64_t bits = Bits(x);
    const int e = static_cast<int>((bits >> 52) & 0x7ff) - 1075;  // x = m 2^e
    const std::uint64_t m = (bits & ((1ull << 52) - 1)) | (1ull << 52);
    const int first = e >= 2 ? (e - 2) / 32 : 0;
    constexpr int kWords = 7, kLimbs = 9;
    // m times the window, in 32-bit limbs from the lowest.
    std::uint64_t sum[kLimbs + 1] = {};
    const std::uint64_t m0 = m & 0xffffffffu, m1 = m >> 32;
    for (int i = 0; i < kWords; ++i) {
        const std::uint64_t w = kTwoOverPi[first + kWords - 1 - i];
        const std::uint64_t a = w * m0, b = w * m1;
        sum[i] += a & 0xffffffffu;
        sum[i + 1] += (a >> 32) + (b & 0xffffffffu);
        sum[i + 2] += b >> 32;
    }
    std::uint32_t p[kLimbs];
    std::uint64_t carry = 0;
    for (int i = 0; i < kLimbs; ++i) {
        const std::uint64_t v = sum[i] + carry;
        p[i] = static_cast<std::uint32_t>(v);
        carry = v >> 32;
    }
    // The product has `point` bits after the binary point.
    const int point = 32 * (first + kWords) - e;
    auto bit = [&](int n) { return (p[n / 32] >> (n % 32)) & 1u; };
    int q = static_cast<int>(bit(point) + 2 * bit(point + 1));
    const bool upper = bit(point - 1) != 0;  // fraction >= 1/2: count it from the next integer
    // Keep the fraction's bits only.
    const int top = point / 32;
    p[top] &= (1u << (point % 32)) - 1u;
    for (int i = top + 1; i < kLimbs; ++i) p[i] = 0;
    if (upper) {
        ++q;
        std::uint64_t c = 1;
        for (int i = 0; i < kLimbs; ++i) {
            const std::uint64_t v = static_cast<std::uint64_t>(~p[i]) + c;
            p[i] = static_cast<std::uint32_t>(v);
            c = v >> 32;
        }
        p[top] &= (1u << (point % 32)) - 1u;
        for (int i = top + 1; i < kLimbs; ++i) p[i] = 0;
    }
    int lead = top;
    while (lead >= 0 && p[lead] == 0) --lead;
    DD f = {0.0, 0.0};
    for (int i = lead; i >= 0 && i > lead - 4; --i) f = Add(f, {p[i] * Pow2(32 * i - point), 0.0});
    if (upper) f = Neg(f);
    r = Mul(f, kHalfPi);
    if (SignBit(x)) {
        r = Neg(r);
        q = -q;
    }
    return q & 3;
}

// Taylor coefficients, x^3/3! ... x^21/21! and x^4/4! ... x^22/22!, each rounded once.
constexpr double kSinTerms[] = {
    -0x1.5555555555555p-3,  0x1.1111111111111p-7,  -0x1.a01a01a01a01ap-13, 0x1.71de3a556c734p-19,
    -0x1.ae64567f544e4p-26, 0x1.6124613a86d09p-33, -0x1.ae7f3e733b81fp-41, 0x1.952c77030ad4ap-49,
    -0x1.2f49b46814157p-57, 0x1.71b8ef6dcf572p-66};
constexpr double kCosTerms[] = {
    0x1.5555555555555p-5,  -0x1.6c16c16c16c17p-10, 0x1.a01a01a01a01ap-16, -0x1.27e4fb7789f5cp-22,
    0x1.1eed8eff8d898p-29, -0x1.93974a8c07c9dp-37, 0x1.ae7f3e733b81fp-45, -0x1.6827863b97d97p-53,
    0x1.e542ba4020225p-62, -0x1.0ce396db7f853p-70};

// sin(x + y) for |x| <= pi/4, |y| tiny beside x.
double SinKernel(double x, double y) {
    const double z = x * x, v = z * x;
    const double r = Horner(kSinTerms + 1, 9, z);
    return x - ((z * (0.5 * y - v * r) - y) - v * kSinTerms[0]);
}

// cos(x + y) for |x| <= pi/4, |y| tiny beside x.
double CosKernel(double x, double y) {
    const double z = x * x, hz = 0.5 * z;
    const double r = z * Horner(kCosTerms, 10, z);
    const double w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + (z * r - x * y));
}

// ---- Arc tangent -------------------------------------------------------------------

// atan(k/8) for k = 0..8.
constexpr DD kAtanEighths[] = {
    {0.0, 0.0},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};
// -1/3, 1/5, -1/7, ... 1/21.
constexpr double kAtanTerms[] = {
    -0x1.5555555555555p-2, 0x1.999999999999ap-3,  -0x1.2492492492492p-3, 0x1.c71c71c71c71cp-4,
    -0x1.745d1745d1746p-4, 0x1.3b13b13b13b14p-4,  -0x1.1111111111111p-4, 0x1.e1e1e1e1e1e1ep-5,
    -0x1.af286bca1af28p-5, 0x1.8618618618618p-5};

// atan(a) for 0 <= a <= 1: atan(c) + atan((a - c) / (1 + a c)) with c the nearest
// eighth, which leaves |t| <= 1/16.
double AtanUnit(double a) {
    const int k = static_cast<int>(a * 8.0 + 0.5);
    const double c = k * 0.125;
    const double t = (a - c) / (1.0 + a * c);
    const double z = t * t;
    const double tail = t * z * Horner(kAtanTerms, 10, z);
    return kAtanEighths[k].hi + (kAtanEighths[k].lo + (t + tail));
}

// atan(y / x) for finite y, x >= 0, not both zero.
double AtanRatio(double y, double x) {
    if (y <= x) return AtanUnit(y / x);
    return kHalfPi.hi - (AtanUnit(x / y) - kHalfPi.lo);
}

// ---- Exponential and logarithm --------------------------------------------------------

// 1/2!, 1/3!, ... 1/16!.
constexpr double kExpTerms[] = {
    0x1.0000000000000p-1,  0x1.5555555555555p-3,  0x1.5555555555555p-5,  0x1.1111111111111p-7,
    0x1.6c16c16c16c17p-10, 0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-16, 0x1.71de3a556c734p-19,
    0x1.27e4fb7789f5cp-22, 0x1.ae64567f544e4p-26, 0x1.1eed8eff8d898p-29, 0x1.6124613a86d09p-33,
    0x1.93974a8c07c9dp-37, 0x1.ae7f3e733b81fp-41, 0x1.ae7f3e733b81fp-45};

// e^(hi + lo) for hi in [-746, 710], |lo| tiny beside hi: e^r 2^k with
// hi + lo = k ln 2 + r, |r| <= ln 2 / 2.
double ExpSum(double hi, double lo) {
    const double kd = hi * kInvLn2;
    const int k = static_cast<int>(kd < 0.0 ? kd - 0.5 : kd + 0.5);
    const double rhi = hi - k * kLn2Hi;
    const double rlo = lo - k * kLn2Lo;
    const double r = rhi + rlo;
    const double expm1 = rhi + (rlo + r * r * Horner(kExpTerms, 15, r));
    return Scale(1.0 + expm1, k);
}

// x = 2^k (1 + f) with 1 + f in [sqrt(1/2), sqrt(2)), for finite x > 0; f is exact.
void Decompose(double x, int& k, double& f) {
    int shift = 0;
    if (x < 0x1p-1022) {
        x *= 0x1p54;
        shift = -54;
    }
    const std::uint64_t bits = Bits(x);
    k = static_cast<int>(bits >> 52) - 1023 + shift;
    double m = FromBits((bits & ((1ull << 52) - 1)) | (1023ull << 52));
    if (m > kSqrt2) {
        m *= 0.5;
        ++k;
    }
    f = m - 1.0;
}

// 2/3, 2/5, ... 2/27: log(1 + f) = 2 atanh(s) with s = f / (2 + f).
constexpr double kLogTerms[] = {
    0x1.5555555555555p-1, 0x1.999999999999ap-2, 0x1.2492492492492p-2, 0x1.c71c71c71c71cp-3,
    0x1.745d1745d1746p-3, 0x1.3b13b13b13b14p-3, 0x1.1111111111111p-3, 0x1.e1e1e1e1e1e1ep-4,
    0x1.af286bca1af28p-4, 0x1.8618618618618p-4, 0x1.642c8590b2164p-4, 0x1.47ae147ae147bp-4,
    0x1.2f684bda12f68p-4};
constexpr DD kTwoThirds = {0x1.5555555555555p-1, 0x1.5555555555555p-55};

// log(1 + f) as f - f^2/2 + s (f^2/2 + R): f exact, the rest small beside it.
double Log1pReduced(double f) {
    const double s = f / (2.0 + f), z = s * s;
    const double r = z * Horner(kLogTerms, 12, z);
    const double hfsq = 0.5 * f * f;
    return f - (hfsq - s * (hfsq + r));
}

// log(x) in double-double for finite x > 0, to about 2^-100.
DD LogExtended(double x) {
    int k;
    double f;
    Decompose(x, k, f);
    // s = f / (2 + f) in double-double.
    const double dh = 2.0 + f, dl = f - (dh - 2.0);
    const double sh = f / dh;
    const DD p = TwoProd(sh, dh);
    const DD s = {sh, (((f - p.hi) - p.lo) - sh * dl) / dh};
    // 2s + (2/3) s^3 + s^5 (2/5 + (2/7) s^2 + ...)
    DD s2 = TwoProd(s.hi, s.hi);
    s2.lo += 2.0 * s.hi * s.lo;
    const DD s3 = Mul(s2, s);
    const double tail = s3.hi * s2.hi * Horner(kLogTerms + 1, 12, s2.hi);
    DD sum = Add({2.0 * s.hi, 2.0 * s.lo}, Mul(s3, kTwoThirds));
    sum = Add(sum, {tail, 0.0});
    return Add({k * kLn2Hi, k * kLn2Lo}, sum);
}

bool IsInteger(double y) {
    if (Abs(y) >= 0x1p52) return true;
    return y == static_cast<double>(static_cast<std::int64_t>(y));
}

bool IsOddInteger(double y) {
    if (Abs(y) >= 0x1p53 || !IsInteger(y)) return false;
    return (static_cast<std::int64_t>(y) & 1) != 0;
}

}  // namespace

double Sin(double x) {
    if (IsNaN(x)) return x + x;
    if (IsInf(x)) return kNaN;
    const double a = Abs(x);
    if (a < 0x1p-26) return x;
    if (a <= kQuarterPi) return SinKernel(x, 0.0);
    DD r;
    switch (ReduceHalfPi(x, r)) {
        case 0: return SinKernel(r.hi, r.lo);
        case 1: return CosKernel(r.hi, r.lo);
        case 2: return -SinKernel(r.hi, r.lo);
        default: return -CosKernel(r.hi, r.lo);
    }
}

double Cos(double x) {
    if (IsNaN(x)) return x + x;
    if (IsInf(x)) return kNaN;
    if (Abs(x) <= kQuarterPi) return CosKernel(x, 0.0);
    DD r;
    switch (ReduceHalfPi(x, r)) {
        case 0: return CosKernel(r.hi, r.lo);
        case 1: return -SinKernel(r.hi, r.lo);
        case 2: return -CosKernel(r.hi, r.lo);
        default: return SinKernel(r.hi, r.lo);
    }
}

void SinCos(double x, double& sine, double& cosine) {
    sine = Sin(x);
    cosine = Cos(x);
}

double Tan(double x) {
    if (IsNaN(x)) return x + x;
    if (IsInf(x)) return kNaN;
    const double a = Abs(x);
    if (a < 0x1p-27) return x;
    DD r = {x, 0.0};
    int q = 0;
    if (a > kQuarterPi) q = ReduceHalfPi(x, r);
    const double s = SinKernel(r.hi, r.lo), c = CosKernel(r.hi, r.lo);
    return (q & 1) ? -c / s : s / c;
}

double Atan(double x) {
    if (IsNaN(x)) return x + x;
    const double a = Abs(x);
    if (a < 0x1p-27) return x;
    if (a > 0x1p60) return CopySign(kHalfPi.hi, x);
    return CopySign(a <= 1.0 ? AtanUnit(a) : AtanRatio(a, 1.0), x);
}

double Atan2(double y, double x) {
    if (IsNaN(x) || IsNaN(y)) return x + y;
    if (y == 0.0) return (x > 0.0 || (x == 0.0 && !SignBit(x))) ? y : CopySign(kPi.hi, y);
    if (x == 0.0) return CopySign(kHalfPi.hi, y);
    if (IsInf(x)) {
        if (IsInf(y)) return CopySign(x > 0.0 ? kQuarterPi : kThreeQuarterPi, y);
        return CopySign(x > 0.0 ? 0.0 : kPi.hi, y);
    }
    if (IsInf(y)) return CopySign(kHalfPi.hi, y);
    const double a = AtanRatio(Abs(y), Abs(x));
    return CopySign(x > 0.0 ? a : kPi.hi - (a - kPi.lo), y);
}

double Asin(double x) {
    if (IsNaN(x)) return x + x;
    const double a = Abs(x);
    if (a > 1.0) return kNaN;
    if (a < 0x1p-26) return x;
    return CopySign(AtanRatio(a, Sqrt((1.0 - a) * (1.0 + a))), x);
}

double Acos(double x) {
    if (IsNaN(x)) return x + x;
    const double a = Abs(x);
    if (a > 1.0) return kNaN;
    const double angle = AtanRatio(Sqrt((1.0 - a) * (1.0 + a)), a);
    return x >= 0.0 ? angle : kPi.hi - (angle - kPi.lo);
}

double Exp(double x) {
    if (IsNaN(x)) return x + x;
    if (x > 0x1.62e42fefa39efp+9) return kInf;
    if (x < -0x1.74910d52d3052p+9) return 0.0;
    if (Abs(x) < 0x1p-54) return 1.0 + x;
    return ExpSum(x, 0.0);
}

double Exp2(double x) {
    if (IsNaN(x)) return x + x;
    if (x >= 1024.0) return kInf;
    if (x <= -1075.0) return 0.0;
    if (Abs(x) < 0x1p-54) return 1.0 + x;
    const DD t = TwoProd(x, kLn2.hi);
    return ExpSum(t.hi, t.lo + x * kLn2.lo);
}

double Log(double x) {
    if (IsNaN(x)) return x + x;
    if (x < 0.0) return kNaN;
    if (x == 0.0) return -kInf;
    if (x == kInf) return x;
    int k;
    double f;
    Decompose(x, k, f);
    const double s = f / (2.0 + f), z = s * s;
    const double r = z * Horner(kLogTerms, 12, z);
    const double hfsq = 0.5 * f * f;
    return k * kLn2Hi - ((hfsq - (s * (hfsq + r) + k * kLn2Lo)) - f);
}

double Log2(double x) {
    if (IsNaN(x)) return x + x;
    if (x < 0.0) return kNaN;
    if (x == 0.0) return -kInf;
    if (x == kInf) return x;
    int k;
    double f;
    Decompose(x, k, f);
    const double l = Log1pReduced(f);
    // l / ln 2 in double-double, then k added once.
    const DD scaled = Mul({l, 0.0}, {kInvLn2, 0x1.777d0ffda0d24p-56});
    return Add({static_cast<double>(k), 0.0}, scaled).hi;
}

double Pow(double x, double y) {
    if (y == 0.0 || x == 1.0) return 1.0;
    if (IsNaN(x) || IsNaN(y)) return x + y;
    if (y == 1.0) return x;
    const double a = Abs(x);
    const bool odd = IsOddInteger(y);
    if (IsInf(y)) {
        if (a == 1.0) return 1.0;
        return (a > 1.0) == (y > 0.0) ? kInf : 0.0;
    }
    if (x == 0.0) {
        if (y < 0.0) return odd ? CopySign(kInf, x) : kInf;
        return odd ? x : 0.0;
    }
    if (IsInf(x)) {
        const double r = (y > 0.0) ? kInf : 0.0;
        return (x < 0.0 && odd) ? -r : r;
    }
    if (x < 0.0 && !IsInteger(y)) return kNaN;
    const double sign = (x < 0.0 && odd) ? -1.0 : 1.0;
    const DD l = LogExtended(a);
    const double rough = y * l.hi;
    if (rough > 710.0) return sign * kInf;
    if (rough < -746.0) return sign * 0.0;
    DD t = TwoProd(y, l.hi);
    t = FastTwoSum(t.hi, t.lo + y * l.lo);
    return sign * ExpSum(t.hi, t.lo);
}

double Hypot(double x, double y) {
    double a = Abs(x), b = Abs(y);
    if (IsInf(a) || IsInf(b)) return kInf;
    if (IsNaN(a) || IsNaN(b)) return a + b;
    if (a < b) {
        const double t = a;
        a = b;
        b = t;
    }
    if (b == 0.0 || b < a * 0x1p-60) return a + b;
    double scale = 1.0;
    if (a > 0x1p500) {
        a *= 0x1p-600;
        b *= 0x1p-600;
        scale = 0x1p600;
    } else if (b < 0x1p-500) {
        a *= 0x1p600;
        b *= 0x1p600;
        scale = 0x1p-600;
    }
    return Sqrt(a * a + b * b) * scale;
}

}  // namespace engine::maths

// The C library's names, for the whole program. No header of the C library is included
// here, so these are the only declarations this file sees.
namespace m = engine::maths;
extern "C" {
double sin(double x) { return m::Sin(x); }
double cos(double x) { return m::Cos(x); }
void sincos(double x, double* s, double* c) { m::SinCos(x, *s, *c); }
double tan(double x) { return m::Tan(x); }
double asin(double x) { return m::Asin(x); }
double acos(double x) { return m::Acos(x); }
double atan(double x) { return m::Atan(x); }
double atan2(double y, double x) { return m::Atan2(y, x); }
double exp(double x) { return m::Exp(x); }
double exp2(double x) { return m::Exp2(x); }
double log(double x) { return m::Log(x); }
double log2(double x) { return m::Log2(x); }
double pow(double x, double y) { return m::Pow(x, y); }
double hypot(double x, double y) { return m::Hypot(x, y); }

float sinf(float x) { return static_cast<float>(m::Sin(x)); }
float cosf(float x) { return static_cast<float>(m::Cos(x)); }
void sincosf(float x, float* s, float* c) {
    double sd, cd;
    m::SinCos(x, sd, cd);
    *s = static_cast<float>(sd);
    *c = static_cast<float>(cd);
}
float tanf(float x) { return static_cast<float>(m::Tan(x)); }
float asinf(float x) { return static_cast<float>(m::Asin(x)); }
float acosf(float x) { return static_cast<float>(m::Acos(x)); }
float atanf(float x) { return static_cast<float>(m::Atan(x)); }
float atan2f(float y, float x) { return static_cast<float>(m::Atan2(y, x)); }
float expf(float x) { return static_cast<float>(m::Exp(x)); }
float exp2f(float x) { return static_cast<float>(m::Exp2(x)); }
float logf(float x) { return static_cast<float>(m::Log(x)); }
float log2f(float x) { return static_cast<float>(m::Log2(x)); }
float powf(float x, float y) { return static_cast<float>(m::Pow(x, y)); }
float hypotf(float x, float y) { return static_cast<float>(m::Hypot(x, y)); }
}
