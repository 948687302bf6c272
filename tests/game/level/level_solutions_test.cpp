// The solver's table: stars from the thresholds of the order's kind count, hint lines, and files
// or entries of the wrong shape.

#include "game/level/level_solutions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* kTable = R"({"format": 1, "layouts": {
  "2": {"best": {"wasted": 30, "lineLength": 2},
        "stars": {"1": {"three": {"wasted": 60, "lineLength": 3}, "two": {"wasted": 150, "lineLength": 6}},
                  "3": {"three": {"wasted": 90, "lineLength": 3}, "two": {"wasted": 200, "lineLength": 6}}},
        "hint": [[[-1.2, -2.9], [-1.9, -3.4], [-2.0, -3.6]]]},
  "7": {"best": {"wasted": 0, "lineLength": 0}}}})";

TEST(LevelSolutions, StarsFollowTheThresholdsOfTheOrdersKindCount) {
  const LevelSolutions table = LevelSolutions::Parse(kTable, "table");
  struct Case {
    int layout, kinds, wasted;
    float length;
    int stars;
  } cases[] = {
      {2, 1, 60, 3.0f, 3},                        // both at the three-star bounds
      {2, 1, 61, 3.0f, 2},                        // one particle more
      {2, 1, 10, 3.1f, 2},                        // a little more line
      {2, 1, 150, 6.0f, 2},                       // at the two-star bounds
      {2, 1, 151, 1.0f, 1}, {2, 3, 90, 1.0f, 3},  // three kinds may waste more
      {2, 2, 0, 0.0f, 1},                         // no thresholds for two kinds
      {7, 1, 0, 0.0f, 1},                         // a layout with a best but no thresholds
      {5, 1, 0, 0.0f, 1},                         // a layout the bot has not solved
  };
  for (const Case& c : cases)
    EXPECT_EQ(table.Stars(c.layout, c.kinds, c.wasted, c.length), c.stars)
        << "layout " << c.layout << ", " << c.kinds << " kinds, wasted " << c.wasted << ", length "
        << c.length;
}

TEST(LevelSolutions, KeepsTheHintLinesAndTheBest) {
  const LevelSolutions table = LevelSolutions::Parse(kTable, "table");
  const LayoutSolution* s = table.Find(2);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->bestWasted, 30);
  EXPECT_FLOAT_EQ(s->bestLineLength, 2.0f);
  ASSERT_EQ(s->hint.size(), 1u);
  ASSERT_EQ(s->hint[0].size(), 3u);
  EXPECT_FLOAT_EQ(s->hint[0][1].x, -1.9f);
  EXPECT_FLOAT_EQ(s->hint[0][1].y, -3.4f);
  EXPECT_TRUE(table.Find(7)->hint.empty());
}

TEST(LevelSolutions, ShapesThatAreWrongAreLeftOut) {
  // Whole files that are not a table: nothing is found.
  for (const char* text :
       {"", "[]", "{\"format\": 2, \"layouts\": {}}", "{\"format\": 1}", "{\"format\": 1,"})
    EXPECT_EQ(LevelSolutions::Parse(text, "bad").Find(1), nullptr) << text;
  // A bad entry is skipped, the good one beside it kept.
  const char* entries[] = {
      R"("best": {"wasted": -1, "lineLength": 0})",
      R"("best": {"wasted": 1e300, "lineLength": 0})",
      R"("best": {"wasted": 1, "lineLength": 0}, "stars": {"4": {"three": {"wasted": 1, "lineLength": 1}, "two": {"wasted": 1, "lineLength": 1}}})",
      R"("best": {"wasted": 1, "lineLength": 0}, "stars": {"1": {"three": {"wasted": 1, "lineLength": 1}}})",
      R"("best": {"wasted": 1, "lineLength": 0}, "hint": [[[0, 0]]])",
      R"("best": {"wasted": 1, "lineLength": 0}, "hint": [[[0, 0], [1, "a"]]])",
  };
  for (const char* entry : entries) {
    const std::string text = std::string(R"({"format": 1, "layouts": {"3": {)") + entry +
                             R"(}, "x": {}, "4": {"best": {"wasted": 5, "lineLength": 1}}}})";
    const LevelSolutions table = LevelSolutions::Parse(text, "bad");
    EXPECT_EQ(table.Find(3), nullptr) << entry;
    EXPECT_NE(table.Find(4), nullptr) << entry;
  }
}

}  // namespace
