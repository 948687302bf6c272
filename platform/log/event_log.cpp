/*
 * Sends events to two process-wide delegates, one taking JSON and the other an EventFields view.
 * Both emitters call the JSON sink first. The view only borrows the caller's fields or EmitEvent's
 * own JSON, so a subscriber that keeps data must copy it.
 */
#include "platform/log/event_log.h"

namespace platform {

nlohmann::json EventValue::ToJson() const {
  switch (_kind) {
    case Kind::kNull:
      return nullptr;
    case Kind::kBool:
      return _bool;
    case Kind::kInt:
      return _int;
    case Kind::kDouble:
      return _double;
    case Kind::kString:
      return _string;
  }
  return nullptr;
}

std::optional<std::string_view> EventFields::String(std::string_view key) const {
  if (_json) {
    auto it = _json->find(key);
    if (it == _json->end() || !it->is_string()) return std::nullopt;
    // The view points into the JSON's own string, so it is valid only while that object lives
    // unchanged.
    return std::string_view(it->get_ref<const std::string&>());
  }
  for (const EventField& f : _plain)
    if (f.key == key && f.value.kind() == EventValue::Kind::kString) return f.value.string();
  return std::nullopt;
}

nlohmann::json EventFields::ToJson() const {
  if (_json) return *_json;
  nlohmann::json fields = nlohmann::json::object();
  // With a repeated key the last value wins here, while String() returns the first string match.
  for (const EventField& f : _plain) fields[std::string(f.key)] = f.value.ToJson();
  return fields;
}

Delegate<void(std::string_view, const nlohmann::json&)>& EventSink() {
  static Delegate<void(std::string_view, const nlohmann::json&)> sink;
  return sink;
}

Delegate<void(std::string_view, const EventFields&)>& EventFieldSink() {
  static Delegate<void(std::string_view, const EventFields&)> sink;
  return sink;
}

bool EventsRecorded() { return !EventSink().Empty() || !EventFieldSink().Empty(); }

void EmitEvent(std::string_view type, nlohmann::json fields) {
  if (fields.is_null()) fields = nlohmann::json::object();
  EventSink().Invoke(type, fields);
  EventFieldSink().Invoke(type, EventFields(fields));
}

void EmitFields(std::string_view type, std::initializer_list<EventField> fields) {
  const EventFields view(std::span<const EventField>(fields.begin(), fields.size()));
  // Building the object allocates, so it is skipped when nobody would receive it.
  if (!EventSink().Empty()) EventSink().Invoke(type, view.ToJson());
  EventFieldSink().Invoke(type, view);
}

}  // namespace platform
