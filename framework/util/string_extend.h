#pragma once
// String helpers.

#include <string>
#include <string_view>

namespace OrvoFramework {

class StringExtend {
 public:
  // Trims white space from both ends and lower-cases the first character (ASCII), keeping the
  // rest: "  MoneyNumber " -> "moneyNumber". A string that is empty after trimming gives "".
  static std::string ToLowerCamelCase(std::string_view str);
};

}  // namespace OrvoFramework
