#include "framework/res/json_record.h"

namespace OrvoFramework::json_record {

Json ParseText(std::string_view text, std::string_view source) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Deep nesting is refused while parsing: copying or printing such a value would recurse
  // once per level.
  auto depthGuard = [source](int depth, Json::parse_event_t, Json&) {
    if (depth > kMaxDepth)
      throw JsonRecordError(std::string(source) + ": nested deeper than " + std::to_string(kMaxDepth) +
                            " levels");
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), depthGuard);
  } catch (const Json::exception& e) {
    throw JsonRecordError(std::string(source) + ": not valid JSON (" + e.what() + ")");
  }
}

}  // namespace OrvoFramework::json_record
