/*
 * Tests the random helpers statistically and the range sort by exact results. The random tests
 * each start an engine with a fixed seed, which the helpers draw from, and count outcomes over
 * many calls. The sort test runs small cases, including ranges that do not fit the list, and then
 * long runs that would drive a naive quicksort to its greatest depth.
 */
#include "framework/util/math_extend.h"

#include "platform/scene/engine.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace OrvoFramework;

namespace {

TEST(MathExtendTest, PercentRollsAgainstZeroToNinetyNine) {
  sltest::TempAssets assets;
  // The fixed seed makes the rolls repeat from run to run, so the tolerances below cannot fail by
  // chance now and then.
  platform::Engine engine{{.assetsDir = assets.dir(), .seed = 42}};
  int zeroHits = 0, fiftyHits = 0;
  const int rolls = 20000;
  for (int i = 0; i < rolls; ++i) {
    zeroHits += MathExtend::Percent(0);
    fiftyHits += MathExtend::Percent(50);
    // A roll never exceeds 99, so 99 already succeeds on each call, and -1 lies below the lowest
    // roll.
    ASSERT_TRUE(MathExtend::Percent(99));
    ASSERT_TRUE(MathExtend::Percent(1000));
    ASSERT_FALSE(MathExtend::Percent(-1));
  }
  // About 200 hits are expected with a standard deviation near 14, so 60 leaves over four
  // deviations.
  EXPECT_NEAR(zeroHits, rolls / 100, 60);         // 1 in 100
  EXPECT_NEAR(fiftyHits, rolls * 51 / 100, 400);  // 0..50: 51 in 100
}

TEST(MathExtendTest, GetRandomValuePicksEveryElementAndNothingFromAnEmptyList) {
  sltest::TempAssets assets;
  platform::Engine engine{{.assetsDir = assets.dir(), .seed = 7}};
  const std::vector<int> values = {10, 20, 30};
  std::vector<int> seen(3, 0);
  for (int i = 0; i < 300; ++i) {
    const int* v = MathExtend::GetRandomValue(values);
    ASSERT_NE(v, nullptr);
    // The result points into the list itself, so its distance from the first element is the index.
    ++seen[static_cast<size_t>(v - values.data())];
  }
  for (int n : seen) EXPECT_GT(n, 50);
  std::vector<int> none;
  EXPECT_EQ(MathExtend::GetRandomValue(none), nullptr);
}

TEST(MathExtendTest, QuickSortSortsTheInclusiveRangeInPlace) {
  struct Case {
    std::vector<int> nums;
    int left, right;
    std::vector<int> sorted;
  } cases[] = {
      {{3, 1, 2}, 0, 2, {1, 2, 3}},
      {{5, 2, 2, 9, 2, 0}, 0, 5, {0, 2, 2, 2, 5, 9}},
      {{9, 4, 3, 1, 0}, 1, 3, {9, 1, 3, 4, 0}},  // only 1..3
      {{2, 1}, 1, 1, {2, 1}},
      {{2, 1}, 0, 5, {2, 1}},  // outside the list: left alone
      {{2, 1}, -1, 1, {2, 1}},
  };
  sltest::LogCapture log;
  for (Case& c : cases) {
    MathExtend::QuickSort(c.nums, c.left, c.right);
    EXPECT_EQ(c.nums, c.sorted);
  }
  // Two of the cases name a range outside their list, right 5 and left -1 with two elements, and
  // each logs one error.
  EXPECT_EQ(log.Count(platform::LogLevel::kError, {"QuickSort"}), 2u);

  // Runs already in order either way and runs of one value, the worst cases for a first-element
  // pivot.
  std::vector<int> descending(3000), ascending(3000), same(3000, 4);
  // Filling from the back gives 2999 down to 0.
  std::iota(descending.rbegin(), descending.rend(), 0);
  std::iota(ascending.begin(), ascending.end(), 0);
  for (std::vector<int>* run : {&descending, &ascending, &same}) {
    MathExtend::QuickSort(*run, 0, static_cast<int>(run->size()) - 1);
    EXPECT_TRUE(std::is_sorted(run->begin(), run->end()));
  }
}

}  // namespace
