#include "framework/res/json_in_android.h"

#include "framework/res/data_paths.h"
#include "framework/res/io_extend.h"
#include "platform/log/log.h"
#include "platform/res/asset.h"

#include <system_error>

namespace OrvoFramework {

namespace fs = std::filesystem;

fs::path JsonInAndroid::DataFile(std::string_view jsonPath) {
  // The record name becomes a path inside the data folder: the same rules as resource paths.
  if (!platform::Resources::IsSafePath(jsonPath))
    throw JsonRecordError(
        "Refused record name '" + std::string(jsonPath) +
        "': only relative paths without \"..\", \".\", empty segments or backslashes are allowed");
  const fs::path folder = DataPaths::persistentDataPath();
  if (folder.empty())
    throw JsonRecordError("No persistent data folder for record '" + std::string(jsonPath) + "'");
  return folder / (std::string(jsonPath) + ".json");
}

void JsonInAndroid::ReadData(std::string_view jsonPath, JsonValue& into) {
  const fs::path file = DataFile(jsonPath);
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    OnlyReaderJson(jsonPath, into);
    WriteText(into.Dump(), jsonPath);
  }
  into.Parse(IOExtend::Read(file), file.string());
}

bool JsonInAndroid::WriteText(const std::string& jsonText, std::string_view jsonPath) {
  try {
    return IOExtend::WriteOrCreat(DataFile(jsonPath), jsonText);
  } catch (const JsonRecordError& e) {
    platform::log::Error(e.what());
    return false;
  } catch (const std::exception&) {
    return false;  // logged by WriteOrCreat
  }
}

}  // namespace OrvoFramework
