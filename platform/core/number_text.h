#pragma once
// Floating-point numbers to text and back without the floating-point std::to_chars and
// std::from_chars, which not every standard library we build with has. The text is the one
// std::to_chars writes and the grammar the one std::from_chars reads, in every build alike:
// what a player sees ("100%", "33.5") is the same text on every platform.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The shortest text that reads back as exactly `value`: plain digits where that is no longer than
// the exponent form ("100", "0.001", "33.5"), else the exponent form ("1e+20", "1e-05"); "inf",
// "-inf", "nan".
std::string NumberToText(double value);
std::string NumberToText(float value);
// The shortest text without an exponent that reads back as exactly `value`
// ("100000000000000000000", "0.00001").
std::string NumberToFixedText(double value);

// The length of the longest number at the start of `text` (0 for none): an optional '-', digits
// with an optional '.', an optional exponent ('e' or 'E', an optional sign, digits), or "inf",
// "infinity", "nan" in any case. No white space, '+' or hexadecimal form.
size_t NumberLength(std::string_view text);
// `text`, the whole of it, as a number in that grammar, rounded to the nearest value of the type;
// empty when it is not one, or when a finite number lies beyond the type's range.
template <class T>
std::optional<T> TextToNumber(std::string_view text);
extern template std::optional<float> TextToNumber<float>(std::string_view);
extern template std::optional<double> TextToNumber<double>(std::string_view);

// The double nearest to the float's shortest decimal form: 0.1f becomes 0.1, not
// 0.10000000149011612.
double WidenShortest(float value);

}  // namespace platform
