// The fallbacks of platform/core/compat.hpp, which the web build uses, must write and
// read numbers exactly as the standard library does natively: state dumps and settings
// files are compared byte for byte across the two builds.
#include "platform/core/compat.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// std::to_chars without a format gives the shortest text that reads back to the same float. It
// writes no terminating zero, so the string is built from the returned end.
std::string Std(float v) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    EXPECT_EQ(ec, std::errc());
    return std::string(buffer, end);
}

std::string Fallback(float v) {
    char buffer[64];
    auto [end, ec] = engine::compat::ShortestFloat(buffer, buffer + sizeof buffer, v);
    EXPECT_EQ(ec, std::errc());
    return std::string(buffer, end);
}

// The text takes the shorter of fixed and scientific notation, and fixed on a tie: 0.001 stays
// "0.001" against "1e-03", while 1e-4 becomes "1e-04", one character less than "0.0001". The table
// also holds signed zeros, infinities, the limits of float and 16777217, which a float rounds to
// 16777216.
TEST(CompatShortestFloat, WritesWhatTheStandardLibraryWrites) {
    const float cases[] = {0.0f,   -0.0f,    1.0f,     -1.0f,   0.1f,      0.5f,       1.5f,    100.0f,
                           1e10f,  1.2345679e10f, 123456.0f, 1e-4f, 1e-5f, 0.001f, 3.14159265f, 1e16f,
                           1e22f,  9.99999e22f,   2.5e-7f,   16777216.0f, 16777217.0f, 0.3f,  2.0f / 3.0f,
                           std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::lowest(),
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()};
    for (float v : cases) EXPECT_EQ(Fallback(v), Std(v)) << Std(v);
}

// Random bits reach all exponents, including very large and tiny values, but seldom the everyday
// range, so a second value is drawn from -1000 to 1000. The fixed seed repeats the same inputs on
// each run.
TEST(CompatShortestFloat, MatchesOverRandomBitPatternsAndGameSizedValues) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> bits;
    std::uniform_real_distribution<float> game(-1000.0f, 1000.0f);
    int mismatches = 0;
    // Stops after about ten failures, so a broken fallback does not flood the log.
    for (int i = 0; i < 200000 && mismatches < 10; ++i) {
        const float a = engine::BitCast<float>(bits(random));
        const float b = game(random);
        for (float v : {a, b}) {
            // About one bit pattern in 256 is a NaN, with varying sign and payload; the table
            // above covers the plain quiet one.
            if (std::isnan(v)) continue;
            if (Fallback(v) != Std(v)) {
                ++mismatches;
                ADD_FAILURE() << "bits " << engine::BitCast<std::uint32_t>(v) << ": " << Fallback(v) << " vs "
                              << Std(v);
            }
        }
    }
}

// "0.125" needs five characters and three are there. As with std::to_chars, the error comes with
// the end of the buffer as the returned pointer.
TEST(CompatShortestFloat, ReportsABufferTooSmall) {
    char buffer[3];
    auto [end, ec] = engine::compat::ShortestFloat(buffer, buffer + sizeof buffer, 0.125f);
    EXPECT_EQ(ec, std::errc::value_too_large);
    EXPECT_EQ(end, buffer + sizeof buffer);
}

template <class T>
struct ReadOutcome {
    std::errc ec;
    // Characters consumed from the start, 0 when nothing could be read.
    std::ptrdiff_t used;
    T value;
    // Values are compared by their bits, so -0 and 0 count as different, which == would miss. Any
    // NaN equals any other NaN, whatever its payload.
    bool operator==(const ReadOutcome& o) const {
        return ec == o.ec && used == o.used &&
               (std::isnan(value) ? std::isnan(o.value) : engine::BitCast<std::conditional_t<sizeof(T) == 4,
                                                                                std::uint32_t, std::uint64_t>>(value) ==
                                                                 engine::BitCast<std::conditional_t<sizeof(T) == 4,
                                                                                std::uint32_t, std::uint64_t>>(o.value));
    }
};

template <class T>
ReadOutcome<T> ReadStd(const std::string& text) {
    // A starting value that no text in the list spells. If it is still there after a failed read,
    // the reader left its output alone, as std::from_chars does.
    T v = T(42);
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return {ec, p - text.data(), v};
}

template <class T>
ReadOutcome<T> ReadFallback(const std::string& text) {
    T v = T(42);
    auto [p, ec] = engine::compat::ReadFloat(text.data(), text.data() + text.size(), v);
    return {ec, p - text.data(), v};
}

// Many entries stop partway: "2.5e" reads 2.5 from three characters, "0x1p3" reads 0 from one and
// "infinit" reads infinity from three. "+1" and " 1" fail, since neither a plus sign nor a leading
// space is accepted. Others sit at the limits: "3.5e38" is too large for a float but not for a
// double.
const std::vector<std::string> kTexts = {
    "0", "-0", "1", "1.5", "0.1", ".5", "5.", "-.5", "1e3", "1E-3", "1e+3", "2.5e", "2.5e+", "1e400", "-1e400",
    "1e-400", "inf", "-INF", "Infinity", "infinit", "nan", "NaN(123)", "nan(", "+1", " 1", "", "-", ".", "e5",
    "0x1p3", "12abc", "1.2.3", "007", "3.40282347e38", "3.5e38", "1e-46", "1e-40", "1e-310", "4e-324", "16777217", "0.30000001192092896",
};

TEST(CompatReadFloat, ReadsFloatsAsTheStandardLibraryDoes) {
    for (const std::string& text : kTexts) {
        auto expected = ReadStd<float>(text);
        auto got = ReadFallback<float>(text);
        EXPECT_TRUE(got == expected) << "'" << text << "': used " << got.used << " vs " << expected.used << ", value "
                                     << got.value << " vs " << expected.value;
    }
}

// The same texts take other paths here: 16777217 is exact as a double, and "1e-310" and "4e-324"
// are subnormal instead of below the range.
TEST(CompatReadFloat, ReadsDoublesAsTheStandardLibraryDoes) {
    for (const std::string& text : kTexts) {
        auto expected = ReadStd<double>(text);
        auto got = ReadFallback<double>(text);
        EXPECT_TRUE(got == expected) << "'" << text << "': used " << got.used << " vs " << expected.used << ", value "
                                     << got.value << " vs " << expected.value;
    }
}

TEST(CompatBitCast, GivesTheObjectRepresentation) {
    // 1.0f has sign 0, a stored exponent of 127 and no fraction bits. Setting the top bit as well
    // gives the pattern of -1 below.
    EXPECT_EQ(engine::BitCast<std::uint32_t>(1.0f), 0x3f800000u);
    EXPECT_EQ(engine::BitCast<float>(0xbf800000u), -1.0f);
}

}  // namespace
