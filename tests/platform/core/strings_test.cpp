/*
 * Runs tables of input and expected output through two string helpers, one that trims white space
 * and one that takes the bare name from a path.
 */
#include "platform/core/strings.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace {

TEST(StringsTest, TrimTakesEveryAsciiSpaceFromBothEndsAndNothingInside) {
  // Includes text that is all white space and text that is empty; both must give an empty result.
  const std::pair<std::string_view, std::string_view> kCases[] = {
      {"  frames 2\t\r\n", "frames 2"},
      {"\v\f MoneyNumber \f\v", "MoneyNumber"},
      {"a \t b", "a \t b"},
      {" \t\r\n\v\f", ""},
      {"", ""},
      {"\xC2\xA0x", "\xC2\xA0x"},  // a UTF-8 no-break space is not ASCII white space
  };
  for (auto [text, trimmed] : kCases) EXPECT_EQ(platform::Trim(text), trimmed) << "'" << text << "'";
}

TEST(StringsTest, FileNameWithoutExtensionKeepsTheLastSegmentUpToItsLastDot) {
  // The folder part goes first, then the last dot is looked for in what remains. A dot that opens
  // the name, as in .hidden, starts no extension.
  const std::pair<std::string_view, std::string_view> kCases[] = {
      {"BGM/Battle/battle27", "battle27"},
      {"Liquid/WaterBall", "WaterBall"},
      {"SE/system20.wav", "system20"},
      {"a.b.c", "a.b"},
      {"dir.d/name", "name"},  // a dot in a folder is not an extension
      {"Sounds/.hidden", ".hidden"},
      {"Sounds/", ""},
      {"", ""},
  };
  for (auto [path, name] : kCases) EXPECT_EQ(platform::FileNameWithoutExtension(path), name) << path;
}

}  // namespace
