#pragma once
// Records the run's events: everything emitted on `EventSink()` and every log line (type "log"
// with "level" and "text"). With a file it writes the event log, one JSON line per event,
//   {"t": game seconds, "frame": N, "type": ..., ...fields}
// flushed line by line, so that a reader sees every line even after the process was killed.
// It also remembers the events since the last `Consume` match, for the `until` command.
// Once it has seen an event of each kind, recording one allocates nothing: the line is written
// into a buffer kept from line to line, and the remembered events are a ring of fixed size.

#include "platform/core/delegate.h"
#include "platform/log/event_log.h"
#include "platform/log/log.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
struct FrameClock;
}

namespace platform::app {

class EventRecorder {
 public:
  // Events remembered for `until` at most; older ones are dropped.
  static constexpr size_t kMaxRemembered = 4096;

  EventRecorder();
  ~EventRecorder();
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  // Starts writing the event log to `file` (truncated). False with `error` set on failure.
  bool OpenFile(const std::filesystem::path& file, std::string* error);
  // The clock that stamps events ("t", "frame"); null: the last stamp stays (before and after
  // the engine lives).
  void SetClock(const FrameClock* clock);

  // Finds the first remembered event of `type` whose name is `name` ("" for any) and forgets it
  // and everything before it. An event's name is its "name" field, else "key", else "call", else
  // "result".
  bool Consume(std::string_view type, std::string_view name);

 private:
  struct Seen {
    std::string type, name;
  };
  class LineWriter;
  void OnEvent(std::string_view type, const EventFields& fields) { Record(type, fields); }
  void OnLog(LogLevel level, std::string_view text);
  void Record(std::string_view type, const EventFields& fields);
  void Remember(std::string_view type, const EventFields& fields);
  void Stamp();

  std::FILE* _file = nullptr;
  const FrameClock* _clock = nullptr;
  double _time = 0;
  int64_t _frame = 0;
  bool _writing = false;    // a failing write logs, which must not write again
  std::vector<Seen> _seen;  // a ring of kMaxRemembered: _seenCount from _seenFirst on
  size_t _seenFirst = 0, _seenCount = 0;
  std::unique_ptr<LineWriter> _writer;
};

// True when `file` reads as an event log: its first 64 KiB hold at least one whole line, and every
// whole line there is a JSON object with "t", "frame" and "type" (a last line cut short is fine).
bool HoldsEventLog(const std::filesystem::path& file);

// One line of JSON text (invalid UTF-8 in strings is replaced, never thrown on).
std::string JsonLine(const nlohmann::json& value);
// One line of a JSON object: `head`'s fields in their order, then `rest`'s other fields.
std::string JsonLine(const nlohmann::ordered_json& head, const nlohmann::json& rest);

}  // namespace platform::app
