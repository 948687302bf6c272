/*
 * Compares the number helpers with the standard library in both directions. Writing must give the
 * same shortest text as std::to_chars, checked on chosen values, on powers of two and on random
 * bit patterns; finite random values must also read back unchanged. Reading must accept and refuse
 * the same texts as std::from_chars, apart from one stated difference for values too small to
 * represent. Float and double are tested separately, since the shortest text depends on the type.
 */
#include "platform/core/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <utility>

// The native standard library has the floating-point std::to_chars and std::from_chars; the
// helper must agree with them exactly, since other builds have only the helper.

namespace {

// Without a format argument to_chars picks the shortest text that reads back. It writes no
// terminator, so the string is cut at the returned end; 64 bytes are ample, as a double needs at
// most 24.
template <class T>
std::string Reference(T value) {
  char buffer[64];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

TEST(NumberTextTest, WritesWhatPlayersAndFilesExpect) {
  // The shorter of plain and exponent form wins, and plain wins a tie: 0.001 and 1e-03 both take
  // five characters, so 0.001 is written, while 0.00001 loses to 1e-05.
  const std::pair<double, std::string_view> kCases[] = {
      {100, "100"},
      {0.1, "0.1"},
      {33.5, "33.5"},
      {-0.0, "-0"},
      {0, "0"},
      {1e20, "1e+20"},
      {1e-5, "1e-05"},
      {0.001, "0.001"},
      {123456, "123456"},
      {1e16, "1e+16"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {-2.5e-7, "-2.5e-07"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (auto [value, text] : kCases) {
    EXPECT_EQ(platform::NumberToText(value), text);
    EXPECT_EQ(platform::NumberToText(value), Reference(value)) << text;
  }
  // Must not go through double: 0.1f widened is 0.10000000149011612, which would be written with
  // all those digits.
  EXPECT_EQ(platform::NumberToText(0.1f), "0.1");
  EXPECT_EQ(platform::NumberToText(1e-45f), "1e-45");
  // The fixed form keeps plain digits where the shortest form would turn to an exponent.
  EXPECT_EQ(platform::NumberToFixedText(1e20), "100000000000000000000");
  EXPECT_EQ(platform::NumberToFixedText(1e-5), "0.00001");
  EXPECT_EQ(platform::NumberToFixedText(-1234.5), "-1234.5");
}

// Powers of two have a closer neighbour below than above, the case where the nearest decimal of a
// given length may not read back while another one does.
TEST(NumberTextTest, MatchesToCharsOnPowersOfTwoAndRandomBitPatterns) {
  // From the smallest subnormal double, 2^-1074, to the largest power of two that is finite; the
  // float loop covers its own range likewise.
  for (int e = -1074; e <= 1023; ++e)
    ASSERT_EQ(platform::NumberToText(std::ldexp(1.0, e)), Reference(std::ldexp(1.0, e)));
  for (int e = -149; e <= 127; ++e)
    ASSERT_EQ(platform::NumberToText(std::ldexp(1.0f, e)), Reference(std::ldexp(1.0f, e)));
  // A fixed seed repeats the same patterns on each run, and a failure prints the bits that caused
  // it.
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const uint64_t bits = random();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    float f;
    // The float takes the upper half of the same draw, so one random number tests both types.
    const uint32_t fbits = static_cast<uint32_t>(bits >> 32);
    std::memcpy(&f, &fbits, sizeof f);
    // NaN patterns are skipped because the library may choose how it spells them.
    if (!std::isnan(d)) {
      ASSERT_EQ(platform::NumberToText(d), Reference(d)) << bits;
    }
    if (!std::isnan(f)) {
      ASSERT_EQ(platform::NumberToText(f), Reference(f)) << fbits;
    }
    if (std::isfinite(d)) {
      ASSERT_EQ(platform::TextToNumber<double>(platform::NumberToText(d)), d);
    }
    if (std::isfinite(f)) {
      ASSERT_EQ(platform::TextToNumber<float>(platform::NumberToText(f)), f);
    }
  }
}

TEST(NumberTextTest, ReadsTheGrammarOfFromChars) {
  const std::string_view kTexts[] = {
      "1",        "-1.5",   "1.", ".5",   "1e3",   "1E-3",   "2.5e+2", "-0",           "inf",    "-INF",
      "Infinity", "nan",    "1e", "1e+",  "1.5x",  "+1",     " 1",     "1 ",           "",       "-",
      ".",        "0x10",   "e5", "1..2", "1e400", "-1e400", "1e-400", "3.4028235e38", "3.5e38", "0.1",
      "00012",    "1e0001",
  };
  for (std::string_view text : kTexts) {
    double d;
    const char* end = text.data() + text.size();
    auto [dp, dec] = std::from_chars(text.data(), end, d);
    // from_chars succeeds on a leading number and ignores the rest, but TextToNumber must use the
    // whole text. For "1.5x" it stops at the x, so the helper has to refuse.
    const bool whole = dec == std::errc() && dp == end;
    const auto mine = platform::TextToNumber<double>(text);
    // Beyond the range both refuse; below it the helper reads the nearest value (0).
    if (text == "1e-400") {
      EXPECT_EQ(mine, 0.0);
      continue;
    }
    EXPECT_EQ(mine.has_value(), whole) << "'" << text << "'";
    // `d` is left unset when from_chars fails, so it is read only after a full match.
    if (whole && !std::isnan(d)) {
      EXPECT_EQ(*mine, d) << text;
    }
    if (dec == std::errc()) {
      // The length is that of the leading number even if more text follows: "1e+" has no exponent
      // digits, so it counts as "1" with length 1.
      EXPECT_EQ(platform::NumberLength(text), static_cast<size_t>(dp - text.data())) << text;
    }

    float f;
    auto [fp, fec] = std::from_chars(text.data(), end, f);
    const auto mineFloat = platform::TextToNumber<float>(text);
    // The float range is checked on its own: "3.5e38" is a valid double but exceeds the largest
    // float, about 3.4028235e38.
    EXPECT_EQ(mineFloat.has_value(), fec == std::errc() && fp == end) << "float '" << text << "'";
    if (mineFloat && !std::isnan(f)) {
      EXPECT_EQ(*mineFloat, f) << text;
    }
  }
  // A closed suffix in parentheses belongs to the nan, eight characters here. Below, the
  // parenthesis is not closed, so just the three letters count.
  EXPECT_EQ(platform::NumberLength("nan(x_1)rest"), 8u);
  EXPECT_EQ(platform::NumberLength("nan(x"), 3u);
  EXPECT_EQ(platform::NumberLength("12px"), 2u);
  // Far more digits than a double holds must still round to the nearest value.
  EXPECT_EQ(platform::TextToNumber<double>(std::string(100, '1')), 1.1111111111111111e99);
}

TEST(NumberTextTest, WidenShortestKeepsTheFloatsDecimalForm) {
  // A plain cast would give 0.10000000149011612; the helper returns the double closest to the
  // float's shortest text, 0.1.
  EXPECT_EQ(platform::WidenShortest(0.1f), 0.1);
  EXPECT_EQ(platform::WidenShortest(33.5f), 33.5);
  EXPECT_EQ(platform::WidenShortest(3.4028235e38f), 3.4028235e38);
  EXPECT_TRUE(std::isinf(platform::WidenShortest(std::numeric_limits<float>::infinity())));
}

}  // namespace
