#include "platform/render/detail/svg_document.h"

#include "platform/core/number_text.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace platform::detail {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view SkipSpace(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  return s;
}

// Removes what may stand before the first element: spaces, <?...?>, <!--...-->, <!DOCTYPE ...>
// (with an internal subset in [...]). False when one of them is not closed.
bool SkipProlog(std::string_view& s) {
  if (s.starts_with("\xEF\xBB\xBF")) s.remove_prefix(3);
  for (;;) {
    s = SkipSpace(s);
    std::string_view close;
    if (s.starts_with("<?"))
      close = "?>";
    else if (s.starts_with("<!--"))
      close = "-->";
    else if (s.starts_with("<!"))
      close = s.substr(0, s.find('>')).find('[') != std::string_view::npos ? "]>" : ">";
    else
      return true;
    const size_t end = s.find(close, 2);
    if (end == std::string_view::npos) return false;
    s.remove_prefix(end + close.size());
  }
}

// A number at the start of `s` (removed from it), finite as a float.
std::optional<float> TakeNumber(std::string_view& s) {
  const size_t length = NumberLength(s);
  const std::optional<float> v = TextToNumber<float>(s.substr(0, length));
  if (!v || !std::isfinite(*v)) return std::nullopt;
  s.remove_prefix(length);
  return v;
}

// A positive length in absolute units ("12", "12px", "3.5mm"; never "%").
bool IsPositiveLength(std::string_view value) {
  value = SkipSpace(value);
  std::optional<float> v = TakeNumber(value);
  if (!v || *v <= 0) return false;
  while (!value.empty() && IsSpace(value.back())) value.remove_suffix(1);
  for (std::string_view unit : {"", "px", "pt", "pc", "mm", "cm", "in", "em", "ex"})
    if (value == unit) return true;
  return false;
}

// "min-x min-y width height", separated by spaces and/or commas, with a positive size.
bool IsPositiveViewBox(std::string_view value) {
  float parts[4];
  for (float& part : parts) {
    while (!value.empty() && (IsSpace(value.front()) || value.front() == ',')) value.remove_prefix(1);
    std::optional<float> v = TakeNumber(value);
    if (!v) return false;
    part = *v;
  }
  return SkipSpace(value).empty() && parts[2] > 0 && parts[3] > 0;
}

// A plain decimal at the start of `s` (removed from it): digits, then maybe a point and digits,
// after a minus sign where `signed`. The only numbers whose reading by SDL_image's reader is
// sure to be the same as ours.
std::optional<float> TakePlainNumber(std::string_view& s, bool allowSign) {
  size_t n = allowSign && s.starts_with("-") ? 1 : 0;
  const size_t digits = n;
  while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
  if (n == digits) return std::nullopt;
  if (n < s.size() && s[n] == '.') {
    const size_t point = ++n;
    while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
    if (n == point) return std::nullopt;
  }
  const std::optional<float> v = TextToNumber<float>(s.substr(0, n));
  if (!v || !std::isfinite(*v)) return std::nullopt;
  s.remove_prefix(n);
  return v;
}

// A width or height in pixels, "12" or "12.5px", and nothing around it.
std::optional<float> PlainPixels(std::string_view value) {
  const std::optional<float> v = TakePlainNumber(value, false);
  if (!v || !(value.empty() || value == "px")) return std::nullopt;
  return v;
}

// The width and height of a viewBox of plain numbers separated by spaces and/or commas.
std::optional<std::array<float, 2>> PlainViewBoxSize(std::string_view value) {
  float parts[4];
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      const size_t gap = value.find_first_not_of(" ,");
      if (gap == 0 || gap == std::string_view::npos) return std::nullopt;
      value.remove_prefix(gap);
    }
    const std::optional<float> v = TakePlainNumber(value, i < 2);
    if (!v) return std::nullopt;
    parts[i] = *v;
  }
  if (!value.empty()) return std::nullopt;
  return std::array<float, 2>{parts[2], parts[3]};
}

struct Attribute {
  std::string_view name, value;
};

// The attributes of the start tag whose name `s` has just passed, up to its '>'. Nullopt when the
// tag is malformed (an attribute without a quoted value, no '>').
std::optional<std::vector<Attribute>> TakeAttributes(std::string_view s) {
  std::vector<Attribute> attributes;
  for (;;) {
    s = SkipSpace(s);
    if (s.starts_with(">") || s.starts_with("/>")) return attributes;
    size_t n = 0;
    while (n < s.size() && !IsSpace(s[n]) && s[n] != '=' && s[n] != '>' && s[n] != '/') ++n;
    if (n == 0) return std::nullopt;
    Attribute a{s.substr(0, n), {}};
    s = SkipSpace(s.substr(n));
    if (!s.starts_with("=")) return std::nullopt;
    s = SkipSpace(s.substr(1));
    if (s.empty() || (s.front() != '"' && s.front() != '\'')) return std::nullopt;
    const size_t close = s.find(s.front(), 1);
    if (close == std::string_view::npos) return std::nullopt;
    a.value = s.substr(1, close - 1);
    attributes.push_back(a);
    s.remove_prefix(close + 1);
  }
}

// Where an <svg> start tag begins in `s` at `at` ('<', spaces, "svg", then a space, '>' or '/'):
// the text after its name, else nullopt.
std::optional<std::string_view> SvgTagAt(std::string_view s, size_t at) {
  std::string_view rest = SkipSpace(s.substr(at + 1));
  if (!rest.starts_with("svg")) return std::nullopt;
  rest.remove_prefix(3);
  if (!rest.empty() && !IsSpace(rest.front()) && rest.front() != '>' && rest.front() != '/')
    return std::nullopt;
  return rest;
}

}  // namespace

std::string SvgDocumentProblem(std::string_view text) {
  std::string_view s = text;
  if (!SkipProlog(s) || !s.starts_with("<") || !SvgTagAt(s, 0))
    return "not an SVG document (its first element is not <svg>)";
  bool first = true;
  for (size_t at = s.find('<'); at != std::string_view::npos; at = s.find('<', at + 1)) {
    std::optional<std::string_view> tag = SvgTagAt(s, at);
    if (!tag) continue;
    std::optional<std::vector<Attribute>> attributes = TakeAttributes(*tag);
    if (!attributes) return "not an SVG document (a malformed <svg> tag)";
    bool width = false, height = false;
    for (const Attribute& a : *attributes) {
      if (a.name == "width" || a.name == "height") {
        if (!IsPositiveLength(a.value))
          return "the <svg> " + std::string(a.name) + " '" + std::string(a.value) +
                 "' is not a positive length in absolute units";
        (a.name == "width" ? width : height) = true;
      } else if (a.name == "viewBox") {
        if (!IsPositiveViewBox(a.value))
          return "the <svg> viewBox '" + std::string(a.value) + "' is not four numbers with a positive size";
        width = height = true;
      }
    }
    if (first && !(width && height))
      return "the <svg> element has no size (a width and a height, or a viewBox)";
    first = false;
  }
  return "";
}

std::optional<SvgSize> SvgStatedSize(std::string_view text) {
  std::string_view s = text;
  if (!SkipProlog(s)) return std::nullopt;
  const std::optional<std::string_view> tag = s.starts_with("<") ? SvgTagAt(s, 0) : std::nullopt;
  if (!tag) return std::nullopt;
  for (size_t at = s.find('<', 1); at != std::string_view::npos; at = s.find('<', at + 1))
    if (SvgTagAt(s, at)) return std::nullopt;
  const std::optional<std::vector<Attribute>> attributes = TakeAttributes(*tag);
  if (!attributes) return std::nullopt;
  // As SDL_image's reader takes it: the width and the height where given, else the viewBox's.
  std::optional<float> width, height;
  std::optional<std::array<float, 2>> view;
  for (const Attribute& a : *attributes) {
    if (a.name == "width" || a.name == "height") {
      const std::optional<float> length = PlainPixels(a.value);
      if (!length) return std::nullopt;
      (a.name == "width" ? width : height) = length;
    } else if (a.name == "viewBox") {
      if (!(view = PlainViewBoxSize(a.value))) return std::nullopt;
    }
  }
  if (!width && view) width = (*view)[0];
  if (!height && view) height = (*view)[1];
  constexpr float kLargest = 1 << 20;  // beyond any image, and within an int when rounded up
  if (!width || !height || !(*width > 0 && *width <= kLargest) || !(*height > 0 && *height <= kLargest))
    return std::nullopt;
  return SvgSize{*width, *height};
}

}  // namespace platform::detail
