// make_fuzz_seeds DIR: writes small seed corpora for the fuzz targets, DIR/xlsx (workbooks from
// libxlsxwriter, and the same workbooks in the parts form) and DIR/json (records).

#include "fuzz/fuzz_parts.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// With `inlineStrings`, libxlsxwriter's constant-memory mode puts each string in the sheet's own
// XML; without it, strings go to a shared table that cells refer to by index. The two settings
// thus give a reader different XML for the same text.
void WriteBook(const fs::path& file, bool inlineStrings, bool twoSheets) {
  lxw_workbook_options options{};
  options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
  lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
  lxw_worksheet* ws = workbook_add_worksheet(book, "Items");
  const char* types[] = {"int",    "long",  "float",    "double",  "bool",
                         "string", "int[]", "string[]", "float[]", "bool[]"};
  const char* names[] = {"id", "big", "f", "d", "b", "s", "ia", "sa", "~skip", "ba"};
  for (lxw_col_t c = 0; c < 10; ++c) {
    worksheet_write_string(ws, 0, c, types[c], nullptr);
    worksheet_write_string(ws, 1, c, names[c], nullptr);
  }
  worksheet_write_number(ws, 2, 0, 1, nullptr);
  // Stored as text because a number cell is a double: 9007199254740993 is 2^53 + 1 and would round
  // to 9007199254740992.
  worksheet_write_string(ws, 2, 1, "9007199254740993", nullptr);
  worksheet_write_number(ws, 2, 2, 0.1, nullptr);
  worksheet_write_number(ws, 2, 3, -2.5e10, nullptr);
  worksheet_write_boolean(ws, 2, 4, 1, nullptr);
  worksheet_write_string(ws, 2, 5, "a, {b} [c] \"d\"", nullptr);
  // The middle element is no integer, though the column's type is `int[]`.
  worksheet_write_string(ws, 2, 6, "1,x,3", nullptr);
  worksheet_write_string(ws, 2, 7, "red,blue", nullptr);
  worksheet_write_string(ws, 2, 8, "1.5", nullptr);
  worksheet_write_string(ws, 2, 9, "true,no", nullptr);
  worksheet_write_number(ws, 3, 0, 2, nullptr);
  worksheet_write_string(ws, 3, 5, "冰", nullptr);
  // Row index 4 is never written, so the sheet's rows have a gap between 3 and 5.
  worksheet_write_number(ws, 5, 0, 3, nullptr);
  if (twoSheets) {
    lxw_worksheet* more = workbook_add_worksheet(book, "More");
    worksheet_write_string(more, 0, 0, "int", nullptr);
    worksheet_write_string(more, 1, 0, "n", nullptr);
    worksheet_write_number(more, 2, 0, 7, nullptr);
    workbook_add_worksheet(book, "~Ignored");
  }
  // Closing is what writes the .xlsx and frees the book with its sheets, so `PartsOf` can read the
  // file only after this.
  workbook_close(book);
}

// The parts form of a workbook written above.
std::string PartsOf(const fs::path& file) {
  int err = 0;
  zip_t* za = zip_open(file.c_str(), ZIP_RDONLY, &err);
  std::string out;
  if (!za) return out;
  for (size_t i = 0; i < sodaline_fuzz::kPartNames.size(); ++i) {
    // The separator goes in before the part is looked up, so a missing part leaves an empty slot
    // and later ones keep their index. Without `xl/sharedStrings.xml`, slot 3 is empty and the
    // sheet still lands in slot 4, where `SplitParts` puts it.
    if (i > 0) out += sodaline_fuzz::kPartSeparator;
    zip_stat_t st;
    zip_file_t* f = zip_stat(za, sodaline_fuzz::kPartNames[i], 0, &st) == 0
                        ? zip_fopen(za, sodaline_fuzz::kPartNames[i], 0)
                        : nullptr;
    if (!f) continue;
    std::string content(static_cast<size_t>(st.size), '\0');
    zip_fread(f, content.data(), st.size);
    zip_fclose(f);
    out += content;
  }
  zip_discard(za);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_fuzz_seeds DIR\n";
    return 2;
  }
  const fs::path dir = argv[1];
  fs::create_directories(dir / "xlsx");
  fs::create_directories(dir / "json");
  int n = 0;
  // Gives book0 (shared strings, one sheet), book1 (shared, more sheets), book2 (inline, one) and
  // book3 (inline, more).
  for (bool inlineStrings : {false, true}) {
    for (bool twoSheets : {false, true}) {
      const fs::path book = dir / "xlsx" / ("book" + std::to_string(n++) + ".xlsx");
      WriteBook(book, inlineStrings, twoSheets);
      std::ofstream(fs::path(book).replace_extension(".parts"), std::ios::binary) << PartsOf(book);
    }
  }
  // Adjacent literals join, so the first three lines are one record, filling every field of the
  // JSON fuzzer's `Sample` with edge values such as 4294967295 for a `uint32_t`. The second is an
  // array at the top level; the third has a byte order mark, a surrogate pair and a null number.
  const char* records[] = {
      R"({"id":1,"big":9007199254740993,"mask":4294967295,"f":0.1,"d":-2.5e10,"b":true,"s":"a, {b}",)"
      R"("flags":[true,false],"list":[{"coin":"gem","amount":3,"bytes":[0,255]}],"stock":{"cola":2},)"
      R"("grid":[[1.5,2],[]],"any":{"x":[null,1,"two",{"y":false}]}})",
      R"([{"id":1},{"id":2}])",
      "\xEF\xBB\xBF{\"s\":\"\\u00e9\\ud83d\\ude00\",\"id\":null}",
  };
  for (size_t i = 0; i < std::size(records); ++i)
    std::ofstream(dir / "json" / ("record" + std::to_string(i) + ".json"), std::ios::binary) << records[i];
  std::cout << "seeds written to " << dir.string() << "\n";
  return 0;
}
