#pragma once
// The file back end of the data-file store: the saved copy of record "a/b" is the file
// <persistent data folder>/a/b.json (UTF-8 with a byte-order mark), written atomically. A saved
// file that cannot be read as the record (garbled, cut short) is logged, moved aside
// ("b.json.corrupt-<time>") and made again from the shipped defaults.

#include "framework/res/json_orvo.h"

#include <filesystem>

namespace OrvoFramework {

class JsonInAndroid : public JsonOrvoBase, public IJsonOrvo {
 public:
  // The saved file of `jsonPath`. Raises JsonRecordError for a path that would leave the data
  // folder (absolute, "..") or when the run has no data folder.
  static std::filesystem::path DataFile(std::string_view jsonPath);

 protected:
  void ReadConfig(std::string_view jsonPath, JsonValue& into) override { OnlyReaderJson(jsonPath, into); }
  void ReadData(std::string_view jsonPath, JsonValue& into) override;
  bool WriteText(const std::string& jsonText, std::string_view jsonPath) override;
};

}  // namespace OrvoFramework
