#pragma once
// Spreadsheet-to-JSON converter (a development tool): each sheet of an .xlsx workbook becomes a
// JSON data file and, optionally, a C++ record definition.
//
// Sheet layout: row 1 holds each column's type, row 2 its field name, rows 3 and on one record
// each, up to the first row with no value in any column. A field name starting with "~" leaves
// its column out; the first empty name ends the columns. A sheet whose name starts with "~" ends
// the conversion (it and the sheets after it are not converted). One record is written as a JSON
// object, several as an array in row order. Every sheet writes to the same two files, so the last
// sheet converted is what remains.
//
// Types and cell values:
//   "int" "long" "float" "double" "bool"   the parsed number or boolean, null when the text does
//                                          not parse (or is empty)
//   "string"                               the text ("" for an empty cell)
//   "int[]" "long[]" "double[]" "bool[]"   the text split at every ",", each part parsed, 0 or
//                                          false for a part that does not parse; [] when empty
//   "string[]"                             the text split at every ","; [] when empty
// Any other type ("float[]" included) logs "There is a data type error in the table==>" + type
// for each cell and gives null.
//
// Record definitions are C++ headers ("<name>.h") that declare one struct with a member per
// column and the `Fields` member of json_record.h, so that the struct reads the JSON file back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace OrvoFramework {

class XlsxSheet;

// One sheet column.
struct ExcelColumnNode {
  int32_t column = 0;      // 1-based
  std::string columnType;  // row 1
  std::string columnName;  // row 2
  bool isIgnored = false;  // the name starts with "~"
};

class ExcelToJson {
 public:
  // Limits on what one sheet may produce (records x columns), so that a hostile workbook cannot
  // make the JSON text grow past reason.
  static constexpr size_t kMaxValues = 1000000;

  // Converts the workbook at `excelPath`. The JSON goes to `jsonPath`/<name>.json when
  // `isCreatJson`, the record definition to `scriptPath`/<name>.h when `isCreatScript`; <name>
  // is `jsonFileName` or else the workbook's file name without extension. Returns false when the
  // workbook is missing or cannot be read (logged); raises std::system_error when a file cannot
  // be written (see IOExtend::WriteOrCreat).
  static bool ExcelToJsonConvertor(const std::string& excelPath, const std::string& jsonPath,
                                   const std::string& scriptPath, bool isCreatJson, bool isCreatScript,
                                   std::optional<std::string> jsonFileName = std::nullopt);

  // Writes ParseToJson(data) to `path`/`name`.json.
  static void WriteJson(const std::string& path, const std::string& name, const std::string& data);

  // Re-indents compact JSON text: a line break after each "," and around each bracket, two
  // spaces per level, no space after ":", string contents untouched, ends trimmed. Empty
  // brackets stay together ("[]").
  static std::string ParseToJson(std::string_view str);

  // The compact JSON text of one sheet (object, array, or "" when it holds no record), with the
  // columns it found in `list_Entry`. `label` names the workbook in log lines. A sheet with more
  // than `maxValues` values is logged and gives "".
  static std::string SheetToJson(const XlsxSheet& sheet, std::string_view label,
                                 size_t maxValues = kMaxValues);

  // The C++ record definition of `columns` for a struct named after `structName`.
  static std::string RecordDefinition(const std::vector<ExcelColumnNode>& columns,
                                      std::string_view structName);

  // The columns of the sheet being converted.
  static inline std::vector<ExcelColumnNode> list_Entry;

 private:
  static void CreatScripts(const std::vector<ExcelColumnNode>& columns, const std::string& path);
  static std::string getSpace(int num);
};

}  // namespace OrvoFramework
