#pragma once

#include <concepts>
#include <span>
#include <type_traits>

namespace engine {

// Enums that scene files name: declare `EnumNameList EnumNames(E)` next to the enum
// (found by argument-dependent lookup), its names in value order from 0:
//   enum class FontStyle { Normal, Bold };
//   inline EnumNameList EnumNames(FontStyle) {
//       static constexpr const char* names[] = {"Normal", "Bold"};
//       return names;
//   }
using EnumNameList = std::span<const char* const>;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumNames(e) } -> std::convertible_to<EnumNameList>;
};

}  // namespace engine
