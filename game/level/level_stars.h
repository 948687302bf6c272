#pragma once
// The best stars the player has earned on each level, and the stars a won attempt earns.
//
// A win earns 1 to 3 stars from the attempt's wasted particles and line length against the
// thresholds the solver stored for the level's layout (LevelSolutions). The best per level is
// kept in the store under "LevelStars" as one JSON object of level number to stars, for example
// {"1": 3, "2": 1}; it is only ever raised, and each raise sends StarsChangedEvent (the diamond
// counter shows the total). Entries that are not a level number (1 or more) with 1..3 stars are
// ignored when read and dropped at the next raise.

#include "framework/core/events.h"

#include <map>

// The best stars of a level went up.
class StarsChangedEvent : public OrvoFramework::OrvoEventBase {};

class LevelStars {
 public:
  static constexpr const char* kKey = "LevelStars";
  static constexpr int kMaxStars = 3;

  // The stars of a win on level `level` with an order of `kinds` kinds, `wasted` particles
  // wasted and `lineLength` world units of line drawn (1 without thresholds for its layout).
  static int Earned(int level, int kinds, int wasted, float lineLength);

  // Level number -> best stars, for every level with stars (none without a store).
  static std::map<int, int> All();
  // The best stars of `level`; 0 when it has none.
  static int Best(int level);
  // The sum of the best stars of every level.
  static int Total();
  // Keeps `stars` (clamped to 1..3) as the best of `level` when it is more than the best so far;
  // true (and StarsChangedEvent sent) when it was. Levels below 1 keep nothing.
  static bool Raise(int level, int stars);
};
