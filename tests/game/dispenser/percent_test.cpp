// How an amount reads as a whole percentage: the nearest whole number, but 100 only for a full cup.

#include "game/dispenser/percent.h"

#include <gtest/gtest.h>

namespace {

// Adds `count` tenths one by one in 32-bit floats, as the cup does.
float Tenths(int count) {
  float sum = 0;
  for (int i = 0; i < count; ++i) sum += 0.1f;
  return sum;
}

TEST(WholePercentTest, RoundsToTheNearestWholeAndReadsFullOnlyOnceFull) {
  struct Case {
    float amount;
    int percent;
  } const cases[] = {
      {0, 0},
      {0.4f, 0},
      {0.5f, 1},
      {12.34f, 12},
      {49.5f, 50},
      {58.9f, 59},
      {Tenths(589), 59},
      {Tenths(40), 4},
      {99.4f, 99},
      {99.5f, 99},
      {Tenths(1000), 99},
      {100, 100},
      {Tenths(1001), 100},
      {-0.01f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(WholePercent(c.amount), c.percent);
    EXPECT_EQ(PercentText(c.amount), std::to_string(c.percent) + "%");
  }
}

}  // namespace
