/*
 * Receives events and log messages through two sinks, remembers the latest ones in a ring and,
 * when a file is open, appends each as a line of JSON. OnLog wraps a message as a "log" event, and
 * Record then does both jobs: Remember stores type and name for Consume to search, and LineWriter
 * builds the text. Time and frame come from the clock given to SetClock. The helpers near the top
 * recognise an existing log and serialise single JSON values.
 */
#include "platform/app/event_recorder.h"

#include "platform/log/event_log.h"
#include "platform/time/time.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

namespace platform::app {
namespace {

// What `until` matches an event by: its "name", else "key", else "call", else "result" ("" for none).
std::string_view NameOf(const EventFields& fields) {
  for (const char* field : {"name", "key", "call", "result"})
    if (std::optional<std::string_view> name = fields.String(field)) return *name;
  return "";
}

// Fields the line's head holds; an event's own field of the same name is left out.
bool InHead(std::string_view key) { return key == "t" || key == "frame" || key == "type"; }

// Parsing with exceptions off yields a discarded value for bad text, which is not an object and so
// fails the next test.
bool IsEventLine(std::string_view line) {
  const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (!j.is_object()) return false;
  auto has = [&](const char* key, bool (nlohmann::json::*is)() const noexcept) {
    auto it = j.find(key);
    return it != j.end() && ((*it).*is)();
  };
  return has("t", &nlohmann::json::is_number) && has("frame", &nlohmann::json::is_number) &&
         has("type", &nlohmann::json::is_string);
}

}  // namespace

// One event line, written into a buffer that keeps its capacity: the text is nlohmann's (the
// same serializer, numbers and escapes), without building a JSON object for plain fields.
class EventRecorder::LineWriter {
 public:
  // The adapter keeps a reference to _line, so text from the serializer and text appended directly
  // land in the same buffer in call order. For the same reason a LineWriter must not be copied or
  // moved.
  LineWriter()
      : _serializer(std::make_shared<nlohmann::detail::output_string_adapter<char, std::string>>(_line), ' ',
                    nlohmann::json::error_handler_t::replace) {
    _line.reserve(1024);
  }

  // The returned reference holds until the next Write, which reuses the buffer. JSON fields that
  // are not an object add nothing after the head.
  const std::string& Write(double time, int64_t frame, std::string_view type, const EventFields& fields) {
    _line.clear();
    _line += "{\"t\":";
    _serializer.dump(nlohmann::json(time), false, false, 0);
    _line += ",\"frame\":";
    _serializer.dump(nlohmann::json(frame), false, false, 0);
    _line += ",\"type\":";
    String(type);
    if (const nlohmann::json* json = fields.json()) {
      if (json->is_object())
        for (auto it = json->begin(); it != json->end(); ++it)
          if (!InHead(it.key())) Field(it.key(), [&] { _serializer.dump(*it, false, false, 0); });
    } else {
      Plain(fields.plain());
    }
    _line += "}\n";
    return _line;
  }

 private:
  // `value` is a callable that appends the value itself, so it has to run after the key and colon
  // are in the buffer.
  template <class Value>
  void Field(std::string_view key, const Value& value) {
    _line += ',';
    String(key);
    _line += ':';
    value();
  }

  // In key order, as a JSON object would write them.
  void Plain(std::span<const EventField> fields) {
    constexpr size_t kMost = 16;
    // Larger events go through a JSON object, which sorts the keys itself; the array below has a
    // fixed size and would overflow.
    if (fields.size() > kMost) {
      const nlohmann::json json = EventFields(fields).ToJson();
      for (auto it = json.begin(); it != json.end(); ++it)
        if (!InHead(it.key())) Field(it.key(), [&] { _serializer.dump(*it, false, false, 0); });
      return;
    }
    std::array<const EventField*, kMost> order{};
    size_t n = 0;
    for (const EventField& f : fields) {
      size_t i = n++;
      // Insertion sort on pointers, so no field is copied: for keys "b", "a" the second round
      // moves "b" to slot 1 and puts "a" in slot 0.
      for (; i > 0 && order[i - 1]->key > f.key; --i) order[i] = order[i - 1];
      order[i] = &f;
    }
    for (size_t i = 0; i < n; ++i)
      if (!InHead(order[i]->key)) Field(order[i]->key, [&] { Value(order[i]->value); });
  }

  void Value(const EventValue& v) {
    switch (v.kind()) {
      case EventValue::Kind::kNull:
        _line += "null";
        return;
      case EventValue::Kind::kBool:
        _line += v.boolean() ? "true" : "false";
        return;
      case EventValue::Kind::kInt:
        _serializer.dump(nlohmann::json(v.integer()), false, false, 0);
        return;
      case EventValue::Kind::kDouble:
        _serializer.dump(nlohmann::json(v.number()), false, false, 0);
        return;
      case EventValue::Kind::kString:
        String(v.string());
        return;
    }
  }

  // Printable ASCII needs no escape; anything else goes through the serializer's escaping.
  void String(std::string_view s) {
    // Bytes of multi-byte UTF-8 characters fail this test whether char is signed (below 0x20) or
    // unsigned (above 0x7f).
    const bool plain = std::all_of(s.begin(), s.end(),
                                   [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
    if (!plain) {
      _serializer.dump(nlohmann::json(s), false, false, 0);
      return;
    }
    _line += '"';
    _line.append(s);
    _line += '"';
  }

  std::string _line;
  nlohmann::detail::serializer<nlohmann::json> _serializer;
};

// True only if each complete line in the part read is an event line and there is at least one. A
// last line without a newline is not judged, as it may be cut off by the limit; a file that is
// empty or cannot be read gives false.
bool HoldsEventLog(const std::filesystem::path& file) {
  constexpr size_t kLooked = 64 * 1024;  // bytes; enough lines to tell, however long the log
  std::ifstream in(file, std::ios::binary);
  std::string head(kLooked, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  size_t lines = 0;
  for (size_t start = 0, end; (end = head.find('\n', start)) != std::string::npos; start = end + 1, ++lines)
    if (!IsEventLine(std::string_view(head).substr(start, end - start))) return false;
  return lines > 0;
}

// Writes compact text on a single line; invalid UTF-8 is replaced, where the default handler would
// throw.
std::string JsonLine(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Joins two objects with the head's fields first and the head winning on equal keys: {"a":1} and
// {"a":2,"b":3} give {"a":1,"b":3}. An empty head gets no comma, so the result is still valid
// JSON.
std::string JsonLine(const nlohmann::ordered_json& head, const nlohmann::json& rest) {
  std::string line = head.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (!rest.is_object()) return line;
  nlohmann::json others = rest;
  for (const auto& [key, value] : head.items()) others.erase(key);
  if (others.empty()) return line;
  line.pop_back();  // the head's '}'
  if (!head.empty()) line += ',';
  line.append(JsonLine(others), 1);  // without the '{'
  return line;
}

EventRecorder::EventRecorder() : _seen(kMaxRemembered), _writer(std::make_unique<LineWriter>()) {
  EventFieldSink().Add(this, &EventRecorder::OnEvent);
  log::Sinks().Add(this, &EventRecorder::OnLog);
}

// Leaves the sinks before closing the file, so no event can arrive for a closed file or a
// destroyed recorder.
EventRecorder::~EventRecorder() {
  EventFieldSink().Remove(this, &EventRecorder::OnEvent);
  log::Sinks().Remove(this, &EventRecorder::OnLog);
  if (_file) std::fclose(_file);
}

// Opens the new file before closing the old one, so a failure leaves the current log in use.
bool EventRecorder::OpenFile(const std::filesystem::path& file, std::string* error) {
  std::FILE* f = std::fopen(file.c_str(), "w");
  if (!f) {
    *error = "cannot write the event log '" + file.string() + "': " + std::strerror(errno);
    return false;
  }
  if (_file) std::fclose(_file);
  _file = f;
  return true;
}

void EventRecorder::SetClock(const FrameClock* clock) {
  // Takes a last reading from the old clock, which must still be alive here; after
  // SetClock(nullptr) events carry that time and frame.
  Stamp();
  _clock = clock;
}

void EventRecorder::Stamp() {
  if (!_clock) return;
  // Rounded to microseconds: 0.1234567 becomes 0.123457.
  _time = std::round(_clock->time * 1e6) / 1e6;
  _frame = _clock->frameCount;
}

void EventRecorder::OnLog(LogLevel level, std::string_view text) {
  const EventField fields[] = {{"level", LogLevelName(level)}, {"text", text}};
  Record("log", EventFields(std::span<const EventField>(fields)));
}

void EventRecorder::Remember(std::string_view type, const EventFields& fields) {
  // The oldest is dropped when the ring is full; the strings keep their capacity.
  if (_seenCount == _seen.size()) {
    _seenFirst = (_seenFirst + 1) % _seen.size();
    --_seenCount;
  }
  // In a full ring of 4 with first 1, the drop gives first 2 and count 3, so the slot is (2 + 3) %
  // 4 = 1, the one just freed.
  Seen& seen = _seen[(_seenFirst + _seenCount++) % _seen.size()];
  seen.type.assign(type);
  seen.name.assign(NameOf(fields));
}

void EventRecorder::Record(std::string_view type, const EventFields& fields) {
  Remember(type, fields);
  // Events are remembered even without a file. The _writing flag stops an event raised during a
  // write from reusing the line buffer or recursing.
  if (!_file || _writing) return;
  _writing = true;
  Stamp();
  // "t", "frame" and "type" lead each line; the event's own fields follow.
  const std::string& line = _writer->Write(_time, _frame, type, fields);
  // Flushed line by line, so a line does not linger in the stdio buffer.
  if (std::fputs(line.c_str(), _file) < 0 || std::fflush(_file) != 0) {
    std::fclose(_file);
    // Cleared before the error is logged, because that message comes back through OnLog; it is
    // remembered but not written.
    _file = nullptr;
    log::Error(std::string("Event log: write failed, no more events are written: ") + std::strerror(errno));
  }
  _writing = false;
}

bool EventRecorder::Consume(std::string_view type, std::string_view name) {
  for (size_t i = 0; i < _seenCount; ++i) {
    const Seen& seen = _seen[(_seenFirst + i) % _seen.size()];
    if (seen.type == type && (name.empty() || seen.name == name)) {
      // Drops the match and everything older, so repeated calls move forward through the events: a
      // match at index 2 of 5 leaves 2. Without a match nothing is dropped.
      _seenFirst = (_seenFirst + i + 1) % _seen.size();
      _seenCount -= i + 1;
      return true;
    }
  }
  return false;
}

}  // namespace platform::app
