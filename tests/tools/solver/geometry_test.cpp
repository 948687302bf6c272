// The solver's reading of the level templates and its model of where a stream goes: a wrong
// sign or a misread wall would send the bot after lines the game refuses or that miss.

#include "tools/solver/geometry.h"

#include "tools/solver/planner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace solver {
namespace {

Layout Load(int number) {
  std::string error;
  std::optional<Layout> layout = LoadLayout(SODALINE_ASSETS_DIR, number, &error);
  EXPECT_TRUE(layout) << error;
  return layout ? *layout : Layout{};
}

TEST(SolverLayout, ReadsTheCupAndTheWallsOfTheTemplate) {
  const Layout one = Load(1);
  EXPECT_FLOAT_EQ(one.cup.x, 0.0f);
  EXPECT_FLOAT_EQ(one.cup.y, -5.8f);
  ASSERT_EQ(one.walls.size(), 2u);
  // The left wall of the funnel runs from (-3.9, 0.8) to (-0.85, -2.55), 0.3 thick.
  const Segment& left = one.walls[0];
  const Vector2 high = left.a.y > left.b.y ? left.a : left.b, low = left.a.y > left.b.y ? left.b : left.a;
  EXPECT_NEAR(high.x, -3.9f, 1e-3f);
  EXPECT_NEAR(high.y, 0.8f, 1e-3f);
  EXPECT_NEAR(low.x, -0.85f, 1e-3f);
  EXPECT_NEAR(low.y, -2.55f, 1e-3f);
  EXPECT_FLOAT_EQ(left.half, 0.15f);

  std::string error;
  EXPECT_FALSE(LoadLayout(SODALINE_ASSETS_DIR, 99, &error));
  EXPECT_NE(error.find("Level99.json"), std::string::npos) << error;
}

TEST(SolverTrace, FollowsWallsToTheCupOrPastIt) {
  struct Case {
    const char* name;
    int layout, nozzle;
    bool inCup;
  } const kCases[] = {
      {"funnel, left nozzle slides in", 1, 0, true},         {"funnel, middle nozzle falls in", 1, 4, true},
      {"funnel, last nozzle passes it", 1, 8, false},        {"roof sheds right of a left cup", 2, 0, false},
      {"roof's far side falls beside the cup", 2, 8, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Trace t = TraceStream(Load(c.layout), {}, NozzleSource(c.nozzle));
    EXPECT_EQ(t.inCup, c.inCup);
    ASSERT_FALSE(t.falls.empty());
    EXPECT_FLOAT_EQ(t.falls.front().x, NozzleSource(c.nozzle).x);
  }
}

TEST(SolverPlanner, ProposesLinesTheGameWouldAcceptThatLeadIn) {
  const Layout one = Load(1);
  // A stream that goes in needs nothing.
  const auto none = WaysInto(one, {}, NozzleSource(4), {}, 3);
  ASSERT_EQ(none.size(), 1u);
  EXPECT_TRUE(none[0].empty());
  // The last nozzle needs a line; every proposal stays clear of the walls and keeps the others in.
  const std::vector<Vector2> keep = {NozzleSource(0), NozzleSource(4)};
  const auto ways = WaysInto(one, {}, NozzleSource(8), keep, 3);
  ASSERT_FALSE(ways.empty());
  for (const std::vector<Line>& way : ways) {
    ASSERT_FALSE(way.empty());
    for (const Line& line : way)
      for (size_t i = 1; i < line.size(); ++i) EXPECT_TRUE(StretchClear(one, line[i - 1], line[i], 0));
    EXPECT_TRUE(TraceStream(one, way, NozzleSource(8)).inCup);
    for (Vector2 k : keep) EXPECT_TRUE(TraceStream(one, way, k).inCup);
  }
  // A stretch through a wall is refused.
  EXPECT_FALSE(StretchClear(one, {-3.0f, -1.0f}, {-1.0f, 1.0f}, 0));
}

}  // namespace
}  // namespace solver
