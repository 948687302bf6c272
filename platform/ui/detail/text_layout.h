#pragma once
// Breaking a text into lines and measuring them with the default font. Platform-internal.

#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

struct TextLayout {
  std::vector<std::string> lines;
  std::vector<int> widths;  // pixels, per line
  int lineHeight = 0;       // pixels from one line to the next
  int width = 0;            // widest line
  int height = 0;           // every line
};

// Lays `text` out at `pointSize` (pixels per em); with `wrapWidth` > 0 a line breaks before a
// word that would pass it. False (and an empty layout) when no font can be opened.
bool LayoutText(std::string_view text, int pointSize, bool bold, int wrapWidth, TextLayout& out);

}  // namespace platform::detail
