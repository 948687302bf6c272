#pragma once
// A check of SVG text before SDL_image reads it. SDL_image's SVG reader leaks the document it
// parsed when that document has no size (no width, height or viewBox, nothing drawn, or a size
// of zero or in percent), so such text is refused here with the reason instead.

#include <optional>
#include <string>
#include <string_view>

namespace platform::detail {

// "" when `text` is an SVG document SDL_image can read without leaking: after an optional
// byte-order mark, XML declaration, comments and doctype its first element is <svg>; that
// element gives its size (a positive width and height, or a viewBox with a positive size); and
// every <svg> element's width, height and viewBox, where given, are positive lengths in absolute
// units. Otherwise why not.
std::string SvgDocumentProblem(std::string_view text);

// The size of an SVG document in its own pixels.
struct SvgSize {
  float width = 0, height = 0;
};

// The size SDL_image's reader takes a document that passed SvgDocumentProblem to have (its
// width and height, else its viewBox's), read from the text without rasterising it. Nullopt when
// the text does not state it plainly enough to be sure of that reading: a number that is not a
// plain decimal, a unit other than pixels, space around a length, or more than one <svg>
// element (the reader takes the last one's attributes).
std::optional<SvgSize> SvgStatedSize(std::string_view text);

}  // namespace platform::detail
