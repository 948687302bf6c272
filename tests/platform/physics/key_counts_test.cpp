#include "platform/physics/detail/key_counts.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using platform::detail::KeyCounts;

// Random adds and removes over few keys (long probe runs, removals in the middle of them, the
// table growing from small) answer as a map of counts does.
TEST(KeyCounts, AnswersAsAMapOfCountsThroughAddsRemovesAndGrowth) {
  for (size_t reserve : {size_t(0), size_t(4), size_t(64)}) {
    SCOPED_TRACE(reserve);
    KeyCounts table;
    table.Reserve(reserve);
    std::map<uint64_t, int> model;
    std::mt19937_64 random(7);
    for (int step = 0; step < 20000; ++step) {
      // Keys shaped like the scan's (two serials), over a range small enough to collide often.
      const uint64_t key = ((random() % 40 + 1) << 32) | (random() % 40 + 1);
      if (random() % 3 != 0) {
        table.Add(key);
        ++model[key];
      } else {
        auto it = model.find(key);
        const bool last = it != model.end() && it->second == 1;
        EXPECT_EQ(table.Remove(key), last) << step;
        if (it != model.end() && --it->second == 0) model.erase(it);
      }
      if (step % 97 == 0) {
        for (uint64_t a = 1; a <= 40; ++a)
          for (uint64_t b = 1; b <= 40; b += 13)
            ASSERT_EQ(table.Contains((a << 32) | b), model.count((a << 32) | b) > 0);
      }
    }
    for (const auto& [key, count] : model) EXPECT_TRUE(table.Contains(key));
  }
}
