/*
 * Copies log lines and events into two public vectors for as long as the object lives. The
 * constructor silences stderr and registers two member callbacks, one with the log sinks and one
 * with the event sink. The destructor hands the same members back for removal and switches stderr
 * on again. Tests read the vectors directly or ask for the number of lines at one level.
 */
#pragma once
// Records log lines and event-log events while in scope, and keeps them off stderr.

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/log/event_log.h"
#include "platform/log/log.h"

namespace sltest {

class Capture {
 public:
  struct Line {
    platform::LogLevel level;
    std::string text;
  };
  struct Event {
    std::string type;
    nlohmann::json fields;
  };

  Capture() {
    platform::log::SetStderrEnabled(false);
    platform::log::Sinks().Add(_logCb);
    platform::EventSink().Add(_eventCb);
  }
  ~Capture() {
    platform::log::Sinks().Remove(_logCb);
    platform::EventSink().Remove(_eventCb);
    platform::log::SetStderrEnabled(true);
  }
  // The callbacks hold `this`, so a copy's callbacks would append to the vectors of the object it
  // was copied from.
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::vector<Line> lines;
  std::vector<Event> events;

  size_t Count(platform::LogLevel level) const {
    size_t n = 0;
    for (const Line& l : lines) n += l.level == level ? 1 : 0;
    return n;
  }

 private:
  // The text arrives as a view, so a string of its own is stored for reading after the call.
  platform::Callback<void(platform::LogLevel, std::string_view)> _logCb =
      [this](platform::LogLevel level, std::string_view text) { lines.push_back({level, std::string(text)}); };
  platform::Callback<void(std::string_view, const nlohmann::json&)> _eventCb =
      [this](std::string_view type, const nlohmann::json& fields) { events.push_back({std::string(type), fields}); };
};

}  // namespace sltest
