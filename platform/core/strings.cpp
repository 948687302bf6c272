/*
 * Cuts views out of the caller's text without copying, so a returned view lasts only as long as
 * that text.
 */
#include "platform/core/strings.h"

namespace platform {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view FileStem(std::string_view path) {
  if (const size_t slash = path.find_last_of('/'); slash != std::string_view::npos)
    path.remove_prefix(slash + 1);
  // Searched after the directory is gone, so "a.b/c" gives "c", not "a".
  if (const size_t dot = path.find_last_of('.'); dot != std::string_view::npos && dot > 0)
    path = path.substr(0, dot);
  return path;
}

std::string FileNameWithoutExtension(std::string_view path) { return std::string(FileStem(path)); }

}  // namespace platform
