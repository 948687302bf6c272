#pragma once
// What the solver bot found for each level layout, read from "Level/Solutions" (written by
// tools/solver, never by hand): the star thresholds a won attempt is measured against and the
// lines of the stored solution that a hint shows.
//
//   {"format": 1,
//    "layouts": {
//      "2": {"best":  {"wasted": 31, "lineLength": 1.9},
//            "stars": {"1": {"three": {"wasted": 60, "lineLength": 3.0},
//                            "two":   {"wasted": 150, "lineLength": 6.0}},
//                      "2": {...}, "3": {...}},
//            "hint":  [[[-1.2, -2.9], [-1.9, -3.4]], ...]}}}
//
// Layouts are template numbers ("1".."11"); "stars" is keyed by the number of kinds in the order;
// "hint" holds lines as world points in the plane z = 0, in the order they were drawn. Amounts of
// liquid are particles, lengths world units.

#include "platform/math/vector.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

struct StarThreshold {
  int wasted = 0;        // at most this many particles poured but not in the cup
  float lineLength = 0;  // and at most this much line drawn
};

struct LayoutSolution {
  int bestWasted = 0;
  float bestLineLength = 0;
  std::map<int, StarThreshold> three, two;  // by the number of kinds in the order
  std::vector<std::vector<platform::Vector2>> hint;
};

class LevelSolutions {
 public:
  static constexpr const char* kPath = "Level/Solutions";
  static constexpr int kFormat = 1;

  // Reads `text` (`name` for messages). A file that is not of this shape gives an empty table
  // and an error line naming the file and what is wrong; a bad layout entry is skipped with one.
  static LevelSolutions Parse(const std::string& text, const std::string& name);
  // The table of the running game's assets, read once per loaded asset; empty without the file.
  static const LevelSolutions& Current();

  // The entry of template number `layout`, or nullptr when the bot has not solved it.
  const LayoutSolution* Find(int layout) const;

  // The stars (1 to 3) of a won attempt at `layout` with an order of `kinds` kinds. Without
  // thresholds for it a win earns one star.
  int Stars(int layout, int kinds, int wasted, float lineLength) const;

 private:
  std::map<int, LayoutSolution> _layouts;
};
