#pragma once
// The key-value back end of the data-file store: the saved copy of record "a/b" is the string
// under the key "a/b" of the persistent key-value store. A saved copy that cannot be read is
// deleted and made again from the shipped defaults, once; if that fails too, the error is
// raised.

#include "framework/res/json_orvo.h"

namespace OrvoFramework {

class JsonInIos : public JsonOrvoBase, public IJsonOrvo {
 protected:
  void ReadConfig(std::string_view jsonPath, JsonValue& into) override { OnlyReaderJson(jsonPath, into); }
  void ReadData(std::string_view jsonPath, JsonValue& into) override;
  bool WriteText(const std::string& jsonText, std::string_view jsonPath) override;
};

}  // namespace OrvoFramework
