#pragma once
// The "parts" input form of the workbook fuzzer: the XML parts of a one-sheet workbook joined by
// kPartSeparator, in the order of kPartNames. Fuzzing the XML this way gets past the archive's
// checksums, which random mutations of a zip almost never keep intact; the harness packs the
// parts into a real (stored) archive before reading it.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace sodaline_fuzz {

inline constexpr std::string_view kPartSeparator = "\n@@\n";
inline constexpr std::array<const char*, 5> kPartNames = {"_rels/.rels", "xl/workbook.xml",
                                                          "xl/_rels/workbook.xml.rels",
                                                          "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"};

inline std::vector<std::string> SplitParts(std::string_view input) {
  std::vector<std::string> parts;
  while (parts.size() + 1 < kPartNames.size()) {
    size_t at = input.find(kPartSeparator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(input.substr(0, at));
    input.remove_prefix(at + kPartSeparator.size());
  }
  parts.emplace_back(input);
  return parts;
}

}  // namespace sodaline_fuzz
