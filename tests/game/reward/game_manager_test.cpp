/*
 * Checks how the coin wallet loads, saves and limits the count kept under "MoneyNumber". Each test
 * makes an in-memory store and then an engine before it asks for the GameManager instance, and a
 * starting count is written to the store ahead of the engine.
 */
#include "game/reward/game_manager.h"

#include "platform/scene/engine.h"
#include "platform/store/store.h"
#include "platform/time/time.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/event_capture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// The type is tested first, so at("key"), which throws on a missing field, is reached for store
// events only.
int StoreWrites(const sltest::EventCapture& capture) {
  int n = 0;
  for (const auto& e : capture.events) n += e.type == "store" && e.fields.at("key") == "MoneyNumber";
  return n;
}

TEST(GameManager, LoadsTheStoredCountWithoutWritingAndSavesEveryChange) {
  platform::KeyValueStore store;
  store.SetInt("MoneyNumber", 1234);
  platform::Engine engine;
  // Created after the SetInt above, so that seeding write is not counted.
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

TEST(GameManager, ACountBeyondTheRangeOfIntStaysAtItsLimitWithAWarning) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  const struct {
    int stored, added, expected;
    bool warned;
  } cases[] = {
      {kMax - 1000, 1000, kMax, false},  // the largest count is reached exactly
      {kMax - 999, 1000, kMax, true},   {kMax, 400, kMax, true},
      {kMin + 5, -10, kMin, true},      {10, -30, -20, false},
  };
  // A new store and engine per case make the wallet load that case's count. kMax - 999 plus 1000
  // would be one past the limit, so it stays at kMax and warns once.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " + " + std::to_string(c.added));
    platform::KeyValueStore store;
    store.SetInt("MoneyNumber", c.stored);
    platform::Engine engine;
    sltest::LogCapture log;
    GameManager::OrvoInstance()->AddCoins(c.added);
    EXPECT_EQ(GameManager::OrvoInstance()->coinNumber.Value(), c.expected);
    EXPECT_EQ(store.GetInt("MoneyNumber", 0), c.expected);
    EXPECT_EQ(log.Count(platform::LogLevel::kWarning, {"coins"}), c.warned ? 1u : 0u) << log.Dump();
  }
}

TEST(GameManager, AbsentKeyMeansNoCoins) {
  platform::KeyValueStore store;
  platform::Engine engine;
  EXPECT_EQ(GameManager::OrvoInstance()->coinNumber.Value(), 0);
  // Loading an absent count must not create the key.
  EXPECT_FALSE(store.HasKey("MoneyNumber"));
}

}  // namespace
