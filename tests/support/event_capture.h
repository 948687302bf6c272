/*
 * Registers one member callback with the event sink on construction and removes it on destruction,
 * appending each event's type and fields to a public vector in between. Log lines and stderr are
 * left alone.
 */
#pragma once
// Records every event emitted on platform::EventSink() while it exists.

#include "platform/log/event_log.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sltest {

class EventCapture {
 public:
  struct Event {
    std::string type;
    nlohmann::json fields;
  };
  EventCapture() { platform::EventSink().Add(_callback); }
  ~EventCapture() { platform::EventSink().Remove(_callback); }
  EventCapture(const EventCapture&) = delete;
  EventCapture& operator=(const EventCapture&) = delete;

  std::vector<Event> events;

 private:
  // The lambda writes through `this`, which ties it to this one object; that is why copying is
  // deleted.
  platform::Callback<void(std::string_view, const nlohmann::json&)> _callback =
      [this](std::string_view type, const nlohmann::json& fields) {
        events.push_back({std::string(type), fields});
      };
};

}  // namespace sltest
