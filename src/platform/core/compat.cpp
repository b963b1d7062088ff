/*
 * Converts floats to text and back through the C library, and wraps a rename that will not
 * overwrite. Writing searches for the fewest digits that survive a round trip, lays them out in
 * fixed and scientific form, and passes the shorter to Put, which alone writes to the caller's
 * buffer. Reading first measures how much of the input is a number, then has strtof or strtod
 * convert exactly that stretch.
 */
#include "platform/core/compat.hpp"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {

int RenameNoReplace(const char* from, const char* to) {
#if defined(__GLIBC__) && defined(RENAME_NOREPLACE)
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#else
    (void)from;
    (void)to;
    errno = ENOSYS;
    return -1;
#endif
}

namespace compat {

namespace {

// Writes all of text or nothing, and adds no terminating zero.
std::to_chars_result Put(char* first, char* last, const std::string& text) {
    if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// word must be lower case, since only the input is folded. Testing against last before each read
// lets a short input such as "in" fail without reading past its end.
bool StartsWithWord(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p)
        if (p == last || Lower(*p) != *word) return false;
    return true;
}

// The length of the longest prefix of [p, last) that is a number in the general form,
// 0 when there is none.
std::size_t NumberLength(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // The longer word is tried first; otherwise "infinity" would match as "inf" and leave "inity"
    // behind.
    if (StartsWithWord(p, last, "infinity")) return static_cast<std::size_t>(p + 8 - first);
    if (StartsWithWord(p, last, "inf")) return static_cast<std::size_t>(p + 3 - first);
    if (StartsWithWord(p, last, "nan")) {
        p += 3;
        // nan(chars) only with the closing parenthesis; otherwise just nan.
        if (p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (IsDigit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_')) ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        return static_cast<std::size_t>(p - first);
    }
    const char* digitsStart = p;
    while (p != last && IsDigit(*p)) ++p;
    bool any = p != digitsStart;
    if (p != last && *p == '.') {
        const char* fraction = ++p;
        while (p != last && IsDigit(*p)) ++p;
        any = any || p != fraction;
    }
    // A digit on either side of the point is enough: "5." and ".5" count, a lone "-" or "." does
    // not.
    if (!any) return 0;
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        const char* exponent = q;
        while (q != last && IsDigit(*q)) ++q;
        // The exponent is taken only with digits after it, so "2e+" gives length 1 and leaves "e+"
        // unread.
        if (q != exponent) p = q;
    }
    return static_cast<std::size_t>(p - first);
}

template <class T>
std::from_chars_result Read(const char* first, const char* last, T& value) {
    const std::size_t n = NumberLength(first, last);
    if (n == 0) return {first, std::errc::invalid_argument};
    // The copy gives the C functions their terminating zero and holds them to the measured prefix:
    // "0x10" reads as 0 and stops at the x, not as hexadecimal.
    const std::string text(first, n);
    // Success does not reset errno, so an ERANGE left by an earlier call would look like this
    // one's.
    errno = 0;
    char* end = nullptr;
    T v;
    if constexpr (std::is_same_v<T, float>)
        v = std::strtof(text.c_str(), &end);
    else
        v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + n) return {first, std::errc::invalid_argument};
    // Only a result that overflowed or vanished is out of range; subnormals are kept.
    if (errno == ERANGE && (v == 0 || std::isinf(v))) return {first + n, std::errc::result_out_of_range};
    value = v;
    return {first + n, std::errc()};
}

}  // namespace

std::to_chars_result ShortestFloat(char* first, char* last, float value) {
    if (std::isnan(value)) return Put(first, last, std::signbit(value) ? "-nan" : "nan");
    if (std::isinf(value)) return Put(first, last, value < 0 ? "-inf" : "inf");
    if (value == 0) return Put(first, last, std::signbit(value) ? "-0" : "0");

    // The fewest significant digits that read back as the same float.
    char buffer[48];
    int precision = 1;
    // Nine significant digits tell any two floats apart, so a match comes by the last turn.
    for (; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    // buffer: [-]d[.ddd]e±XX
    std::string text = buffer;
    const bool negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    const std::size_t e = text.find('e');
    std::string digits = text.substr(0, e);
    if (digits.size() > 1) digits.erase(1, 1);  // the point
    const int exponent = std::atoi(text.c_str() + e + 1);

    std::string scientific = digits.substr(0, 1);
    if (digits.size() > 1) scientific += "." + digits.substr(1);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    scientific += exponent < 0 ? "e-" : "e+";
    if (magnitude < 10) scientific += '0';
    scientific += std::to_string(magnitude);

    std::string fixed;
    const int count = static_cast<int>(digits.size());
    if (exponent < 0) {
        // 0.00012 has digits 12 and exponent -4, so three zeros follow the point. That makes seven
        // characters, as does 1.2e-04, and the tie goes to fixed.
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= count) {
        // A whole number is written exactly, not as its digits padded with zeros.
        std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(static_cast<double>(value)));
        // 1073741824 is found as digits 10737418 with exponent 9; padding would print 1073741800.
        fixed = buffer;
    } else {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    std::string shortest = fixed.size() <= scientific.size() ? fixed : scientific;
    if (negative) shortest.insert(0, "-");
    return Put(first, last, shortest);
}

std::from_chars_result ReadFloat(const char* first, const char* last, float& value) { return Read(first, last, value); }

std::from_chars_result ReadFloat(const char* first, const char* last, double& value) { return Read(first, last, value); }

}  // namespace compat

}  // namespace engine
