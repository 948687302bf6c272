#include "game/reward/game_manager.h"

#include "platform/scene/engine.h"
#include "platform/store/store.h"
#include "platform/time/time.h"
#include "tests/support/event_capture.h"

#include <gtest/gtest.h>

namespace {

int StoreWrites(const sltest::EventCapture& capture) {
  int n = 0;
  for (const auto& e : capture.events) n += e.type == "store" && e.fields.at("key") == "MoneyNumber";
  return n;
}

TEST(GameManager, LoadsTheStoredCountWithoutWritingAndSavesEveryChange) {
  platform::KeyValueStore store;
  store.SetInt("MoneyNumber", 1234);
  platform::Engine engine;
  sltest::EventCapture capture;
  GameManager* gm = GameManager::OrvoInstance();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->coinNumber.Value(), 1234);
  EXPECT_EQ(StoreWrites(capture), 0);
  EXPECT_EQ(platform::Application::targetFrameRate(), 60);

  gm->coinNumber.Value(gm->coinNumber.Value() + 1000);
  EXPECT_EQ(store.GetInt("MoneyNumber"), 2234);
  gm->coinNumber.Value(gm->coinNumber.Value() + 0);  // nothing added: nothing written
  EXPECT_EQ(StoreWrites(capture), 1);
}

TEST(GameManager, AbsentKeyMeansNoCoins) {
  platform::KeyValueStore store;
  platform::Engine engine;
  EXPECT_EQ(GameManager::OrvoInstance()->coinNumber.Value(), 0);
  EXPECT_FALSE(store.HasKey("MoneyNumber"));
}

}  // namespace
