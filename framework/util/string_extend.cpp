#include "framework/util/string_extend.h"

#include <cctype>

namespace OrvoFramework {

std::string StringExtend::ToLowerCamelCase(std::string_view str) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!str.empty() && space(str.front())) str.remove_prefix(1);
  while (!str.empty() && space(str.back())) str.remove_suffix(1);
  std::string out(str);
  if (!out.empty()) out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
  return out;
}

}  // namespace OrvoFramework
