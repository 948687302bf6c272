/*
 * Renders text blocks with SDL_ttf and measures line spacing, both through the same default font
 * lookup by size and weight.
 */
#include "platform/render/detail/text_raster.h"

#include "platform/render/detail/font.h"
#include "platform/render/detail/texture_pixels.h"

#include <SDL2/SDL_ttf.h>

#include <string>

namespace platform::detail {

SDL_Surface* RasterText(std::string_view text, int pointSize, TextAlign align, bool bold) {
  if (text.empty()) return nullptr;
  TTF_Font* font = DefaultFont(pointSize, bold);
  if (!font) return nullptr;
  // Alignment is state on the font, not a render argument, so it is set before each render.
  TTF_SetFontWrappedAlign(font, align == TextAlign::kCenter  ? TTF_WRAPPED_ALIGN_CENTER
                                : align == TextAlign::kRight ? TTF_WRAPPED_ALIGN_RIGHT
                                                             : TTF_WRAPPED_ALIGN_LEFT);
  // A string_view need not end in a null byte, which c_str() supplies.
  const std::string s(text);
  // Wrap length 0: lines break at '\n' only.
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  // ToArgb frees its argument if it converts, so only its result may be used.
  return ToArgb(surface);
}

int TextLineHeight(int pointSize, bool bold) {
  TTF_Font* font = DefaultFont(pointSize, bold);
  return font ? TTF_FontLineSkip(font) : 0;
}

}  // namespace platform::detail
