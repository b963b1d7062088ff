#pragma once

// The few standard-library and system features that not every toolchain we build with
// has: the web build's libc++ 13 lacks <coroutine>, std::bit_cast and floating-point
// to_chars/from_chars, and its C library renameat2. Where the library has them they are used as they are, so the
// native build is unchanged; elsewhere the fallbacks below stand in.

#include <charconv>
#include <cstring>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif

#if __has_include(<bit>)
#include <bit>
#endif

namespace engine {

#if __has_include(<coroutine>)
namespace coro = std;
#else
namespace coro = std::experimental;
#endif

template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

namespace compat {

// The shortest text that reads back as `value`, in fixed or scientific notation,
// whichever is shorter (fixed on a tie): what std::to_chars(first, last, value) writes.
std::to_chars_result ShortestFloat(char* first, char* last, float value);

// Reads a decimal number as std::from_chars does with chars_format::general: an optional
// '-', digits with an optional point, an optional exponent, or inf, infinity, nan; no
// leading space or '+'. Out of range leaves `value` as it was.
std::from_chars_result ReadFloat(const char* first, const char* last, float& value);
std::from_chars_result ReadFloat(const char* first, const char* last, double& value);

}  // namespace compat

// rename(2) that fails with EEXIST instead of replacing `to` (Linux's renameat2 with
// RENAME_NOREPLACE). Where the system has no such call, it fails with ENOSYS and the
// caller checks first itself.
int RenameNoReplace(const char* from, const char* to);

inline std::to_chars_result ToChars(char* first, char* last, float value) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value);
#else
    return compat::ShortestFloat(first, last, value);
#endif
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    static_assert(std::is_floating_point_v<T>, "whole numbers go through std::from_chars");
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return compat::ReadFloat(first, last, value);
#endif
}

}  // namespace engine
