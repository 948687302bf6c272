// The haptics stand-in: every call is in the event log with its arguments, and the player's
// switch gates the one-shot pattern but not continuous vibrations.

#include "platform/services/haptics.h"

#include "platform/store/store.h"
#include "tests/support/event_capture.h"

#include <gtest/gtest.h>

namespace {

TEST(HapticsTest, CallsAreRecordedAndTheSwitchGatesOnlyTheOneShotPattern) {
  platform::KeyValueStore store;
  sltest::EventCapture capture;
  EXPECT_TRUE(platform::Haptics::IsEnabled()) << "on by default";
  platform::Haptics::PlaySoftImpact();
  platform::Haptics::SetEnabled(false);
  EXPECT_EQ(store.GetInt("VibratorEnable", -1), 0);
  platform::Haptics::PlaySoftImpact();
  platform::Haptics::PlayContinuous(0.3f, 0.23f, 0.001f);

  std::vector<nlohmann::json> haptics;
  for (const auto& e : capture.events)
    if (e.type == "haptics") haptics.push_back(e.fields);
  ASSERT_EQ(haptics.size(), 3u);
  EXPECT_EQ(haptics[0], (nlohmann::json{{"call", "SoftImpact"}, {"played", true}}));
  EXPECT_EQ(haptics[1], (nlohmann::json{{"call", "SoftImpact"}, {"played", false}}));
  EXPECT_EQ(
      haptics[2],
      (nlohmann::json{{"call", "Continuous"}, {"intensity", 0.3}, {"sharpness", 0.23}, {"duration", 0.001}}));
}

}  // namespace
