// Fuzzes the JSON record reader with a record that has every kind of field. Besides "no crash":
// a value that was read writes a text that reads back to the same text, also after
// re-indentation.

#include "framework/res/excel_to_json.h"
#include "framework/res/json_record.h"
#include "platform/log/log.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using namespace OrvoFramework;

namespace {

struct Inner {
  std::string coin;
  int amount = 0;
  std::vector<uint8_t> bytes;
  template <class V>
  void Fields(V& v) {
    v("coin", coin);
    v("amount", amount);
    v("bytes", bytes);
  }
};

struct Sample {
  int id = 0;
  int64_t big = 0;
  uint32_t mask = 0;
  float f = 0;
  double d = 0;
  bool b = false;
  std::string s;
  std::vector<bool> flags;
  std::vector<Inner> list;
  std::map<std::string, int> stock;
  std::vector<std::vector<double>> grid;
  nlohmann::ordered_json any;
  template <class V>
  void Fields(V& v) {
    v("id", id);
    v("big", big);
    v("mask", mask);
    v("f", f);
    v("d", d);
    v("b", b);
    v("s", s);
    v("flags", flags);
    v("list", list);
    v("stock", stock);
    v("grid", grid);
    v("any", any);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Sample value;
  try {
    value = FromJsonText<Sample>(text, "fuzz");
  } catch (const JsonRecordError&) {
    return 0;  // refused with a message: fine
  }
  const std::string written = ToJsonText(value);
  if (ToJsonText(FromJsonText<Sample>(written, "written")) != written) __builtin_trap();
  if (ToJsonText(FromJsonText<Sample>(ExcelToJson::ParseToJson(written), "indented")) != written)
    __builtin_trap();
  return 0;
}
