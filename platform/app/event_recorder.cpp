#include "platform/app/event_recorder.h"

#include "platform/log/event_log.h"
#include "platform/time/time.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

namespace platform::app {
namespace {

std::string NameOf(const nlohmann::json& fields) {
  for (const char* field : {"name", "key", "call", "result"}) {
    auto it = fields.find(field);
    if (it != fields.end() && it->is_string()) return it->get<std::string>();
  }
  return "";
}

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

std::string JsonLine(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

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

EventRecorder::EventRecorder() {
  EventSink().Add(this, &EventRecorder::OnEvent);
  log::Sinks().Add(this, &EventRecorder::OnLog);
}

EventRecorder::~EventRecorder() {
  EventSink().Remove(this, &EventRecorder::OnEvent);
  log::Sinks().Remove(this, &EventRecorder::OnLog);
  if (_file) std::fclose(_file);
}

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
  Stamp();
  _clock = clock;
}

void EventRecorder::Stamp() {
  if (!_clock) return;
  _time = std::round(_clock->time * 1e6) / 1e6;
  _frame = _clock->frameCount;
}

void EventRecorder::OnLog(LogLevel level, std::string_view text) {
  Record("log", {{"level", LogLevelName(level)}, {"text", text}});
}

void EventRecorder::Record(std::string_view type, const nlohmann::json& fields) {
  _seen.push_back({std::string(type), NameOf(fields)});
  if (_seen.size() > kMaxRemembered) _seen.pop_front();
  if (!_file || _writing) return;
  _writing = true;
  Stamp();
  // "t", "frame" and "type" lead each line; the event's own fields follow.
  std::string line = JsonLine({{"t", _time}, {"frame", _frame}, {"type", type}}, fields);
  line += '\n';
  if (std::fputs(line.c_str(), _file) < 0 || std::fflush(_file) != 0) {
    std::fclose(_file);
    _file = nullptr;
    log::Error(std::string("Event log: write failed, no more events are written: ") + std::strerror(errno));
  }
  _writing = false;
}

bool EventRecorder::Consume(std::string_view type, std::string_view name) {
  for (auto it = _seen.begin(); it != _seen.end(); ++it) {
    if (it->type == type && (name.empty() || it->name == name)) {
      _seen.erase(_seen.begin(), it + 1);
      return true;
    }
  }
  return false;
}

}  // namespace platform::app
