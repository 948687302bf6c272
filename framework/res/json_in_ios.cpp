/*
 * Serves saved records from the key-value store and seeds a missing one from the shipped
 * configuration record. An empty string counts as missing. Any exception during the first attempt
 * deletes the key and runs the whole sequence again; a second one reaches the caller.
 */
#include "framework/res/json_in_ios.h"

#include "platform/log/log.h"
#include "platform/store/store.h"

#include <exception>
#include <string>

namespace OrvoFramework {

void JsonInIos::ReadData(std::string_view jsonPath, JsonValue& into) {
  for (int attempt = 0;; ++attempt) {
    try {
      std::string text = platform::Store::GetString(jsonPath, "");
      if (text.empty()) {
        OnlyReaderJson(jsonPath, into);
        WriteText(into.Dump(), jsonPath);
        // Reading the text back means the value parsed below is what the store really returns, not
        // what was handed to it.
        text = platform::Store::GetString(jsonPath, "");
      }
      into.Parse(text, "saved record '" + std::string(jsonPath) + "'");
      return;
    } catch (const std::exception& e) {
      if (attempt > 0) {
        platform::log::Error("Saved record '" + std::string(jsonPath) +
                             "' cannot be made from the shipped defaults: " + e.what());
        throw;
      }
      platform::log::Warning("Saved record '" + std::string(jsonPath) + "' cannot be read (" + e.what() +
                             "); it is made again from the shipped defaults");
      platform::Store::DeleteKey(jsonPath);
    }
  }
}

bool JsonInIos::WriteText(const std::string& jsonText, std::string_view jsonPath) {
  platform::Store::SetString(jsonPath, jsonText);
  return true;
}

}  // namespace OrvoFramework
