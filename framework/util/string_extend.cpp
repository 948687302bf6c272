/*
 * Trims first, so the character lower-cased is the first one that is not white space.
 */
#include "framework/util/string_extend.h"

#include "platform/core/strings.h"

#include <cctype>

namespace OrvoFramework {

std::string StringExtend::ToLowerCamelCase(std::string_view str) {
  std::string out(platform::Trim(str));
  // The unsigned char cast matters: std::tolower is undefined for negative values other than EOF.
  if (!out.empty()) out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
  return out;
}

}  // namespace OrvoFramework
