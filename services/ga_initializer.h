#pragma once
// Starts the analytics service and reports the first launch after installation, once: custom
// dimension 01 "new_user_tag" and the design event "PlayerFirstOpenGame". The first launch is
// remembered under "FirstInitGAPrefKey" in the key-value store and never reset.

#include "platform/scene/component.h"
#include "platform/services/analytics.h"

#include <string>
#include <string_view>

class GAInitializer : public platform::Component {
  SL_COMPONENT(GAInitializer)

 public:
  static constexpr std::string_view FirstInitGAPrefKey = "FirstInitGAPrefKey";
  static constexpr std::string_view Level = "Level_";
  static constexpr std::string_view LevelFormat = "D3";  // at least three digits, zero padded

  // Sends the design event `eventName` and logs "===>GADesignEvent:" + eventName.
  static void NewDesignEvent(std::string_view eventName);
  // Sends a progression event "Level_" + `progress` padded to three digits (7 -> "Level_007") and
  // logs "===>GAProgressEvent:<status>_<padded>".
  static void NewProgressionEvent(platform::ProgressionStatus progressionStatus, int progress);
  // `progress` in decimal, padded with leading zeros to at least three digits ("-07" for -7).
  static std::string FormatProgress(int progress);

  void OnStart() override;
};
