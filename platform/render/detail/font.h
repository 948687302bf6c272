#pragma once
// Fonts for text drawing: DejaVu Sans as the system has it (font_files.h; never a committed font file),
// opened through SDL2_ttf once per point size from the file's bytes read once, and kept for the run.
// Platform-internal.

#include <chrono>
#include <string>

struct _TTF_Font;

namespace platform::detail {

// Path of the sans-serif font file ("DejaVu Sans" preferred), or "" when none is installed.
const std::string& DefaultFontPath();

// The default font at `pointSize`, or nullptr (logged once) when it cannot be opened.
_TTF_Font* DefaultFont(int pointSize, bool bold = false);

// Looks up the font files and reads them into memory, where every size opens from (a window does
// it as it opens, so that the first text does not wait for the disk).
void ReadFontFilesAhead();

// Asks for the fonts of every point size in [minPointSize, maxPointSize], both weights, opened
// ahead with the glyphs of common text rendered into SDL_ttf's glyph cache, so that a text's
// first rendering at one of those sizes does not open the font and render its glyphs. Done by
// PrepareSomeFontsAhead; what a text shows is the same whether prepared or not.
void PrepareFontsAhead(int minPointSize, int maxPointSize);
// Prepares the next of the sizes asked before `until`: one is started only when what the last
// one took fits before it (none once it has passed). True while some are left.
bool PrepareSomeFontsAhead(std::chrono::steady_clock::time_point until);

// Closes every cached font (before TTF_Quit).
void CloseFonts();

}  // namespace platform::detail
