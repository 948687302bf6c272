/*
 * Formats log lines for stderr and passes them on to the sinks. The stderr switch and level are
 * plain globals that affect only the printed copy.
 */
#include "platform/log/log.h"

#include <cstdio>

namespace platform {

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::kInfo:
      return "info";
    case LogLevel::kWarning:
      return "warning";
    case LogLevel::kError:
      return "error";
  }
  return "info";
}

namespace log {
namespace {
bool g_stderr = true;
LogLevel g_stderrLevel = LogLevel::kInfo;
}  // namespace

Delegate<void(LogLevel, std::string_view)>& Sinks() {
  static Delegate<void(LogLevel, std::string_view)> sinks;
  return sinks;
}

void SetStderrEnabled(bool enabled) { g_stderr = enabled; }
void SetStderrLevel(LogLevel level) { g_stderrLevel = level; }

void Write(LogLevel level, std::string_view text) {
  // The comparison relies on LogLevel being declared from least to most severe.
  if (g_stderr && level >= g_stderrLevel) {
    // A string_view need not end in a null character, so each length is passed as the precision,
    // which must be an int.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogLevelName(level).size()),
                 LogLevelName(level).data(), static_cast<int>(text.size()), text.data());
  }
  Sinks().Invoke(level, text);
}

void Info(std::string_view text) { Write(LogLevel::kInfo, text); }
void Warning(std::string_view text) { Write(LogLevel::kWarning, text); }
void Error(std::string_view text) { Write(LogLevel::kError, text); }

}  // namespace log
}  // namespace platform
