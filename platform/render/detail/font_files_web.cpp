#include "platform/render/detail/font_files.h"

#include <filesystem>

// The page has no fontconfig: the web build preloads Debian's DejaVu Sans files into /fonts
// (scripts/web.sh names them), the same files fontconfig finds on the desktop.

namespace platform::detail {

std::string FindFontFile(bool bold) {
  const char* path = bold ? "/fonts/DejaVuSans-Bold.ttf" : "/fonts/DejaVuSans.ttf";
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) ? path : "";
}

}  // namespace platform::detail
