/*
 * Reads and writes typed records through two back ends, one that saves to files and one that saves
 * to a key-value store. ReaderConfig gives the shipped record, rebuilding it from a workbook if
 * needed. ReaderData gives the saved record and creates it from the shipped one on the first read.
 * The tests follow a record along that path and check what happens when a step fails: a name
 * outside the data folder, a blocked write, a damaged save or broken defaults. Each test gets its
 * own folders and engine.
 */
#include "framework/res/json_manager.h"

#include "framework/res/json_in_android.h"
#include "framework/res/json_in_ios.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"
#include "tests/framework/res/xlsx_fixture.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

using namespace OrvoFramework;
using platform::LogLevel;
namespace fs = std::filesystem;

namespace {

// Fields serves both directions: the visitor either writes the members out or fills them through
// the references. The strings are the JSON keys, in the order they are written.
struct Item {
  int id = 0;
  std::string name;
  std::vector<int> costs;
  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("name", name);
    v("costs", costs);
  }
  bool operator==(const Item&) const = default;
};

class JsonStoreTest : public ::testing::Test {
 protected:
  // A default record for the tests; the key-value tests inherit it.
  JsonStoreTest() { assets.Write("Resources/Config/Item.json", R"({"id":1,"name":"Cola","costs":[1,2]})"); }
  fs::path Saved(const std::string& record) const { return data.dir() / (record + ".json"); }

  // The order of these members matters: the engine takes the paths of both folders, and the
  // manager is fetched once the engine exists. Destruction runs in reverse, so the engine goes
  // before its folders.
  sltest::TempAssets assets, data;
  sltest::LogCapture log;
  platform::Engine engine{{.assetsDir = assets.dir(), .dataDir = data.dir()}};
  JsonManager& json = *JsonManager::OrvoInstance();
};

TEST_F(JsonStoreTest, TheFacadeUsesTheFileBackEnd) {
  EXPECT_NE(dynamic_cast<JsonInAndroid*>(json.jsonOrvo.get()), nullptr);
  EXPECT_EQ(json.ReaderConfig<Item>("Config/Item"), (Item{1, "Cola", {1, 2}}));
}

TEST_F(JsonStoreTest, TheFirstReadMakesTheSavedFileAndLaterReadsUseItWhateverTheDefaultsBecome) {
  EXPECT_EQ(json.ReaderData<Item>("Config/Item"), (Item{1, "Cola", {1, 2}}));
  EXPECT_EQ(sltest::FileBytes(Saved("Config/Item")),
            "\xEF\xBB\xBF"
            R"({"id":1,"name":"Cola","costs":[1,2]})");

  // A new run (fresh singletons, no resource cache) with other shipped defaults.
  assets.Write("Resources/Config/Item.json", R"({"id":2,"name":"Fanta"})");
  // The instance is fetched again below because the member json was taken under the first engine.
  // A read that went to the new defaults would give Fanta.
  platform::Engine next{{.assetsDir = assets.dir(), .dataDir = data.dir()}};
  EXPECT_EQ(JsonManager::OrvoInstance()->ReaderData<Item>("Config/Item"), (Item{1, "Cola", {1, 2}}));
}

TEST_F(JsonStoreTest, WrittenRecordsAreReadBackAndAShorterOneLeavesNoTraceOfTheLonger) {
  // If the second write did not cut the file, the tail of the long record would follow the short
  // one.
  ASSERT_TRUE(json.WriterJson(Item{7, "A very long name for the first write", {1, 2, 3, 4}}, "Saves/Slot_1"));
  ASSERT_TRUE(json.WriterJson(Item{8, "B", {}}, "Saves/Slot_1"));
  EXPECT_EQ(json.ReaderData<Item>("Saves/Slot_1"), (Item{8, "B", {}}));
  EXPECT_EQ(sltest::FileBytes(Saved("Saves/Slot_1")),
            "\xEF\xBB\xBF"
            R"({"id":8,"name":"B","costs":[]})");
}

TEST_F(JsonStoreTest, AMissingConfigurationIsRegeneratedFromTheWorkbookNamedBeforeTheFirstUnderscore) {
  const sltest::XRow types = {"int", "string"}, names = {"id", "name"};
  // "Config/Drink_Level" is cut at the underscore and leads to Drink.xlsx, while "Config/Shop" has
  // none and is used whole. The JSON file keeps the full record name.
  ASSERT_TRUE(sltest::WriteWorkbook(assets.dir() / "Data" / "Config" / "Drink.xlsx",
                                    {{"S", {types, names, {1, "Cola"}, {2, "Ice"}}}}));
  ASSERT_TRUE(sltest::WriteWorkbook(assets.dir() / "Data" / "Config" / "Shop.xlsx",
                                    {{"S", {types, names, {5, "Bar"}}}}));

  // Two rows give an array and so need a vector; the single row of Shop gives an object that reads
  // as one Item. The workbooks have no costs column, so costs stays empty.
  EXPECT_EQ(json.ReaderConfig<std::vector<Item>>("Config/Drink_Level"),
            (std::vector<Item>{{1, "Cola", {}}, {2, "Ice", {}}}));
  EXPECT_TRUE(fs::exists(assets.dir() / "Resources" / "Config" / "Drink_Level.json"));
  EXPECT_EQ(json.ReaderConfig<Item>("Config/Shop"), (Item{5, "Bar", {}}));
}

TEST_F(JsonStoreTest, NoConfigurationAndNoWorkbookIsAnError) {
  EXPECT_THROW(json.ReaderConfig<Item>("Config/Nothing"), JsonRecordError);
  // These counts are taken before ReaderData runs, so they cover ReaderConfig alone.
  EXPECT_EQ(log.Count(LogLevel::kError, {"Not File: ", "Nothing.xlsx"}), 1u) << log.Dump();
  EXPECT_EQ(log.Count(LogLevel::kError, {"No configuration record 'Config/Nothing'"}), 1u) << log.Dump();
  EXPECT_THROW(json.ReaderData<Item>("Config/Nothing"), JsonRecordError);
  EXPECT_FALSE(fs::exists(Saved("Config/Nothing")));
}

TEST_F(JsonStoreTest, RecordNamesThatLeaveTheDataFolderAreRefused) {
  // The names climb out directly, are absolute, climb out after a harmless start (a/../../b
  // amounts to ../b) or are empty. Reading raises an error, while writing reports false.
  for (const char* name : {"../escape", "/tmp/abs", "a/../../b", ""}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(json.ReaderData<Item>(name), JsonRecordError);
    EXPECT_FALSE(json.WriterJson(Item{}, name));
  }
  EXPECT_FALSE(fs::exists(data.dir().parent_path() / "escape.json"));
  // The name was tried twice, but just one of the two calls logs this message.
  EXPECT_EQ(log.Count(LogLevel::kError, {"Refused record name '../escape'"}), 1u) << log.Dump();
}

TEST_F(JsonStoreTest, AFailedWriteReturnsFalseAndAFolderInPlaceOfTheSavedFileRaises) {
  std::ofstream(data.dir() / "Blocked") << "a file where a folder should be";
  // The failed write reaches the caller as false, not as the exception that WriteOrCreat raises.
  EXPECT_FALSE(json.WriterJson(Item{}, "Blocked/Item"));
  EXPECT_EQ(log.Count(LogLevel::kError, {"The file is <color='red'>fail</color> generated==>"}), 1u)
      << log.Dump();

  // This makes a folder called Dir.json. Failing to read it is raised as a system error and not
  // treated as damaged content.
  fs::create_directories(Saved("Config/Dir"));
  EXPECT_THROW(json.ReaderData<Item>("Config/Dir"), std::system_error);
}

// A saved file that cannot be read as the record is moved aside, as it was, and the record starts
// again from the shipped defaults: one error, and the next read is clean.
TEST_F(JsonStoreTest, AGarbledSavedFileIsMovedAsideAndTheDefaultsAreUsed) {
  const Item defaults{1, "Cola", {1, 2}};
  // The contents are cut-off JSON, plain text behind a byte-order mark, a value of the wrong kind
  // and a list instead of an object. The last two are valid JSON, so parsing alone does not find
  // them.
  for (const char* bad : {"{\"id\":", "\xEF\xBB\xBFgarbage", R"({"id": "one"})", "[1, 2]"}) {
    SCOPED_TRACE(bad);
    // Removes the file moved aside in the round before, which would otherwise break the count of
    // one below; the log is cleared for the same reason.
    fs::remove_all(data.dir() / "Config");
    data.Write("Config/Item.json", bad);
    log.lines.clear();
    EXPECT_EQ(json.ReaderData<Item>("Config/Item"), defaults);
    EXPECT_EQ(log.Count(LogLevel::kError, {Saved("Config/Item").string(), "moved it to", ".corrupt-"}), 1u)
        << log.Dump();
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(data.dir() / "Config"))
      if (entry.path().filename().string().starts_with("Item.json.corrupt-")) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(sltest::FileBytes(aside[0]), bad);
    // The first read must have left a good saved file behind, or this one would log a second
    // error.
    EXPECT_EQ(json.ReaderData<Item>("Config/Item"), defaults);
    EXPECT_EQ(log.Count(LogLevel::kError), 1u) << log.Dump();
  }
}

// ---- key-value back end --------------------------------------------------------------------

class KeyValueJsonTest : public JsonStoreTest {
 protected:
  // Declared before the back end that uses it, so it exists first and is destroyed last.
  platform::KeyValueStore store;  // in memory, current for the test
  JsonInIos ios;
};

TEST_F(KeyValueJsonTest, TheFirstReadStoresTheDefaultsAndWritesAreReadBack) {
  EXPECT_EQ(ios.ReaderData<Item>("Config/Item"), (Item{1, "Cola", {1, 2}}));
  // The stored text has no byte-order mark, unlike the saved files.
  EXPECT_EQ(store.GetString("Config/Item"), R"({"id":1,"name":"Cola","costs":[1,2]})");
  ASSERT_TRUE(ios.WriterJson(Item{3, "Sprite", {9}}, "Config/Item"));
  EXPECT_EQ(ios.ReaderData<Item>("Config/Item"), (Item{3, "Sprite", {9}}));
  EXPECT_FALSE(fs::exists(Saved("Config/Item")));  // nothing goes to files
}

TEST_F(KeyValueJsonTest, ACorruptedSavedRecordIsReplacedByTheDefaults) {
  for (const char* bad : {"{not json", R"({"id":"one"})"}) {
    SCOPED_TRACE(bad);
    store.SetString("Config/Item", bad);
    EXPECT_EQ(ios.ReaderData<Item>("Config/Item"), (Item{1, "Cola", {1, 2}}));
    EXPECT_EQ(store.GetString("Config/Item"), R"({"id":1,"name":"Cola","costs":[1,2]})");
  }
  // The log is not cleared between rounds, so the two bad records add up to two warnings.
  EXPECT_EQ(log.Count(LogLevel::kWarning, {"Saved record 'Config/Item' cannot be read"}), 2u) << log.Dump();
}

// The unreadable save gives a warning and leads to one attempt with the shipped defaults. Those do
// not parse either, so an error is logged and raised instead of trying again, and the bad entry is
// gone from the store.
TEST_F(KeyValueJsonTest, BrokenDefaultsAreRaisedAfterOneRebuild) {
  assets.Write("Resources/Config/Broken.json", "[1,");
  store.SetString("Config/Broken", "garbage");
  EXPECT_THROW(ios.ReaderData<Item>("Config/Broken"), JsonRecordError);
  EXPECT_EQ(log.Count(LogLevel::kWarning, {"Saved record 'Config/Broken'"}), 1u) << log.Dump();
  EXPECT_EQ(log.Count(LogLevel::kError, {"cannot be made from the shipped defaults"}), 1u) << log.Dump();
  EXPECT_FALSE(store.HasKey("Config/Broken"));
}

}  // namespace
