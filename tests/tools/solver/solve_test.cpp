// Which measured line sets a pass of the solver plays: the best that has not lost yet, whatever
// its share (a wider pass after a first that lost must play something), then only sets whose
// weakest stream works.

#include "tools/solver/solve.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace solver {
namespace {

TEST(SolverSetsToPlay, PlaysTheBestThatHasNotLostThenOnlyWorkingSets) {
  // (weakest share, set), best first, as the pass ranks them.
  const std::vector<std::pair<float, size_t>> ranked = {{0.8f, 4}, {0.6f, 2}, {0.3f, 0}, {0.2f, 1}, {-1, 3}};
  struct Case {
    const char* name;
    std::vector<bool> settled;  // by set
    int plays;
    std::vector<size_t> expected;
  };
  const Case cases[] = {
      {"none lost yet", {false, false, false, false, false}, 3, {4, 2}},
      {"at most `plays`", {false, false, false, false, false}, 1, {4}},
      {"the best lost: the next plays", {false, false, false, false, true}, 3, {2}},
      {"all working sets lost: the best of the rest plays", {false, false, true, false, true}, 3, {0}},
      {"only an unmeasured set is left", {true, true, true, false, true}, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SetsToPlay(ranked, c.settled, c.plays, 0.5f), c.expected);
  }
}

}  // namespace
}  // namespace solver
