/*
 * Both calls write the one global time scale, so the latest call wins.
 */
#include "framework/core/time_orvo.h"

#include "platform/time/time.h"

namespace OrvoFramework {

void TimeOrvo::StopTime() { platform::Time::SetTimeScale(0); }
void TimeOrvo::StartTime(float scale) { platform::Time::SetTimeScale(scale); }

}  // namespace OrvoFramework
