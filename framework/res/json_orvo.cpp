/*
 * Fills a caller's value from a shipped text asset. If the asset is missing and the path is
 * acceptable, the matching workbook is converted into the Resources folder and the load is tried
 * once more. The converter's result is not checked, because the second load decides whether a
 * record exists.
 */
#include "framework/res/json_orvo.h"

#include "framework/res/data_paths.h"
#include "framework/res/excel_to_json.h"
#include "framework/res/res_manager.h"
#include "platform/log/log.h"
#include "platform/res/text_asset.h"

#include <filesystem>

namespace OrvoFramework {

namespace fs = std::filesystem;

void JsonOrvoBase::OnlyReaderJson(std::string_view jsonPath, JsonValue& into) {
  ResManager* res = ResManager::OrvoInstance();
  platform::TextAsset* asset = res->Load<platform::TextAsset>(jsonPath);
  platform::log::Info(std::string(jsonPath));
  if (!asset && platform::Resources::IsSafePath(jsonPath)) {
    const fs::path record(jsonPath);
    // "Data/Item_Config" gives the workbook "Data/Item.xlsx", the folder "Resources/Data" and the
    // JSON name "Item_Config". Without a "_" the whole path names the workbook.
    const std::string workbook =
        (DataPaths::streamingAssetsPath() / (std::string(jsonPath.substr(0, jsonPath.find('_'))) + ".xlsx"))
            .string();
    const std::string folder = (DataPaths::dataPath() / "Resources" / record.parent_path()).string();
    platform::log::Info(folder);
    // The record path has no extension, so its whole file name is the JSON name.
    ExcelToJson::ExcelToJsonConvertor(workbook, folder, "", true, false, record.filename().string());
    asset = res->Load<platform::TextAsset>(jsonPath);
  }
  if (!asset) {
    const std::string message = "No configuration record '" + std::string(jsonPath) + "'";
    platform::log::Error(message);
    throw JsonRecordError(message);
  }
  into.Parse(asset->text(), jsonPath);
}

}  // namespace OrvoFramework
