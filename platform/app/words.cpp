/*
 * Splits command text into blank-separated words and converts single words to numbers, refusing a
 * text that is not a number from end to end.
 */
#include "platform/app/words.h"

#include "platform/core/number_text.h"
#include "platform/core/strings.h"

#include <charconv>
#include <cmath>

namespace platform::app {
namespace {

template <class T>
std::optional<T> ParseAll(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12x" leaves ptr short of end; a
  // value out of range for T sets ec.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

}  // namespace

// The words are views into `line`, so the text behind it must outlive them.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::string_view RestAfterWords(std::string_view line, size_t count) {
  line = Trim(line);
  // With "tap ui A B" and a count of 2 this leaves "A B"; a count beyond the last word leaves an
  // empty view.
  for (size_t n = 0; n < count && !line.empty(); ++n) {
    size_t i = 0;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    line = Trim(line.substr(i));
  }
  return line;
}

std::optional<int64_t> ParseWhole(std::string_view text) { return ParseAll<int64_t>(text); }
std::optional<uint64_t> ParseUnsigned(std::string_view text) { return ParseAll<uint64_t>(text); }

std::optional<double> ParseReal(std::string_view text) {
  std::optional<double> v = TextToNumber<double>(text);
  if (v && !std::isfinite(*v)) return std::nullopt;
  return v;
}

}  // namespace platform::app
