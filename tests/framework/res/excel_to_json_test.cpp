/*
 * Writes small workbooks into a temporary folder, converts them and compares the JSON, the
 * generated C++ definition and the log with what is expected. In each sheet the first row holds
 * the column types, the second the names, and the records start at the third. The fixture ties the
 * steps together: Convert writes and converts the workbook, and Output reads the result from the
 * same folder. ParseToJson is tested on plain strings, without files. The last conversion test
 * goes full circle, reading converted records into the struct that the converter itself generates.
 */
#include "framework/res/excel_to_json.h"

#include "framework/res/io_extend.h"
#include "framework/res/json_record.h"
#include "tests/framework/res/generated/ItemRecord.h"
#include "tests/framework/res/xlsx_fixture.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

using namespace OrvoFramework;
using platform::LogLevel;
using sltest::XRow;
using sltest::XSheet;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

class ExcelToJsonTest : public ::testing::Test {
 protected:
  // Writes the workbook "Items.xlsx" and converts it into out/ (and the definition into defs/).
  bool Convert(const std::vector<XSheet>& sheets, bool script = false) {
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and so does not
    // compile in a function that returns bool.
    EXPECT_TRUE(sltest::WriteWorkbook(workbook(), sheets));
    // The output files take the workbook's base name here, so Items.xlsx gives Items.json and
    // Items.h.
    return ExcelToJson::ExcelToJsonConvertor(workbook().string(), out().string(), defs().string(), true,
                                             script);
  }
  // The converted JSON, or null when no file was written.
  Json Output(const std::string& name = "Items") const {
    const fs::path file = out() / (name + ".json");
    // A null result lets a test state "no file" as an ordinary expected value.
    if (!fs::exists(file)) return nullptr;
    return Json::parse(IOExtend::Read(file));
  }
  fs::path workbook() const { return tmp.dir() / "Items.xlsx"; }
  fs::path out() const { return tmp.dir() / "out"; }
  fs::path defs() const { return tmp.dir() / "defs"; }

  sltest::TempAssets tmp;
  sltest::LogCapture log;
};

TEST_F(ExcelToJsonTest, OneRecordIsWrittenAsAnObjectAndSeveralAsAnArrayInRowOrder) {
  const XRow types = {"int", "string"}, names = {"id", "name"};
  ASSERT_TRUE(Convert({{"S", {types, names, {1, "a"}}}}));
  // Objects of ordered_json compare their keys in sequence, so this also checks that the columns
  // keep their order.
  EXPECT_EQ(Output(), Json::parse(R"({"id":1,"name":"a"})"));

  // The workbook and the output are replaced in place; one more record is what turns the object
  // into an array.
  ASSERT_TRUE(Convert({{"S", {types, names, {1, "a"}, {2, "b"}}}}));
  EXPECT_EQ(Output(), Json::parse(R"([{"id":1,"name":"a"},{"id":2,"name":"b"}])"));
}

TEST_F(ExcelToJsonTest, EachTypeParsesItsCellsAndGivesNullOrAZeroElementForTextThatDoesNotParse) {
  const XRow types = {"int",   "long",   "float",    "double", "bool",    "string",
                      "int[]", "long[]", "double[]", "bool[]", "string[]"};
  const XRow names = {"i", "l", "f", "d", "b", "s", "ia", "la", "da", "ba", "sa"};
  // The large numbers are given as text so that no cell rounds them. 2147483648 is one above the
  // int range: null in the int column, kept in the long column. 1e39 is beyond the float range and
  // gives null, and " -4 " shows that blanks round a number are ignored. In lists an element that
  // does not parse becomes 0 or false, so "1,," gives [1,0,0], while an empty cell gives an empty
  // list.
  ASSERT_TRUE(Convert(
      {{"S",
        {types,
         names,
         {7, "9007199254740993", "0.1", 2.5, "TRUE", "a, {b}", "1,x,3", "5, 6", "1.5,z", "true,nope",
          "red,blue"},
         {"3.5", "2147483648", "", "abc", "yes", {}, {}, "", "", "", ""},
         {"2147483648", " -4 ", "1e39", "-1e-3", " false ", 12, "1,,", "x", "1e2", "FALSE", "a,,b"}}}}));
  EXPECT_EQ(Output(), Json::parse(R"([
    {"i":7,"l":9007199254740993,"f":0.1,"d":2.5,"b":true,"s":"a, {b}","ia":[1,0,3],"la":[5,6],"da":[1.5,0.0],
     "ba":[true,false],"sa":["red","blue"]},
    {"i":null,"l":2147483648,"f":null,"d":null,"b":null,"s":"","ia":[],"la":[],"da":[],"ba":[],"sa":[]},
    {"i":null,"l":-4,"f":null,"d":-0.001,"b":false,"s":"12","ia":[1,0,0],"la":[0],"da":[100.0],"ba":[false],
     "sa":["a","","b"]}])"));
  // The float is written as its own shortest form, not as the double nearest to it.
  EXPECT_NE(sltest::FileBytes(out() / "Items.json").find("\"f\":0.1,"), std::string::npos);
}

TEST_F(ExcelToJsonTest, ATypeOutsideTheTableLogsTheErrorForEachCellAndGivesNull) {
  // An unsupported cell type does not stop the conversion: the call still succeeds and the other
  // column keeps its values.
  ASSERT_TRUE(Convert({{"S", {{"int", "float[]"}, {"id", "w"}, {1, "1.5,2"}, {2, "3"}}}}));
  EXPECT_EQ(Output(), Json::parse(R"([{"id":1,"w":null},{"id":2,"w":null}])"));
  // Two records with one such cell each make two errors.
  EXPECT_EQ(log.Count(LogLevel::kError, {"There is a data type error in the table==>float[]"}), 2u)
      << log.Dump();
}

TEST_F(ExcelToJsonTest, AnEmptyRowEndsTheRecordsAndLaterRowsAreNotRead) {
  // Counted from 1, the records stand in rows 3 and 4, row 5 is empty and row 6 holds the record
  // that must not appear. Row 4 has an empty second cell but still counts as a record, because its
  // id is filled.
  ASSERT_TRUE(Convert({{"S", {{"int", "string[]"}, {"id", "tags"}, {1, "a"}, {2, {}}, {}, {4, "d"}}}}));
  EXPECT_EQ(Output(), Json::parse(R"([{"id":1,"tags":["a"]},{"id":2,"tags":[]}])"));
  EXPECT_EQ(log.Count(LogLevel::kInfo, {"第5行没有数据，结束"}), 1u) << log.Dump();
}

TEST_F(ExcelToJsonTest, ColumnsEndAtTheFirstEmptyNameAndTildeColumnsAndRepeatedNamesAreLeftOut) {
  ASSERT_TRUE(Convert({{"S",
                        {{"int", "string", "int", "int", "int"},
                         {"id", "~note", "id", "", "after"},
                         {1, "hidden", 5, 6, 7}}}},
                      true));
  // The first id column wins: the value is 1, not the 5 of the repeated column.
  EXPECT_EQ(Output(), Json::parse(R"({"id":1})"));
  const std::string definition = sltest::FileBytes(defs() / "Items.h");
  EXPECT_EQ(definition.find("note"), std::string::npos) << definition;
  EXPECT_EQ(definition.find("after"), std::string::npos) << definition;
  // list_Entry is static and still describes the last conversion. It holds id, ~note and the
  // second id; the empty fourth name ends the scan, so "after" gets no entry. An ignored column
  // keeps its entry, and column numbers count from 1, so the third entry has column 3.
  ASSERT_EQ(ExcelToJson::list_Entry.size(), 3u);
  EXPECT_TRUE(ExcelToJson::list_Entry[1].isIgnored);
  EXPECT_EQ(ExcelToJson::list_Entry[2].column, 3);
}

// The sheets of a workbook share one output file, so each converted sheet replaces the result of
// the one before. Stopping early shows in what remains: in the tilde case C is not reached and id
// 1 stays, and in the last case A has no records, so B is not converted and there is no file.
TEST_F(ExcelToJsonTest, WhichSheetsAreConverted) {
  const XRow types = {"int"}, names = {"id"};
  struct Case {
    const char* name;
    std::vector<XSheet> sheets;
    Json expected;  // what remains in Items.json
    std::string logged;
  } cases[] = {
      {"the last converted sheet remains",
       {{"A", {types, names, {1}}}, {"B", {types, names, {2}}}},
       Json::parse(R"({"id":2})"),
       ""},
      {"a tilde sheet ends the conversion",
       {{"A", {types, names, {1}}}, {"~B", {types, names, {2}}}, {"C", {types, names, {3}}}},
       Json::parse(R"({"id":1})"),
       "[<color='green'>~B</color>] The sheet was ignored because of ~"},
      {"a sheet without records ends the conversion",
       {{"A", {types, names}}, {"B", {types, names, {2}}}},
       nullptr,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the JSON left by the case before would still be there for the case that expects
    // no file.
    fs::remove_all(out());
    ASSERT_TRUE(Convert(c.sheets));
    EXPECT_EQ(Output(), c.expected);
    if (!c.logged.empty()) {
      EXPECT_EQ(log.Count(LogLevel::kInfo, {c.logged}), 1u) << log.Dump();
    }
  }
}

TEST_F(ExcelToJsonTest, MissingOrBrokenWorkbooksAreLoggedAndWriteNothing) {
  EXPECT_FALSE(
      ExcelToJson::ExcelToJsonConvertor((tmp.dir() / "None.xlsx").string(), out().string(), "", true, false));
  EXPECT_EQ(log.Count(LogLevel::kError, {"Not File: ", (tmp.dir() / "None.xlsx").string()}), 1u)
      << log.Dump();

  // The text starts with the signature of a zip entry but no archive follows, so a check of the
  // first bytes alone would accept it.
  std::ofstream(workbook(), std::ios::binary) << "PK\x03\x04 but not a zip";
  EXPECT_FALSE(ExcelToJson::ExcelToJsonConvertor(workbook().string(), out().string(), "", true, false));
  EXPECT_EQ(log.Count(LogLevel::kError, {"Workbook '", "Items.xlsx", "not a readable zip archive"}), 1u)
      << log.Dump();
  // Neither failure may create the output folder, so the workbook has to be read before anything
  // is written.
  EXPECT_FALSE(fs::exists(out()));
}

TEST_F(ExcelToJsonTest, AFailedWriteIsLoggedAndRaised) {
  // No folder can be made where a regular file has the name. The workbook itself is valid, so the
  // failure comes from writing; it is raised, while an unreadable workbook gives false.
  std::ofstream(tmp.dir() / "blocker") << "a file where the output folder should be";
  ASSERT_TRUE(sltest::WriteWorkbook(workbook(), {{"S", {{"int"}, {"id"}, {1}}}}));
  EXPECT_THROW(ExcelToJson::ExcelToJsonConvertor(workbook().string(), (tmp.dir() / "blocker").string(), "",
                                                 true, false),
               std::system_error);
  EXPECT_EQ(log.Count(LogLevel::kError, {"The file is <color='red'>fail</color> generated==>", "blocker"}),
            1u)
      << log.Dump();
}

// Each open bracket indents by two spaces. The escaped quote in "q\"{," does not end the string,
// so the brace and comma after it stay as they are. In "]]{" the level stays at 0 instead of going
// negative, and the line break after the last brace is trimmed.
TEST(ParseToJsonTest, ReindentsByLevelAndLeavesStringContentsAlone) {
  struct Case {
    const char* name;
    std::string in, out;
  } cases[] = {
      {"array of one object", R"([{"a":1,"b":2}])", "[\n  {\n    \"a\":1,\n    \"b\":2\n  }\n]"},
      {"strings with separators and quotes", R"({"s":"x, {y} [z]","t":"q\"{,"})",
       "{\n  \"s\":\"x, {y} [z]\",\n  \"t\":\"q\\\"{,\"\n}"},
      {"nested list", R"({"l":[1,[2]]})", "{\n  \"l\":[\n    1,\n    [\n      2\n    ]\n  ]\n}"},
      {"empty brackets stay together", R"({"a":[],"b":{}})", "{\n  \"a\":[],\n  \"b\":{}\n}"},
      {"ends trimmed", "  7  ", "7"},
      {"unbalanced text does not underflow", "]]{", "]\n]{"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExcelToJson::ParseToJson(c.in), c.out);
  }
}

// The definition of tests/framework/res/generated/ItemRecord.h, which this test compiles and
// uses to read the converted file back.
TEST_F(ExcelToJsonTest, TheRecordDefinitionCompilesAndReadsTheConvertedFileBack) {
  // The columns cover the naming rules of the definition: "max hp" becomes the member max_hp and
  // "class" becomes class_, while the JSON keys keep the original text. ~note and the second id
  // get no member. float[] and Vector3 cells convert to null, yet both columns are declared,
  // Vector3 as plain JSON.
  const XRow types = {"int",    "string", "string", "int[]",   "float",   "long", "string[]",
                      "bool[]", "double", "bool",   "float[]", "Vector3", "int"};
  const XRow names = {"id",    "name",  "~note", "costs", "weight", "max hp", "tags",
                      "flags", "ratio", "class", "bad",   "pos",    "id"};
  ASSERT_TRUE(sltest::WriteWorkbook(
      workbook(),
      {{"S",
        {types,
         names,
         {1, "Cola", "n", "1,2", 0.25, "12345678901", "a,b", "true,false", 0.5, "true", "1.5", "x", 9},
         {2, "Ice", "n", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}}}}));
  // The last argument replaces the workbook's name for the JSON file, the definition file and the
  // struct.
  ASSERT_TRUE(ExcelToJson::ExcelToJsonConvertor(workbook().string(), out().string(), defs().string(), true,
                                                true, "ItemRecord"));

  // Not __FILE__: a compiler cache with a base directory makes it relative to the build folder.
  const fs::path committed = fs::path(SODALINE_TESTS_DIR) / "framework/res/generated/ItemRecord.h";
  // The committed header has no byte-order mark, so it is added for the comparison. Any change to
  // the generator's output, even in white space, needs the committed header to be updated with it.
  EXPECT_EQ(sltest::FileBytes(defs() / "ItemRecord.h"), "\xEF\xBB\xBF" + sltest::FileBytes(committed));

  auto items =
      FromJsonText<std::vector<ItemRecord>>(IOExtend::Read(out() / "ItemRecord.json"), "ItemRecord.json");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].id, 1);
  EXPECT_EQ(items[0].name, "Cola");
  EXPECT_EQ(items[0].costs, (std::vector<int>{1, 2}));
  EXPECT_FLOAT_EQ(items[0].weight, 0.25f);
  // The value does not fit in 32 bits, so it checks that long is declared as a 64-bit member.
  EXPECT_EQ(items[0].max_hp, 12345678901);
  EXPECT_EQ(items[0].tags, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(items[0].flags, (std::vector<bool>{true, false}));
  EXPECT_TRUE(items[0].class_);
  EXPECT_TRUE(items[0].bad.empty());
  EXPECT_TRUE(items[0].pos.is_null());
  EXPECT_EQ(items[1].name, "Ice");
  EXPECT_EQ(items[1].weight, 0.0f);  // null in the file: the default stays
}

}  // namespace
