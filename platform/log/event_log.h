#pragma once
// Structured events for the run's event log (`--events FILE`): one JSON object per event, to
// which the app adds "t" (game seconds) and "frame". Any layer may emit; the app (and tests)
// subscribe to `EventSink()`. Log lines reach it as type "log" through the log's sinks.

#include "platform/core/delegate.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace platform {

// Emits an event of `type` with extra fields (an object, or null for none).
void EmitEvent(std::string_view type, nlohmann::json fields = nlohmann::json::object());

// Receives (type, fields) for every emitted event, in order.
Delegate<void(std::string_view, const nlohmann::json&)>& EventSink();

}  // namespace platform
