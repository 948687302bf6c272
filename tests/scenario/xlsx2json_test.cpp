// The built `sodaline-xlsx2json` tool, run as a child process.

#include "tests/framework/res/xlsx_fixture.h"
#include "tests/support/asset_fixture.h"
#include "tools/drive/process.h"

#include <gtest/gtest.h>

#include <filesystem>

using sldrive::RunProcess;
namespace fs = std::filesystem;

namespace {

// One workbook serves every run here, and the exit status separates the outcomes: 0 for a
// conversion, 1 for an input that is missing, 2 for unusable arguments.
TEST(Xlsx2JsonToolTest, ConvertsAWorkbookAndReportsFailuresInItsExitStatus) {
  sltest::TempAssets tmp;
  const fs::path book = tmp.dir() / "Drinks.xlsx";
  // Rows are column types, column names, then data; the later runs need this file, hence the
  // assert.
  ASSERT_TRUE(sltest::WriteWorkbook(book, {{"S", {{"int", "string"}, {"id", "name"}, {1, "Cola"}}}}));

  // The test creates neither out nor defs beforehand.
  auto converted = RunProcess({SODALINE_XLSX2JSON, book.string(), (tmp.dir() / "out").string(), "--script",
                               (tmp.dir() / "defs").string()});
  EXPECT_EQ(converted.exitCode, 0) << converted.err;
  EXPECT_TRUE(fs::exists(tmp.dir() / "out" / "Drinks.json"));
  EXPECT_TRUE(fs::exists(tmp.dir() / "defs" / "Drinks.h"));

  // Drinks.json is already in out, so only a file called Menu.json shows that --name took effect.
  auto renamed =
      RunProcess({SODALINE_XLSX2JSON, book.string(), (tmp.dir() / "out").string(), "--name", "Menu"});
  EXPECT_EQ(renamed.exitCode, 0) << renamed.err;
  EXPECT_TRUE(fs::exists(tmp.dir() / "out" / "Menu.json"));

  auto missing =
      RunProcess({SODALINE_XLSX2JSON, (tmp.dir() / "None.xlsx").string(), (tmp.dir() / "out").string()});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("Not File: "), std::string::npos) << missing.err;

  for (const std::vector<std::string>& usage :
       {std::vector<std::string>{SODALINE_XLSX2JSON},
        std::vector<std::string>{SODALINE_XLSX2JSON, book.string(), tmp.dir().string(), "--name", "../up"}}) {
    EXPECT_EQ(RunProcess(usage).exitCode, 2);
  }
  // With tmp.dir() as output, "../up" would resolve to this path, outside the folder TempAssets
  // removes.
  EXPECT_FALSE(fs::exists(tmp.dir().parent_path() / "up.json"));
}

}  // namespace
