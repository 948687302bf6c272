#include "platform/log/event_log.h"

namespace platform {

Delegate<void(std::string_view, const nlohmann::json&)>& EventSink() {
  static Delegate<void(std::string_view, const nlohmann::json&)> sink;
  return sink;
}

void EmitEvent(std::string_view type, nlohmann::json fields) {
  if (fields.is_null()) fields = nlohmann::json::object();
  EventSink().Invoke(type, fields);
}

}  // namespace platform
