/*
 * Tests reading .xlsx workbooks, from opening the package to the text of single cells. Well-formed
 * books are written by libxlsxwriter, while unusual or damaged ones are zipped in memory from
 * hand-written XML parts. A test opens the workbook first and then loads a sheet from it, and a
 * failure at either step must give a null result and a message in the shared error string. Cell
 * positions count from 1, as they do in a spreadsheet.
 */
#include "framework/res/xlsx_workbook.h"

#include "tests/framework/res/xlsx_fixture.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OrvoFramework;
using sltest::XSheet;

namespace {

// Zips the parts in memory and opens the bytes, so a test needs no file on disk. The name passed
// along stands in for a file name.
std::unique_ptr<XlsxWorkbook> OpenParts(const std::vector<std::pair<std::string, std::string>>& parts,
                                        std::string& error, const XlsxLimits& limits = {}) {
  return XlsxWorkbook::OpenBytes(sltest::MakeZip(parts), "test.xlsx", error, limits);
}

TEST(XlsxWorkbookTest, ReadsSheetsAndCellTextsOfAWrittenWorkbookWithSharedAndInlineStrings) {
  // Both ways of storing strings must give identical texts, so everything below runs once for
  // each.
  for (bool inlineStrings : {false, true}) {
    SCOPED_TRACE(inlineStrings ? "inline strings" : "shared strings");
    sltest::TempAssets tmp;
    const auto dir = tmp.dir();
    // The rows are ragged on purpose: the {} cell is not written at all, and the fourth row stops
    // after two cells.
    const std::vector<XSheet> sheets = {
        {"Items",
         {{"id", "name", "", "ok"}, {3, "Cola, \"cold\"", {}, true}, {1.5, "冰", -2, false}, {1000000, 0.1}}},
        {"~Notes", {{"x"}}},
    };
    ASSERT_TRUE(sltest::WriteWorkbook(dir / "book.xlsx", sheets, inlineStrings));

    std::string error;
    auto book = XlsxWorkbook::Open(dir / "book.xlsx", error);
    ASSERT_TRUE(book) << error;
    ASSERT_EQ(book->sheetCount(), 2u);
    EXPECT_EQ(book->SheetName(0), "Items");
    EXPECT_EQ(book->SheetName(1), "~Notes");

    auto sheet = book->LoadSheet(0, error);
    ASSERT_TRUE(sheet) << error;
    EXPECT_EQ(sheet->lastRow(), 4);
    // The widest row decides this, although the last row has only two cells.
    EXPECT_EQ(sheet->lastColumn(), 4);
    const std::vector<std::vector<std::string>> expected = {{"id", "name", "", "ok"},
                                                            {"3", "Cola, \"cold\"", "", "TRUE"},
                                                            {"1.5", "冰", "-2", "FALSE"},
                                                            {"1000000", "0.1", "", ""}};
    // Sheet positions start at 1 and the expected table at 0, hence the subtraction. Row 4,
    // columns 3 and 4, were never written and must read as empty.
    for (int r = 1; r <= 4; ++r)
      for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(sheet->Text(r, c), expected[r - 1][c - 1]) << "row " << r << " col " << c;
    // A row past the end and the position 0, 0, which no cell can have, give empty text instead of
    // failing.
    EXPECT_EQ(sheet->Text(5, 1), "");
    EXPECT_EQ(sheet->Text(0, 0), "");
  }
}

TEST(XlsxWorkbookTest, TheWorkbookPartIsWhereThePackageSaysAndItsPartsAreFoundFromThere) {
  // The minimal workbook moved under "book/" with another name; only the package says where.
  std::vector<std::pair<std::string, std::string>> parts;
  // The pair is taken by value, so the name and content can be edited here before being stored in
  // the new list.
  for (auto [name, content] :
       sltest::MinimalParts("<row><c t=\"s\"><v>0</v></c></row>", "<si><t>moved</t></si>")) {
    if (name == "_rels/.rels") {
      // The root relationship is the one pointer to the workbook part; 15 is the length of
      // "xl/workbook.xml".
      content.replace(content.find("xl/workbook.xml"), 15, "book/main.xml");
    } else {
      // Swaps the leading "xl/" for "book/", so "xl/worksheets/sheet1.xml" becomes
      // "book/worksheets/sheet1.xml". The workbook's own targets, such as "worksheets/sheet1.xml",
      // are relative and stay as they are, so they resolve only if the reader starts from the
      // workbook's new folder.
      name.replace(0, 3, "book/");
      if (name == "book/workbook.xml") name = "book/main.xml";
      // A part's relationships live in a file named after that part, so this one has to follow the
      // rename.
      if (name == "book/_rels/workbook.xml.rels") name = "book/_rels/main.xml.rels";
    }
    parts.emplace_back(name, content);
  }
  std::string error;
  auto book = OpenParts(parts, error);
  ASSERT_TRUE(book) << error;
  ASSERT_EQ(book->sheetCount(), 1u);
  auto sheet = book->LoadSheet(0, error);
  ASSERT_TRUE(sheet) << error;
  EXPECT_EQ(sheet->Text(1, 1), "moved");
}

TEST(XlsxWorkbookTest, CellTextForms) {
  // Numbers: the 20-digit integer is beyond what a double holds exactly, so its digits must be
  // kept as written; 1E+6 is spelled out as 1000000, but 1E+21 stays in exponent form;
  // 0.10000000000000001 is the same double as 0.1 and takes the shorter spelling. Escapes: _x000D_
  // becomes a carriage return and _x005F_ an underscore, and decoding happens once, so
  // _x005F_x0041_ ends as the text _x0041_ and not as the letter A.
  struct Case {
    const char* name;
    std::string cell;    // a <c> element at A1
    std::string shared;  // <si> items
    std::string text;    // expected text of A1
  } cases[] = {
      {"integer keeps every digit", "<c r=\"A1\"><v>12345678901234567890</v></c>", "",
       "12345678901234567890"},
      {"exponent form of a whole number", "<c r=\"A1\"><v>1E+6</v></c>", "", "1000000"},
      {"large number stays short", "<c r=\"A1\"><v>1E+21</v></c>", "", "1e+21"},
      {"shortest decimal", "<c r=\"A1\"><v>0.10000000000000001</v></c>", "", "0.1"},
      {"rich text runs, phonetic left out", "<c r=\"A1\" t=\"s\"><v>0</v></c>",
       "<si><r><t>Co</t></r><r><rPr/><t>la</t></r><rPh><t>x</t></rPh></si>", "Cola"},
      {"escaped control character and underscore", "<c r=\"A1\" t=\"s\"><v>0</v></c>",
       "<si><t>a_x000D_b_x005F_x0041_</t></si>", "a\rb_x0041_"},
      {"spaces kept", "<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">  </t></is></c>", "", "  "},
      {"formula string result", "<c r=\"A1\" t=\"str\"><f>A2</f><v>hi</v></c>", "", "hi"},
      {"error value", "<c r=\"A1\" t=\"e\"><v>#DIV/0!</v></c>", "", "#DIV/0!"},
      {"entity references are not expanded",
       "<c r=\"A1\" t=\"inlineStr\"><is><t>&amp;&#65;&lol;</t></is></c>", "", "&A&lol;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // With no shared items the fixture leaves out the string table, though the workbook's
    // relationships still name it. The book has to open regardless.
    auto book = OpenParts(sltest::MinimalParts("<row r=\"1\">" + c.cell + "</row>", c.shared), error);
    ASSERT_TRUE(book) << error;
    auto sheet = book->LoadSheet(0, error);
    ASSERT_TRUE(sheet) << error;
    EXPECT_EQ(sheet->Text(1, 1), c.text);
  }
}

TEST(XlsxWorkbookTest, PositionsWithoutReferencesFollowOnAndARepeatedPositionKeepsItsFirstValue) {
  std::string error;
  // In the first row the cells without a reference take A1 and B1, then E1 jumps to column 5 and
  // the next cell follows on at column 6. The second row has no number and becomes row 2, where B2
  // appears twice and the 7 wins over the 8.
  auto book = OpenParts(
      sltest::MinimalParts("<row><c><v>1</v></c><c><v>2</v></c><c r=\"E1\"><v>5</v></c><c><v>6</v></c></row>"
                           "<row><c r=\"B2\"><v>7</v></c><c r=\"B2\"><v>8</v></c></row>"),
      error);
  ASSERT_TRUE(book) << error;
  auto sheet = book->LoadSheet(0, error);
  ASSERT_TRUE(sheet) << error;
  EXPECT_EQ(sheet->Text(1, 1), "1");
  EXPECT_EQ(sheet->Text(1, 2), "2");
  EXPECT_EQ(sheet->Text(1, 5), "5");
  EXPECT_EQ(sheet->Text(1, 6), "6");
  EXPECT_EQ(sheet->Text(2, 2), "7");
  EXPECT_EQ(sheet->lastRow(), 2);
  EXPECT_EQ(sheet->lastColumn(), 6);
}

TEST(XlsxWorkbookTest, HostileOrBrokenWorkbooksGiveAnErrorNamingWorkbookAndPart) {
  // Nested entities: a is 10 characters, b is ten of those, and c would grow to 1000 if expanded.
  // The last one, xxe, points at a local file.
  const std::string laughs =
      "<!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>";
  // Takes the parts by value and returns the altered copy, so each case starts from a fresh
  // minimal workbook. A name that matches no part changes nothing.
  auto withPart = [](std::vector<std::pair<std::string, std::string>> parts, const std::string& name,
                     const std::string& content) {
    for (auto& [n, c] : parts)
      if (n == name) c = content;
    return parts;
  };
  XlsxLimits small;
  // The minimal workbook with shared strings has five parts, so a limit of three must stop it.
  small.maxEntries = 3;
  XlsxLimits fewCells;
  // The case that uses this has three cells, one more than allowed.
  fewCells.maxCells = 2;

  // An empty message marks the one case that must open. Cutting the archive to 200 bytes loses the
  // directory that a zip keeps at its end. The oversized part is 17 << 20 = 17825792 spaces. XFE
  // is the column right after XFD, and row 1048577 is one past 1048576, the last row of a sheet.
  struct Case {
    const char* name;
    std::string bytes;
    XlsxLimits limits;
    bool failsOnSheet;    // the workbook opens, its sheet does not
    std::string message;  // part of the expected error
  } cases[] = {
      {"not a zip", "this is not a workbook", {}, false, "not a readable zip archive"},
      {"truncated archive",
       sltest::MakeZip(sltest::MinimalParts("")).substr(0, 200),
       {},
       false,
       "not a readable zip archive"},
      {"entry climbing out",
       sltest::MakeZip({{"../evil.xml", "x"}, {"xl/workbook.xml", "<workbook/>"}}),
       {},
       false,
       "unsafe name '../evil.xml'"},
      {"absolute entry", sltest::MakeZip({{"/etc/evil.xml", "x"}}), {}, false, "unsafe name"},
      {"too many entries", sltest::MakeZip(sltest::MinimalParts("", "<si><t>x</t></si>")), small, false,
       "more than the limit of 3"},
      {"no workbook part",
       sltest::MakeZip({{"readme.txt", "hello"}}),
       {},
       false,
       "part 'xl/workbook.xml': missing"},
      {"sheet target outside",
       sltest::MakeZip(withPart(sltest::MinimalParts(""), "xl/_rels/workbook.xml.rels",
                                "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
                                "Target=\"../../secret.xml\"/></Relationships>")),
       {},
       false,
       "lies outside the archive"},
      {"workbook target outside",
       sltest::MakeZip(withPart(sltest::MinimalParts(""), "_rels/.rels",
                                "<Relationships><Relationship Id=\"rId1\" Type=\"x/officeDocument\" "
                                "Target=\"../book.xml\"/></Relationships>")),
       {},
       false,
       "part '_rels/.rels': the workbook target '../book.xml' lies outside the archive"},
      {"sheet behind an external relationship",
       sltest::MakeZip(
           withPart(sltest::MinimalParts(""), "xl/_rels/workbook.xml.rels",
                    "<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" "
                    "Target=\"http://example.com/s.xml\" TargetMode=\"External\"/></Relationships>")),
       {},
       false,
       "sheet 'Data' has no part"},
      {"unpacks past the part limit",
       sltest::MakeZip(sltest::MinimalParts(std::string(17u << 20, ' '))),
       {},
       true,
       "part 'xl/worksheets/sheet1.xml': its uncompressed size of"},
      {"workbook not well-formed",
       sltest::MakeZip(withPart(sltest::MinimalParts(""), "xl/workbook.xml", "<workbook><sheets>")),
       {},
       false,
       "part 'xl/workbook.xml': not well-formed XML"},
      {"sheet not well-formed",
       sltest::MakeZip(sltest::MinimalParts("<row><c>")),
       {},
       true,
       "part 'xl/worksheets/sheet1.xml': not well-formed XML"},
      {"missing shared string",
       sltest::MakeZip(sltest::MinimalParts("<row><c t=\"s\"><v>4</v></c></row>", "<si><t>x</t></si>")),
       {},
       true,
       "names shared string '4'"},
      {"column past XFD",
       sltest::MakeZip(sltest::MinimalParts("<row><c r=\"XFE1\"><v>1</v></c></row>")),
       {},
       true,
       "outside the sheet's limits"},
      {"row past the last",
       sltest::MakeZip(sltest::MinimalParts("<row r=\"1048577\"><c><v>1</v></c></row>")),
       {},
       true,
       "row 1048577 is outside"},
      {"bad reference",
       sltest::MakeZip(sltest::MinimalParts("<row><c r=\"A-1\"><v>1</v></c></row>")),
       {},
       true,
       "cell reference 'A-1' is not valid"},
      {"too many cells",
       sltest::MakeZip(sltest::MinimalParts("<row><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c></row>")),
       fewCells, true, "more than 2 cells"},
      {"entity declarations in the shared strings",
       sltest::MakeZip(withPart(sltest::MinimalParts("<row><c t=\"s\"><v>0</v></c></row>", "<si/>"),
                                "xl/sharedStrings.xml", laughs + "<sst><si><t>&c;&xxe;</t></si></sst>")),
       {},
       false,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    auto book = XlsxWorkbook::OpenBytes(c.bytes, "hostile.xlsx", error, c.limits);
    if (c.message.empty()) {
      // Declared entities stay unexpanded references: the text does not grow.
      ASSERT_TRUE(book) << error;
      auto sheet = book->LoadSheet(0, error);
      ASSERT_TRUE(sheet) << error;
      // The unexpanded references "&c;&xxe;" are 8 characters long, whereas expanding c alone
      // would give 1000.
      EXPECT_LT(sheet->Text(1, 1).size(), 20u);
      // This marker is typical of the file that xxe names, so finding it would mean the file had
      // been read.
      EXPECT_EQ(sheet->Text(1, 1).find("root:"), std::string_view::npos);
      continue;
    }
    // Sheet parts are read by LoadSheet and not on opening, so damage in one shows up only after
    // the book has opened.
    if (c.failsOnSheet) {
      ASSERT_TRUE(book) << error;
      EXPECT_FALSE(book->LoadSheet(0, error));
    } else {
      EXPECT_FALSE(book);
    }
    // Both stages report through the same string, which must name the workbook as well as the
    // specific cause.
    EXPECT_NE(error.find("Workbook 'hostile.xlsx'"), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(XlsxWorkbookTest, AMissingOrOversizedFileIsAnError) {
  sltest::TempAssets tmp;
  const auto dir = tmp.dir();
  std::string error;
  EXPECT_FALSE(XlsxWorkbook::Open(dir / "none.xlsx", error));
  EXPECT_NE(error.find("none.xlsx"), std::string::npos) << error;

  ASSERT_TRUE(sltest::WriteWorkbook(dir / "book.xlsx", {{"S", {{"a"}}}}));
  XlsxLimits tiny;
  // Applies to the packed file itself; even this one-cell workbook is larger than 100 bytes.
  tiny.maxArchiveBytes = 100;
  EXPECT_FALSE(XlsxWorkbook::Open(dir / "book.xlsx", error, tiny));
  EXPECT_NE(error.find("more than the limit of 100"), std::string::npos) << error;
}

}  // namespace
