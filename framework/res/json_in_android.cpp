#include "framework/res/json_in_android.h"

#include "framework/res/data_paths.h"
#include "framework/res/io_extend.h"
#include "platform/log/log.h"
#include "platform/res/asset.h"
#include "platform/store/move_aside.h"

#include <optional>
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
  try {
    into.Parse(IOExtend::Read(file), file.string());
    return;
  } catch (const JsonRecordError& e) {
    // A garbled or truncated file would fail every read from now on: it is moved aside (kept for
    // a look) and the record starts again from the shipped defaults.
    std::optional<fs::path> movedTo = platform::MoveAside(file);
    platform::log::Error(std::string(e.what()) + "; " +
                         (movedTo ? "moved it to " + movedTo->string() : "it cannot be moved aside") +
                         " and went on with the shipped defaults");
  }
  OnlyReaderJson(jsonPath, into);
  if (!fs::exists(file, ec)) WriteText(into.Dump(), jsonPath);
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
