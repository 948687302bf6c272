#pragma once
// Reads the cell texts of .xlsx workbooks: a zip archive of XML parts (the workbook with its
// sheet list, the shared-string table and one part per worksheet).
//
// A workbook is outside input. The reader refuses, with a message that names the workbook and the
// part, archives that are too large or hold too many entries, entry names that climb out of the
// archive (".." or absolute), parts whose uncompressed size passes the limit (checked against the
// archive's own figure before reading and again while reading), XML that is not well-formed,
// and cell references outside a sheet's 1048576 rows and 16384 columns. XML is parsed without
// DTD processing: no external entity is fetched and no entity is expanded, so an "entity bomb"
// stays the short text it is.
//
// Cell texts: a shared or inline string as written (OOXML's "_xHHHH_" escapes decoded); a number
// in its shortest round-trip form ("3", "0.1", "1e+21"), whole numbers below 1e17 without
// exponent; a boolean as "TRUE" or "FALSE"; an error or formula string result as written; ""
// for an empty cell.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace OrvoFramework {

// One worksheet's cells, loaded as a whole.
class XlsxSheet {
 public:
  static constexpr int kMaxRows = 1048576;
  static constexpr int kMaxColumns = 16384;

  const std::string& name() const { return _name; }
  // The last row and column that hold a value; 0 for an empty sheet.
  int lastRow() const { return _lastRow; }
  int lastColumn() const { return _lastColumn; }
  // The text of the cell at a 1-based row and column; "" for an empty cell or one outside.
  std::string_view Text(int row, int column) const;
  // Number of cells that hold a value.
  size_t cellCount() const { return _cells.size(); }

 private:
  friend class XlsxWorkbook;
  struct Cell {
    uint64_t key;  // row << 16 | column
    std::string text;
  };
  std::string _name;
  std::vector<Cell> _cells;  // sorted by key, one per position
  int _lastRow = 0;
  int _lastColumn = 0;
};

// What a workbook may ask of the reader.
struct XlsxLimits {
  size_t maxArchiveBytes = 64u << 20;  // the .xlsx file itself
  size_t maxEntries = 4096;            // entries in the archive
  size_t maxPartBytes = 16u << 20;     // one XML part, uncompressed
  size_t maxTotalBytes = 256u << 20;   // all parts read from one workbook, uncompressed
  size_t maxCells = 2000000;           // cells with a value in one sheet
};

class XlsxWorkbook {
 public:
  using Limits = XlsxLimits;

  // Opens the workbook file at `file`; nullptr with `error` set when it cannot be read.
  static std::unique_ptr<XlsxWorkbook> Open(const std::filesystem::path& file, std::string& error,
                                            const Limits& limits = {});
  // Opens a workbook held in memory; `label` names it in messages.
  static std::unique_ptr<XlsxWorkbook> OpenBytes(std::string bytes, std::string_view label,
                                                 std::string& error, const Limits& limits = {});
  ~XlsxWorkbook();
  XlsxWorkbook(const XlsxWorkbook&) = delete;
  XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

  // The sheets in workbook order.
  size_t sheetCount() const { return _sheets.size(); }
  const std::string& SheetName(size_t index) const { return _sheets[index].name; }
  // Reads the cells of sheet `index` (chart and other non-worksheet sheets are empty). Empty
  // optional with `error` set when the part cannot be read.
  std::optional<XlsxSheet> LoadSheet(size_t index, std::string& error);

  const std::string& label() const { return _label; }

 private:
  struct SheetEntry {
    std::string name;
    std::string part;  // "" for a sheet without cells (a chart sheet)
  };
  struct Relationship {
    std::string id, type, target;
    bool external = false;  // TargetMode="External": outside the package
  };
  class Archive;
  struct XmlPart;

  XlsxWorkbook() = default;
  // The sheet list and the shared strings; false with `error` set on the first fault.
  bool ReadStructure(std::string& error);
  // The archive's entry count and names within the limits.
  bool CheckEntries(std::string& error) const;
  // The workbook part that the package relationships name ("xl/workbook.xml" without them).
  bool FindWorkbookPart(std::string& part, std::string& error);
  // The relationships of a relationships part, in document order.
  bool ReadRelationships(const std::string& part, std::vector<Relationship>& out, std::string& error);
  // The sheets of the workbook part, each with its worksheet part found through `relations`.
  bool ReadSheetList(const std::string& workbookPart, const std::string& relsPart,
                     const std::vector<Relationship>& relations, std::string& error);
  // The shared-string table, when the workbook has one (`base`: the workbook part's directory).
  bool ReadSharedStrings(const std::string& base, const std::vector<Relationship>& relations,
                         std::string& error);
  bool HasPart(const std::string& part) const;
  bool ReadPart(const std::string& part, std::string& out, std::string& error);
  // ReadPart, then the XML parsed.
  bool ReadXml(const std::string& part, XmlPart& xml, std::string& error);
  std::string Where(std::string_view part) const;

  std::string _label;
  Limits _limits;
  std::unique_ptr<Archive> _archive;
  std::vector<SheetEntry> _sheets;
  std::vector<std::string> _sharedStrings;
  size_t _bytesRead = 0;
};

}  // namespace OrvoFramework
