/*
 * Turns the compiler's mangled type names into readable ones and cuts a qualified name down to its
 * last segment.
 */
#include "framework/core/type_name.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace OrvoFramework {

std::string DemangleTypeName(const char* mangled) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                             std::free);
  return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}

std::string_view SimpleName(std::string_view qualified) {
  // Only separators outside template brackets count: "A::B<C::D>" -> "B<C::D>".
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < qualified.size(); ++i) {
    char c = qualified[i];
    if (c == '<' || c == '(')
      ++depth;
    else if (c == '>' || c == ')')
      --depth;
    else if (depth == 0 && c == ':' && i + 1 < qualified.size() && qualified[i + 1] == ':')
      start = i + 2;
  }
  // The view points into the caller's characters, which must outlive it.
  return qualified.substr(start);
}

}  // namespace OrvoFramework
