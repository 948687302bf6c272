// The best stars per level in the store: only ever raised, summed for the counter, and a stored
// value of the wrong shape read as far as it makes sense.

#include "game/level/level_stars.h"

#include "platform/store/store.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/event_capture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class LevelStarsTest : public ::testing::Test {
 protected:
  // Bus events "StarsChangedEvent" sent so far.
  size_t ChangesSent() const {
    size_t n = 0;
    for (const auto& e : events.events)
      n += e.type == "event" && e.fields.value("name", std::string()) == "StarsChangedEvent" ? 1 : 0;
    return n;
  }

  platform::KeyValueStore store;  // in memory
  sltest::EventCapture events;
  sltest::LogCapture logs;
};

TEST_F(LevelStarsTest, TheBestIsOnlyEverRaisedAndEachRaiseIsStoredAndTold) {
  EXPECT_TRUE(LevelStars::All().empty());
  EXPECT_EQ(LevelStars::Total(), 0);
  struct Step {
    int level, stars;
    bool raised;
  };
  for (Step s : {Step{1, 2, true}, Step{1, 1, false}, Step{1, 2, false}, Step{3, 9, true}, Step{1, 3, true},
                 Step{0, 3, false}, Step{-4, 3, false}, Step{2, 0, true}}) {
    SCOPED_TRACE(std::to_string(s.level) + ": " + std::to_string(s.stars));
    EXPECT_EQ(LevelStars::Raise(s.level, s.stars), s.raised);
  }
  // 9 stars are three, 0 is the one star every win earns.
  EXPECT_EQ(LevelStars::All(), (std::map<int, int>{{1, 3}, {2, 1}, {3, 3}}));
  EXPECT_EQ(LevelStars::Best(1), 3);
  EXPECT_EQ(LevelStars::Best(4), 0);
  EXPECT_EQ(LevelStars::Total(), 7);
  EXPECT_EQ(store.GetString(LevelStars::kKey), R"({"1":3,"2":1,"3":3})");
  EXPECT_EQ(ChangesSent(), 4u);
}

TEST_F(LevelStarsTest, AStoredValueOfTheWrongShapeKeepsWhatIsAStarCountOfALevel) {
  store.SetString(LevelStars::kKey,
                  R"({"1": 3, "x": 2, "0": 1, "-2": 1, "+5": 1, "2": 7, "3": "2", "4": 2, "6": 1.5})");
  EXPECT_EQ(LevelStars::All(), (std::map<int, int>{{1, 3}, {4, 2}}));
  EXPECT_TRUE(LevelStars::Raise(5, 1));
  EXPECT_EQ(store.GetString(LevelStars::kKey), R"({"1":3,"4":2,"5":1})");
  EXPECT_EQ(logs.Count(platform::LogLevel::kWarning), 0u) << logs.Dump();

  for (const char* broken : {"not json", "[1, 2]", "3"}) {
    SCOPED_TRACE(broken);
    logs.lines.clear();
    store.SetString(LevelStars::kKey, broken);
    EXPECT_EQ(LevelStars::Total(), 0);
    EXPECT_TRUE(LevelStars::Raise(2, 2));
    EXPECT_EQ(store.GetString(LevelStars::kKey), R"({"2":2})");
    EXPECT_EQ(logs.Count(platform::LogLevel::kWarning, {"LevelStars"}), 1u) << logs.Dump();
  }
}

}  // namespace
