#pragma once
// Reading the words of a command line or an option value: splitting on blanks and strict
// number parsing (the whole text must be the number; no NaN or infinity).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::app {

// The blank-separated words of `line`.
std::vector<std::string_view> SplitWords(std::string_view line);
// The text after the first `count` words, trimmed ("" when there is none).
std::string_view RestAfterWords(std::string_view line, size_t count);

std::optional<int64_t> ParseWhole(std::string_view text);
std::optional<uint64_t> ParseUnsigned(std::string_view text);
std::optional<double> ParseReal(std::string_view text);

}  // namespace platform::app
