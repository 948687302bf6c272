#include "platform/core/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>

// The C library's printf and strtod round correctly, so the shortest text is found by asking
// for 1, 2, ... significant digits until the text reads back as the value. Both follow the C
// locale, the one a program starts in; nothing here changes it.

namespace platform {
namespace {

// value = 0.d1 d2 ... dn x 10^(exponent + 1), i.e. d1.d2...dn x 10^exponent.
struct Decimal {
  char digits[24];
  int count = 0;
  int exponent = 0;
  bool negative = false;
};

template <class T>
T ReadBack(const char* text) {
  if constexpr (std::is_same_v<T, float>)
    return std::strtof(text, nullptr);
  else
    return std::strtod(text, nullptr);
}

// The last digit of "d.ddd" one up or down, with carries; false where that changes the number of
// digits before the point (the shorter form is tried on its own).
bool StepLastDigit(char* mantissa, int delta) {
  for (char* c = mantissa + std::strlen(mantissa) - 1; c >= mantissa; --c) {
    if (*c == '.') continue;
    if (delta > 0 ? *c != '9' : *c != '0') {
      *c = static_cast<char>(*c + delta);
      return mantissa[0] != '0';
    }
    *c = delta > 0 ? '0' : '9';
  }
  return false;
}

template <class T>
Decimal ShortestDigits(T value) {
  Decimal d;
  d.negative = std::signbit(value);
  if (value == 0) {
    d.digits[0] = '0';
    d.count = 1;
    return d;
  }
  const T magnitude = std::fabs(value);
  char text[48];
  for (int precision = 1; precision <= std::numeric_limits<T>::max_digits10; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(magnitude));
    if (ReadBack<T>(text) == magnitude) break;
    // Next to a power of two the gap below a value is half the gap above, so the nearest decimal
    // of this length may fall outside while its neighbour above (or below) reads back.
    char* e = std::strchr(text, 'e');
    const std::string exponent = e;
    *e = '\0';
    const std::string nearest = text;
    bool found = false;
    for (int delta : {1, -1}) {
      std::strcpy(text, nearest.c_str());
      if (StepLastDigit(text, delta) && ReadBack<T>((text + exponent).c_str()) == magnitude) {
        found = true;
        break;
      }
    }
    std::strcat(text, exponent.c_str());
    if (found) break;
  }
  // text is "d.ddde+XX" or "de+XX".
  const char* c = text;
  for (; *c != 'e'; ++c)
    if (*c != '.') d.digits[d.count++] = *c;
  d.exponent = std::atoi(c + 1);
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  return d;
}

std::string Fixed(const Decimal& d, double value) {
  std::string out = d.negative ? "-" : "";
  if (d.exponent < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-d.exponent - 1), '0');
    out.append(d.digits, static_cast<size_t>(d.count));
    return out;
  }
  const int whole = d.exponent + 1;
  if (whole > d.count) {
    // A whole number past the shortest digits is written exactly, as std::to_chars does:
    // 2^55 is "36028797018963968", not "36028797018963970".
    char exact[320];
    std::snprintf(exact, sizeof exact, "%.0f", value);
    return exact;
  }
  for (int i = 0; i < whole; ++i) out += d.digits[i];
  if (d.count > whole) {
    out += '.';
    out.append(d.digits + whole, static_cast<size_t>(d.count - whole));
  }
  return out;
}

std::string Scientific(const Decimal& d) {
  std::string out = d.negative ? "-" : "";
  out += d.digits[0];
  if (d.count > 1) {
    out += '.';
    out.append(d.digits + 1, static_cast<size_t>(d.count - 1));
  }
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
  return out + exponent;
}

template <class T>
std::optional<std::string> NonFiniteText(T value) {
  if (std::isnan(value)) return std::string(std::signbit(value) ? "-nan" : "nan");
  if (std::isinf(value)) return std::string(value < 0 ? "-inf" : "inf");
  return std::nullopt;
}

template <class T>
std::string Shortest(T value) {
  if (auto special = NonFiniteText(value)) return *special;
  const Decimal d = ShortestDigits(value);
  std::string fixed = Fixed(d, static_cast<double>(value));
  std::string scientific = Scientific(d);
  return fixed.size() <= scientific.size() ? fixed : scientific;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of `word` at the start of `text`, compared without case; 0 when it is not there.
size_t WordLength(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return 0;
  for (size_t i = 0; i < word.size(); ++i)
    if ((text[i] | 0x20) != word[i]) return 0;
  return word.size();
}

}  // namespace

std::string NumberToText(double value) { return Shortest(value); }
std::string NumberToText(float value) { return Shortest(value); }

std::string NumberToFixedText(double value) {
  if (auto special = NonFiniteText(value)) return *special;
  return Fixed(ShortestDigits(value), value);
}

size_t NumberLength(std::string_view text) {
  size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  const std::string_view rest = text.substr(i);
  if (size_t n = WordLength(rest, "infinity"); n || (n = WordLength(rest, "inf"))) return i + n;
  if (size_t n = WordLength(rest, "nan")) {
    // "nan(chars)" takes the parenthesis when it is closed and holds only letters, digits, '_'.
    size_t j = i + n;
    if (j < text.size() && text[j] == '(') {
      size_t k = j + 1;
      while (k < text.size() &&
             (IsDigit(text[k]) || ((text[k] | 0x20) >= 'a' && (text[k] | 0x20) <= 'z') || text[k] == '_'))
        ++k;
      if (k < text.size() && text[k] == ')') return k + 1;
    }
    return j;
  }
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

template <class T>
std::optional<T> TextToNumber(std::string_view text) {
  if (text.empty() || NumberLength(text) != text.size()) return std::nullopt;
  // strtod needs a terminated string; numbers longer than the buffer are rare enough to allocate.
  char small[64];
  std::string large;
  const char* terminated = small;
  if (text.size() < sizeof small) {
    text.copy(small, text.size());
    small[text.size()] = '\0';
  } else {
    large.assign(text);
    terminated = large.c_str();
  }
  errno = 0;
  const T value = ReadBack<T>(terminated);
  if (errno == ERANGE && std::isinf(value)) return std::nullopt;
  return value;
}

template std::optional<float> TextToNumber<float>(std::string_view);
template std::optional<double> TextToNumber<double>(std::string_view);

double WidenShortest(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  return *TextToNumber<double>(NumberToText(value));
}

}  // namespace platform
