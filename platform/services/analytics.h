#pragma once
// Local stand-in for the analytics service. Nothing leaves the machine: every call is recorded
// as an event-log event of type "analytics" with "call" and the arguments by name, so that tests
// and developers can see what the game reports.

#include <string_view>

namespace platform {

// The service's progression status; the numbers are the service's own.
enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

// "Undefined", "Start", "Complete" or "Fail".
std::string_view ProgressionStatusName(ProgressionStatus status);

struct Analytics {
  // {"call": "Initialize"}
  static void Initialize();
  // {"call": "SetCustomDimension01", "dimension": value}
  static void SetCustomDimension01(std::string_view dimension);
  // {"call": "NewDesignEvent", "eventId": id}
  static void NewDesignEvent(std::string_view eventId);
  // {"call": "NewProgressionEvent", "status": name, "progression01": id}
  static void NewProgressionEvent(ProgressionStatus status, std::string_view progression01);
};

}  // namespace platform
