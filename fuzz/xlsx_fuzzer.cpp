// Fuzzes the workbook reader and the converter behind it. An input starting with "PK" is taken as
// a whole .xlsx archive; any other input as XML parts (fuzz_parts.h). Besides "no crash", every
// sheet's JSON must parse, and its re-indented form must parse to the same value.

#include "framework/res/excel_to_json.h"
#include "framework/res/xlsx_workbook.h"
#include "fuzz/fuzz_parts.h"
#include "platform/log/log.h"
#include "tests/support/files.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

using namespace OrvoFramework;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::log::SetStderrEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.rfind("PK", 0) != 0) {
    std::vector<std::string> parts = sodaline_fuzz::SplitParts(bytes);
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t i = 0; i < parts.size(); ++i)
      entries.emplace_back(sodaline_fuzz::kPartNames[i], std::move(parts[i]));
    bytes = sltest::MakeZip(entries, true);
  }
  // Smaller limits than the defaults keep each run short; the checks are the same.
  XlsxLimits limits;
  limits.maxPartBytes = 1u << 20;
  limits.maxTotalBytes = 4u << 20;
  limits.maxCells = 100000;
  std::string error;
  auto book = XlsxWorkbook::OpenBytes(std::move(bytes), "fuzz.xlsx", error, limits);
  if (!book) return 0;
  for (size_t i = 0; i < book->sheetCount() && i < 16; ++i) {
    std::optional<XlsxSheet> sheet = book->LoadSheet(i, error);
    if (!sheet) continue;
    const std::string json = ExcelToJson::SheetToJson(*sheet, "fuzz.xlsx", 200000);
    if (json.empty()) continue;
    const auto value = nlohmann::ordered_json::parse(json);  // throws (and so fails) on bad JSON
    if (nlohmann::ordered_json::parse(ExcelToJson::ParseToJson(json)) != value) __builtin_trap();
  }
  return 0;
}
