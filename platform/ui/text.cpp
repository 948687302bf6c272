/*
 * Measures, wraps and rasterises label text, then draws it as one textured quad. The shown text is
 * laid out unwrapped for the preferred size; for drawing, it is wrapped if asked and its lines
 * rejoined for the rasteriser. Both results are cached in mutable members beside the inputs they
 * came from, so const calls do change state. The texture is made while the mesh is populated, and
 * meshTexture() returns null until then.
 */
#include "platform/ui/text.h"

#include "platform/render/detail/font.h"
#include "platform/render/detail/text_raster.h"
#include "platform/render/detail/texture_pixels.h"
#include "platform/render/texture.h"
#include "platform/scene/fields.h"
#include "platform/ui/detail/text_layout.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {
namespace {

// Tags that are taken out of shown text: opening ones may carry "=value".
constexpr std::array<std::string_view, 4> kTags = {"color", "b", "i", "size"};

// Length of the tag starting at text[0] ('<'), or 0 when it is not one of ours.
size_t TagLength(std::string_view text) {
  // For "<color=red>" the inner part is "color=red", the name is "color" and the result is 11,
  // counting both brackets.
  size_t close = text.find('>');
  if (close == std::string_view::npos) return 0;
  std::string_view inner = text.substr(1, close - 1);
  if (!inner.empty() && inner[0] == '/') inner.remove_prefix(1);
  size_t eq = inner.find('=');
  std::string_view name = inner.substr(0, eq);
  // The comparison is exact and case-sensitive, so "<B>" stays in the text.
  for (std::string_view tag : kTags)
    if (name == tag && (eq != std::string_view::npos || inner.size() == tag.size())) return close + 1;
  return 0;
}

// Empty text and a failed measurement both count as zero width.
int TextWidth(TTF_Font* font, const std::string& s) {
  int w = 0, h = 0;
  if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

}  // namespace

std::string StripRichText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The step varies: "<b>Hi</b>" skips 3 characters, copies two and skips 4. A '<' that starts no
  // known tag is copied like any other character.
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<')
      if (size_t n = TagLength(text.substr(i))) {
        i += n;
        continue;
      }
    out.push_back(text[i++]);
  }
  return out;
}

namespace detail {

// Fails only without a font, leaving `out` at its defaults. Otherwise there is at least one line,
// even for empty text, and "a\n" gives two, the second empty.
bool LayoutText(std::string_view text, int pointSize, bool bold, int wrapWidth, TextLayout& out) {
  out = {};
  TTF_Font* font = DefaultFont(pointSize, bold);
  if (!font) return false;
  out.lineHeight = TTF_FontLineSkip(font);
  auto addLine = [&](std::string line) {
    int w = TextWidth(font, line);
    out.width = std::max(out.width, w);
    out.widths.push_back(w);
    out.lines.push_back(std::move(line));
  };
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string_view para =
        text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (wrapWidth <= 0) {
      addLine(std::string(para));
    } else {
      // Greedy: words go on the line while it fits; a word wider than the line stands alone.
      std::string line;
      size_t i = 0;
      // The bound includes the end so that an empty paragraph, or one ending in a space, still
      // gets a pass with an empty word.
      while (i <= para.size()) {
        size_t sp = para.find(' ', i);
        std::string_view word =
            para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        // The joined line is measured whole, with its space. If "one two" is 70 wide and "one two
        // three" 120, a limit of 100 closes the line after "two", and the space at the break is
        // dropped.
        if (!line.empty() && TextWidth(font, candidate) > wrapWidth) {
          addLine(std::move(line));
          line = std::string(word);
        } else {
          line = std::move(candidate);
        }
        if (sp == std::string_view::npos) break;
        i = sp + 1;
      }
      // The loop adds a line only when the next word overflows it, so the last one is still
      // pending here.
      addLine(std::move(line));
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  out.height = out.lineHeight * static_cast<int>(out.lines.size());
  return true;
}

}  // namespace detail

std::string Text::displayedText() const { return richText ? StripRichText(text) : text; }

// The stored font size starts at -1, so a label with the default size is measured on first use.
// Wrapping is not compared because it does not affect this result.
const Text::Measure& Text::Measured() const {
  if (_measure.text != text || _measure.fontSize != fontSize || _measure.bold != bold ||
      _measure.richText != richText) {
    _measure.text = text;
    _measure.richText = richText;
    _measure.fontSize = fontSize;
    _measure.bold = bold;
    detail::TextLayout layout;
    // Uses the font size itself, not the size on screen, so the pixels measured are canvas units.
    // Without a font the layout stays empty and the measure is 0 by 0.
    detail::LayoutText(displayedText(), std::max(1, fontSize), bold, 0, layout);
    _measure.width = static_cast<float>(layout.width);
    _measure.height = static_cast<float>(layout.height);
  }
  return _measure;
}

float Text::preferredWidth() const { return Measured().width; }
float Text::preferredHeight() const { return Measured().height; }

Text::Text() = default;
Text::~Text() = default;

bool Text::Rasterize(int pointSize, int wrapPixels) const {
  // The column is part of the comparison because it changes the pixels; the row only moves the
  // quad.
  const int column = static_cast<int>(alignment) % 3;  // left, centre, right
  // Compared before anything is built, so that an unchanged label costs nothing per frame.
  if (text == _rasterSource && richText == _rasterRich && pointSize == _rasterPoint &&
      wrapPixels == _rasterWrap && column == _rasterColumn && bold == _rasterBold)
    return _raster != nullptr;
  // Recorded before the attempt, so a failure is remembered too and is not retried until one of
  // these inputs changes.
  _rasterSource = text;
  _rasterRich = richText;
  _rasterPoint = pointSize;
  _rasterWrap = wrapPixels;
  _rasterColumn = column;
  _rasterBold = bold;
  const std::string shown = displayedText();
  std::string lines = shown;
  if (wrapPixels > 0) {
    detail::TextLayout layout;
    detail::LayoutText(shown, pointSize, bold, wrapPixels, layout);
    lines.clear();
    for (size_t i = 0; i < layout.lines.size(); ++i) {
      if (i > 0) lines += '\n';
      lines += layout.lines[i];
    }
  }
  const detail::TextAlign align = column == 0   ? detail::TextAlign::kLeft
                                  : column == 1 ? detail::TextAlign::kCenter
                                                : detail::TextAlign::kRight;
  SDL_Surface* surface = detail::RasterText(lines, pointSize, align, bold);
  _raster = surface ? detail::TextureFromSurface(surface) : nullptr;
  return _raster != nullptr;
}

void Text::PopulateMesh(UiMesh& mesh) const {
  const RectTransform& rt = rectTransform();
  const Rect r = rt.rect();
  // Screen pixels per canvas unit here: the text is rasterised at the size it is seen.
  const float scale = std::fabs(rt.lossyScale().y);
  if (text.empty() || fontSize <= 0 || scale < 1e-4f) return;
  const int point = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
  if (!Rasterize(point, wrap ? static_cast<int>(r.width * scale) : 0)) return;
  // Uses the rounded point size rather than the scale: font size 14 at scale 1.3 rasterises at 18,
  // so a texture 36 pixels high covers 36 / (18 / 14) = 28 units.
  const float pixelsPerUnit = float(point) / float(fontSize);
  const Vector2 size{_raster->width() / pixelsPerUnit, _raster->height() / pixelsPerUnit};
  // Alignments count along rows of three: value 5 is column 2, row 1.
  const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  const float x = column == 0 ? r.x : column == 1 ? r.x + (r.width - size.x) / 2 : r.x + r.width - size.x;
  // In a rectangle from y -50 to 50, text 20 high in the middle row gets a top of 10 and spans -10
  // to 10.
  const float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + size.y) / 2 : r.y + size.y;
  mesh.AddQuad({x, top - size.y, size.x, size.y}, drawColor());
}

void Text::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  v("text", text);
  v("fontSize", fontSize);
  v("alignment", alignment);
  v("bold", bold);
  v("richText", richText);
  v("wrap", wrap);
}

}  // namespace platform
