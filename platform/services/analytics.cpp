/*
 * Writes each analytics call to the event log as it is made, keeping no state, so calls need no
 * particular order and none depends on Initialize.
 */
#include "platform/services/analytics.h"

#include "platform/log/event_log.h"

namespace platform {

std::string_view ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Undefined:
      return "Undefined";
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
  }
  // Reached by a value outside the enumerators, such as 7 cast to the enum, which then reads as
  // "Undefined".
  return "Undefined";
}

void Analytics::Initialize() { EmitEvent("analytics", {{"call", "Initialize"}}); }

void Analytics::SetCustomDimension01(std::string_view dimension) {
  EmitEvent("analytics", {{"call", "SetCustomDimension01"}, {"dimension", dimension}});
}

void Analytics::NewDesignEvent(std::string_view eventId) {
  EmitEvent("analytics", {{"call", "NewDesignEvent"}, {"eventId", eventId}});
}

void Analytics::NewProgressionEvent(ProgressionStatus status, std::string_view progression01) {
  // The status is logged by name, so 2 appears as "Complete".
  EmitEvent("analytics", {{"call", "NewProgressionEvent"},
                          {"status", ProgressionStatusName(status)},
                          {"progression01", progression01}});
}

}  // namespace platform
