#pragma once
// Dictionary helpers.

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace OrvoFramework {

namespace detail {

template <class V>
struct IsOptional : std::false_type {};
template <class V>
struct IsOptional<std::optional<V>> : std::true_type {};
template <class V>
struct IsVariant : std::false_type {};
template <class... V>
struct IsVariant<std::variant<V...>> : std::true_type {};

// True when `v` is absent (null pointer, empty optional, monostate) or its text form is "".
template <class V>
bool IsAbsentOrEmptyText(const V& v) {
  if constexpr (std::is_convertible_v<const V&, std::string_view>) {
    if constexpr (std::is_pointer_v<V>) {
      if (!v) return true;
    }
    return std::string_view(v).empty();
  } else if constexpr (std::is_pointer_v<V>) {
    return !v || IsAbsentOrEmptyText(*v);
  } else if constexpr (IsOptional<V>::value) {
    return !v || IsAbsentOrEmptyText(*v);
  } else if constexpr (IsVariant<V>::value) {
    return std::visit([](const auto& alt) { return IsAbsentOrEmptyText(alt); }, v);
  } else if constexpr (std::is_same_v<V, std::monostate> || std::is_null_pointer_v<V>) {
    return true;
  } else if constexpr (requires {
                         v.get();
                         bool(v);
                       }) {  // smart pointers
    return !v || IsAbsentOrEmptyText(*v);
  } else if constexpr (std::is_arithmetic_v<V>) {
    return false;  // a number always prints something
  } else if constexpr (requires(std::ostream & os) { os << v; }) {
    std::ostringstream text;
    text << v;
    return text.tellp() == 0;
  } else {
    return false;  // a present object without a text form of its own prints its type name
  }
}

}  // namespace detail

class DicExtend {
 public:
  // True when every value is absent or prints as the empty string; true for an empty map.
  // Works with any map whose elements are (key, value) pairs.
  template <class Map>
  static bool IsAllValueIsNull(const Map& dictionary) {
    for (const auto& [key, value] : dictionary)
      if (!detail::IsAbsentOrEmptyText(value)) return false;
    return true;
  }
};

}  // namespace OrvoFramework
