/*
 * Wraps the analytics calls so that each event is also logged, and uses them at start to report a
 * first launch guarded by a stored flag.
 */
#include "services/ga_initializer.h"

#include "platform/log/log.h"
#include "platform/store/store.h"

#include <cstdlib>
#include <string>

void GAInitializer::NewDesignEvent(std::string_view eventName) {
  platform::Analytics::NewDesignEvent(eventName);
  platform::log::Info("===>GADesignEvent:" + std::string(eventName));
}

// Widening before taking the magnitude gives even the smallest int a positive one.
std::string GAInitializer::FormatProgress(int progress) {
  // Digits of the magnitude padded to three, the sign in front (as "D3" formats a negative).
  const long long magnitude = std::llabs(static_cast<long long>(progress));
  std::string digits = std::to_string(magnitude);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  // The sign is added after the padding and does not count towards the three digits: -7 gives
  // "007", then "-007".
  return progress < 0 ? "-" + digits : digits;
}

void GAInitializer::NewProgressionEvent(platform::ProgressionStatus progressionStatus, int progress) {
  const std::string padded = FormatProgress(progress);
  platform::Analytics::NewProgressionEvent(progressionStatus, std::string(Level) + padded);
  platform::log::Info("===>GAProgressEvent:" +
                      std::string(platform::ProgressionStatusName(progressionStatus)) + "_" + padded);
}

void GAInitializer::OnStart() {
  platform::Analytics::Initialize();
  // The service is initialised on every start; a non-zero flag skips only the report.
  if (platform::Store::GetInt(FirstInitGAPrefKey, 0) != 0) return;
  platform::Analytics::SetCustomDimension01("new_user_tag");
  NewDesignEvent("PlayerFirstOpenGame");
  // Set after the report has been sent, so a start that stops earlier leaves the flag unset.
  platform::Store::SetInt(FirstInitGAPrefKey, 1);
}
