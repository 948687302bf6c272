/*
 * Converts structs to JSON text and back through their Fields method and checks the exact text,
 * the defaults and the error messages. Shop contains a list of Cost, so nested records, lists and
 * maps go through the same calls as plain members. Values that are absent or null keep the
 * member's default; values of the wrong kind or range raise an error with the path to the key.
 */
#include "framework/res/json_record.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace OrvoFramework;

namespace {

// The default "gold" is not an empty string, so a test can tell a kept default from a cleared
// member.
struct Cost {
  std::string coin = "gold";
  int amount = 0;
  template <class V>
  void Fields(V& v) {
    v("coin", coin);
    v("amount", amount);
  }
  bool operator==(const Cost&) const = default;
};

// Has members of many kinds, and id and title start with unusual values for the same reason.
struct Shop {
  int id = -1;
  int64_t big = 0;
  float weight = 0;
  double ratio = 0;
  bool open = false;
  std::string title = "untitled";
  std::vector<bool> flags;
  std::vector<Cost> costs;
  std::map<std::string, int> stock;
  nlohmann::ordered_json extra;
  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("big", big);
    v("weight", weight);
    v("ratio", ratio);
    v("open", open);
    v("title", title);
    v("flags", flags);
    v("costs", costs);
    v("stock", stock);
    v("extra", extra);
  }
  bool operator==(const Shop&) const = default;
};

TEST(JsonRecordTest, WritesFieldsInDeclarationOrderAndReadsThemBack) {
  Shop shop;
  shop.id = 7;
  // One above 2 to the power 53, so a detour through double would change it to 9007199254740992.
  shop.big = 9007199254740993;
  shop.weight = 0.1f;
  shop.ratio = 0.25;
  shop.open = true;
  shop.title = "Soda \"Bar\"";
  shop.flags = {true, false};
  // The second Cost is left at its defaults and is still written out in full.
  shop.costs = {{"gem", 3}, {}};
  shop.stock = {{"cola", 2}};
  shop.extra = {{"any", {1, "two"}}};

  const std::string text = ToJsonText(shop);
  EXPECT_EQ(text,
            R"({"id":7,"big":9007199254740993,"weight":0.1,"ratio":0.25,"open":true,"title":"Soda \"Bar\"",)"
            R"("flags":[true,false],"costs":[{"coin":"gem","amount":3},{"coin":"gold","amount":0}],)"
            R"("stock":{"cola":2},"extra":{"any":[1,"two"]}})");
  EXPECT_EQ(FromJsonText<Shop>(text, "shop"), shop);
  // Lists of records at the top level, and a byte-order mark in front.
  EXPECT_EQ(FromJsonText<std::vector<Shop>>("\xEF\xBB\xBF[" + text + "]", "list"), std::vector<Shop>{shop});
}

TEST(JsonRecordTest, MissingNullAndUnknownKeysLeaveTheDefaults) {
  const Shop shop =
      FromJsonText<Shop>(R"({"id":null,"title":"T","costs":[{"amount":5},null],"nobody":[1,2]})", "s");
  EXPECT_EQ(shop.id, -1);
  EXPECT_EQ(shop.title, "T");
  // The null entry is not dropped from the list but becomes a default Cost, so later entries keep
  // their positions.
  ASSERT_EQ(shop.costs.size(), 2u);
  EXPECT_EQ(shop.costs[0], (Cost{"gold", 5}));
  EXPECT_EQ(shop.costs[1], Cost{});
  EXPECT_EQ(FromJsonText<Shop>("null", "s"), Shop{});
}

TEST(JsonRecordTest, BadValuesRaiseAnErrorNamingTheSourceAndTheKeyPath) {
  // 300 levels exceed the limit of 256. The text goes into "extra", which takes any JSON, so the
  // depth is the only thing wrong with it.
  std::string deep(300, '[');
  deep += std::string(300, ']');
  // In the messages $ is the top of the document and list positions count from 0, so costs[1] is
  // the second entry. 3000000000 is above the int maximum of 2147483647, and -2147483649 is one
  // below the minimum. 1e300 is a valid double but too large for a float. The expected texts are
  // matched as parts of the message.
  struct Case {
    const char* name;
    std::string text;
    std::string message;
  } cases[] = {
      {"wrong kind in a list", R"({"costs":[{},{"amount":"3"}]})",
       "shop.json: $.costs[1].amount: expected a whole number, found string"},
      {"whole number out of range", R"({"id":3000000000})",
       "$.id: 3000000000 is not a whole number that fits"},
      {"fraction into a whole number", R"({"id":1.5})", "$.id: 1.5 is not a whole number"},
      {"whole number below the range", R"({"costs":[{"amount":-2147483649}]})", "$.costs[0].amount"},
      {"float out of range", R"({"weight":1e300})", "$.weight: 1e+300 is out of range"},
      {"object expected", R"([1])", "$: expected an object, found array"},
      {"map of wrong values", R"({"stock":{"cola":"x"}})", "$.stock.cola: expected a whole number"},
      {"not JSON", R"({"id":)", "shop.json: not valid JSON"},
      {"nested too deep", R"({"extra":)" + deep + "}", "nested deeper than 256 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      FromJsonText<Shop>(c.text, "shop.json");
      // Reached when the bad text was accepted, which must fail the test.
      ADD_FAILURE() << "no error";
    } catch (const JsonRecordError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// JSON has no form for infinity or NaN. Such a value is lost on the way: reading the null back
// leaves the member at its default of 0.
TEST(JsonRecordTest, NumbersThatJsonCannotHoldAreWrittenAsNull) {
  Shop shop;
  shop.weight = std::numeric_limits<float>::infinity();
  shop.ratio = std::numeric_limits<double>::quiet_NaN();
  const nlohmann::json j = nlohmann::json::parse(ToJsonText(shop));
  EXPECT_TRUE(j["weight"].is_null());
  EXPECT_TRUE(j["ratio"].is_null());
}

}  // namespace
