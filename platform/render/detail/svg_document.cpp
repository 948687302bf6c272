#include "platform/render/detail/svg_document.h"

#include "platform/core/number_text.h"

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

}  // namespace platform::detail
