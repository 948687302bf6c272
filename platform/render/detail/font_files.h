#pragma once
// Where the font files are: fontconfig's match on the desktop (font_files_native.cpp), the files
// preloaded into the page's file system in the browser (font_files_web.cpp). Platform-internal.

#include <string>

namespace platform::detail {

// Path of the DejaVu Sans file of that weight, or "" when there is none.
std::string FindFontFile(bool bold);

}  // namespace platform::detail
