#pragma once
// Workbooks for the reader and converter tests: real ones written with libxlsxwriter, and
// hand-made archives (libzip) for what no spreadsheet program writes.

#include "tests/support/files.h"

#include <xlsxwriter.h>

#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sltest {

// A cell: empty, text, number or boolean.
struct XCell {
  std::variant<std::monostate, std::string, double, bool> value;
  XCell() = default;
  XCell(const char* s) : value(std::string(s)) {}  // NOLINT
  XCell(std::string s) : value(std::move(s)) {}    // NOLINT
  XCell(double d) : value(d) {}                    // NOLINT
  XCell(int i) : value(double(i)) {}               // NOLINT
  XCell(bool b) : value(b) {}                      // NOLINT
};
using XRow = std::vector<XCell>;

struct XSheet {
  std::string name;
  std::vector<XRow> rows;
};

// Writes a workbook with libxlsxwriter (folders made as needed). With `inlineStrings` the strings are written
// inside the cells instead of in the shared-string table. False when the library reports an error.
inline bool WriteWorkbook(const std::filesystem::path& file, const std::vector<XSheet>& sheets,
                          bool inlineStrings = false) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  lxw_workbook_options options{};
  options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
  lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
  if (!book) return false;
  for (const XSheet& sheet : sheets) {
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet.name.c_str());
    if (!ws) return false;
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
      for (size_t c = 0; c < sheet.rows[r].size(); ++c) {
        const auto& v = sheet.rows[r][c].value;
        auto row = static_cast<lxw_row_t>(r);
        auto col = static_cast<lxw_col_t>(c);
        if (auto* s = std::get_if<std::string>(&v))
          worksheet_write_string(ws, row, col, s->c_str(), nullptr);
        else if (auto* d = std::get_if<double>(&v))
          worksheet_write_number(ws, row, col, *d, nullptr);
        else if (auto* b = std::get_if<bool>(&v))
          worksheet_write_boolean(ws, row, col, *b ? 1 : 0, nullptr);
      }
    }
  }
  return workbook_close(book) == LXW_NO_ERROR;
}

// The parts of a minimal workbook with one sheet "Data" holding `sheetData` (the inside of
// <sheetData>) and, when given, a shared-string table holding `sharedItems` (the <si> items).
inline std::vector<std::pair<std::string, std::string>> MinimalParts(const std::string& sheetData,
                                                                     const std::string& sharedItems = {}) {
  const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::vector<std::pair<std::string, std::string>> parts = {
      {"_rels/.rels",
       "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
       "relationships\"><Relationship Id=\"rId1\" Type=\"" +
           rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml",
       "<?xml version=\"1.0\"?><workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel +
           "\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
       "relationships\"><Relationship Id=\"rId1\" Type=\"" +
           rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rel +
           "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
      {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet xmlns=\"" + ns + "\"><sheetData>" +
                                       sheetData + "</sheetData></worksheet>"},
  };
  if (!sharedItems.empty())
    parts.push_back({"xl/sharedStrings.xml",
                     "<?xml version=\"1.0\"?><sst xmlns=\"" + ns + "\">" + sharedItems + "</sst>"});
  return parts;
}

}  // namespace sltest
