#pragma once
// The "parts" input form of the workbook fuzzer: the XML parts of a one-sheet workbook joined by
// kPartSeparator, in the order of kPartNames. Fuzzing the XML this way gets past the archive's
// checksums, which random mutations of a zip almost never keep intact; the harness packs the
// parts into a real (stored) archive before reading it.

#include <zip.h>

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

// A zip archive (entries stored, not compressed) of (name, content) pairs, as bytes.
inline std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &err);
  std::string bytes;
  if (zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &err)) {
    zip_source_keep(buffer);
    for (const auto& [name, content] : entries) {
      zip_source_t* src = zip_source_buffer(za, content.data(), content.size(), 0);
      zip_int64_t index = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
      if (index < 0)
        zip_source_free(src);
      else
        zip_set_file_compression(za, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    zip_close(za);
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
      bytes.resize(static_cast<size_t>(st.size));
      zip_source_read(buffer, bytes.data(), st.size);
      zip_source_close(buffer);
    }
  }
  zip_source_free(buffer);
  zip_error_fini(&err);
  return bytes;
}

}  // namespace sodaline_fuzz
