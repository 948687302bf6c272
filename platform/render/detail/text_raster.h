#pragma once
// Text to pixels: UTF-8 text in white on clear, '\n' breaking lines, each line aligned within the
// block, with the default font (detail/font.h). Shared by the 3D text and the UI labels.
// Platform-internal.

#include <SDL2/SDL.h>

#include <string_view>

namespace platform::detail {

enum class TextAlign { kLeft, kCenter, kRight };

// A new ARGB8888 surface with the text (the caller frees it), or nullptr for empty text or when
// no font can be opened.
SDL_Surface* RasterText(std::string_view text, int pointSize, TextAlign align, bool bold = false);

// Height of one line at `pointSize` in pixels (0 when no font).
int TextLineHeight(int pointSize, bool bold = false);

}  // namespace platform::detail
