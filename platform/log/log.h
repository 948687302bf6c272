#pragma once
// The engine's log at three levels. Lines go to every sink (stderr, the event log, tests that
// capture them), in order.

#include "platform/core/delegate.h"

#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { kInfo, kWarning, kError };

// "info", "warning" or "error".
std::string_view LogLevelName(LogLevel level);

namespace log {

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// Sinks receive every line. The stderr sink is on unless turned off (tests and quiet runs).
Delegate<void(LogLevel, std::string_view)>& Sinks();
void SetStderrEnabled(bool enabled);
// Lines below this level are not written to stderr (all still reach the other sinks).
void SetStderrLevel(LogLevel level);

}  // namespace log
}  // namespace platform
