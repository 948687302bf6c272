// The tiles of a coverage texture: what is marked is what the rectangles cover, once each, within
// the plane, and only whole tiles are unmarked.

#include "platform/render/detail/texture_pixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::detail::PixelRect;
using platform::detail::TileMask;

namespace {

constexpr int kT = TileMask::kTile;

// A plane of 5 x 4 tiles whose last column and row are partial.
constexpr int kWidth = 4 * kT + 7, kHeight = 3 * kT + 5;

// How many rectangles of the mask cover each pixel.
std::vector<int> Painted(const TileMask& mask) {
  std::vector<int> count(size_t(kWidth * kHeight), 0);
  for (const PixelRect& r : mask.Rects()) {
    EXPECT_FALSE(r.empty());
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= kWidth && r.y + r.h <= kHeight)
        << r.x << "," << r.y << " " << r.w << "x" << r.h;
    for (int y = std::max(0, r.y); y < std::min(kHeight, r.y + r.h); ++y)
      for (int x = std::max(0, r.x); x < std::min(kWidth, r.x + r.w); ++x) ++count[size_t(y * kWidth + x)];
  }
  return count;
}

TEST(TileMaskTest, RectanglesCoverTheMarkedTilesOnce) {
  // Each case lists rows of tiles, '#' marked.
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    size_t maxRects;  // runs that span the same columns join downwards
  };
  const Case kCases[] = {
      {"empty", {".....", ".....", ".....", "....."}, 0},
      {"full", {"#####", "#####", "#####", "#####"}, 1},
      {"stream and heap", {"..#..", "..#..", "#####", "#####"}, 2},
      {"checker", {"#.#.#", ".#.#.", "#.#.#", ".#.#."}, 10},
      {"staircase", {"#....", "##...", "###..", "####."}, 4},
      {"two columns", {"#...#", "#...#", "#...#", "....#"}, 2},
      {"partial corner", {".....", ".....", ".....", "....#"}, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TileMask mask;
    mask.Reset(kWidth, kHeight);
    for (int ty = 0; ty < 4; ++ty)
      for (int tx = 0; tx < 5; ++tx)
        if (c.rows[size_t(ty)][size_t(tx)] == '#')
          mask.Mark({tx * kT + 3, ty * kT + 2, 1, 1});  // one pixel marks its tile
    EXPECT_LE(mask.Rects().size(), c.maxRects);
    const std::vector<int> count = Painted(mask);
    PixelRect bounds;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool marked = c.rows[size_t(y / kT)][size_t(x / kT)] == '#';
        ASSERT_EQ(count[size_t(y * kWidth + x)], marked ? 1 : 0) << "pixel " << x << "," << y;
        if (marked) bounds = bounds.Union({x, y, 1, 1});
      }
    const PixelRect got = mask.Bounds();
    EXPECT_TRUE(got.x == bounds.x && got.y == bounds.y && got.w == bounds.w && got.h == bounds.h);
    EXPECT_EQ(mask.empty(), bounds.empty());
  }
}

TEST(TileMaskTest, MarkingAndUnmarkingFollowTheTilesARectangleTouches) {
  TileMask mask;
  mask.Reset(kWidth, kHeight);
  mask.Mark({kT - 1, kT - 1, 2, 2});  // a 2 x 2 square on the corner of four tiles
  EXPECT_EQ(mask.Rects().size(), 1u);
  const PixelRect four = mask.Bounds();
  EXPECT_TRUE(four.x == 0 && four.y == 0 && four.w == 2 * kT && four.h == 2 * kT);

  mask.Unmark({1, 1, 2 * kT, 2 * kT});  // holds no tile whole but the one at (1, 1)
  EXPECT_EQ(Painted(mask)[size_t(kT * kWidth + kT)], 0);
  EXPECT_EQ(Painted(mask)[0], 1);
  mask.Unmark({0, 0, kWidth, kHeight});
  EXPECT_TRUE(mask.empty());

  // The partial tiles at the plane's edges are whole for a rectangle that reaches the edge.
  mask.Mark({kWidth - 1, kHeight - 1, 1, 1});
  mask.Unmark({4 * kT, 3 * kT, 7, 5});
  EXPECT_TRUE(mask.empty());
  // Outside the plane nothing is marked.
  mask.Mark({kWidth, 0, 10, 10});
  mask.Mark({-20, -20, 10, 10});
  EXPECT_TRUE(mask.empty());
}

}  // namespace
