#pragma once
// Fonts for text drawing: DejaVu Sans as the system has it (font_files.h; never a committed font file),
// opened through SDL2_ttf once per point size and kept for the run. Platform-internal.

#include <string>

struct _TTF_Font;

namespace platform::detail {

// Path of the sans-serif font file ("DejaVu Sans" preferred), or "" when none is installed.
const std::string& DefaultFontPath();

// The default font at `pointSize`, or nullptr (logged once) when it cannot be opened.
_TTF_Font* DefaultFont(int pointSize, bool bold = false);

// Closes every cached font (before TTF_Quit).
void CloseFonts();

}  // namespace platform::detail
