#pragma once
// Structured events for the run's event log (`--events FILE`): one JSON object per event, to
// which the app adds "t" (game seconds) and "frame". Any layer may emit; the app (and tests)
// subscribe to `EventSink()`. Log lines reach it as type "log" through the log's sinks.
//
// Two ways in, one stream out, in emission order:
//   EmitEvent(type, json)       any fields, built as JSON by the caller;
//   EmitFields(type, {...})     plain fields (null, bool, number, string), for events sent while
//                               a frame runs (audio, haptics, the event bus): the JSON object
//                               is built only when `EventSink()` has a subscriber.
// Two sinks: `EventSink()` receives every event as JSON; `EventFieldSink()` receives every
// event as an `EventFields` view (plain fields, or the JSON of EmitEvent), which a writer can
// turn into text without building JSON, and so without allocating.

#include "platform/core/delegate.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// One plain field value: what an event's field holds when it is not a nested structure.
class EventValue {
 public:
  enum class Kind { kNull, kBool, kInt, kDouble, kString };
  EventValue(std::nullptr_t) {}
  EventValue(bool b) : _kind(Kind::kBool), _bool(b) {}
  EventValue(int i) : _kind(Kind::kInt), _int(i) {}
  EventValue(int64_t i) : _kind(Kind::kInt), _int(i) {}
  EventValue(double d) : _kind(Kind::kDouble), _double(d) {}
  EventValue(std::string_view s) : _kind(Kind::kString), _string(s) {}
  EventValue(const char* s) : EventValue(std::string_view(s)) {}
  EventValue(const std::string& s) : EventValue(std::string_view(s)) {}
  EventValue(float) = delete;  // say which: a float's digits are the double of its rounding

  Kind kind() const { return _kind; }
  bool boolean() const { return _bool; }
  int64_t integer() const { return _int; }
  double number() const { return _double; }
  std::string_view string() const { return _string; }
  nlohmann::json ToJson() const;

 private:
  Kind _kind = Kind::kNull;
  bool _bool = false;
  int64_t _int = 0;
  double _double = 0;
  std::string_view _string;
};

struct EventField {
  std::string_view key;
  EventValue value;
};

// An event's fields as a sink sees them: plain fields in the order given, or a JSON object.
class EventFields {
 public:
  explicit EventFields(std::span<const EventField> plain) : _plain(plain) {}
  explicit EventFields(const nlohmann::json& json) : _json(&json) {}
  // The JSON object of EmitEvent, or null for plain fields.
  const nlohmann::json* json() const { return _json; }
  std::span<const EventField> plain() const { return _plain; }
  // The string field `key`, or nothing when it is missing or not a string.
  std::optional<std::string_view> String(std::string_view key) const;
  nlohmann::json ToJson() const;

 private:
  std::span<const EventField> _plain;
  const nlohmann::json* _json = nullptr;
};

// Emits an event of `type` with extra fields (an object, or null for none).
void EmitEvent(std::string_view type, nlohmann::json fields = nlohmann::json::object());
// Emits an event of `type` with plain fields (keys unique, in the order they are written).
void EmitFields(std::string_view type, std::initializer_list<EventField> fields);

// Receives (type, fields) for every emitted event, in order.
Delegate<void(std::string_view, const nlohmann::json&)>& EventSink();
// Receives (type, fields) for every emitted event, in order, without JSON being built.
Delegate<void(std::string_view, const EventFields&)>& EventFieldSink();
// Whether anyone receives events at all (a sender may skip the work of one).
bool EventsRecorded();

}  // namespace platform
