#pragma once
// Solving one case (a level and an order, or an order class): find a seed whose customer asks
// for it, propose line sets from the geometry, measure each set's streams in the game, play the
// order with the best ones and keep the best win (fewest particles wasted, then shortest lines).

#include "tools/solver/game_run.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace solver {

struct Paths {
  std::filesystem::path sodaline, assets, work;
  bool record = false;   // the game can write replays (--record)
  bool verbose = false;  // each measured set and each play reported on stderr
};

struct Case {
  int level = 1;
  std::optional<Order> order;  // an exact order; else any of the class below
  int kinds = 1;               // the class: this many kinds...
  std::optional<bool> ice;     // ...with or without ice (none: either)
  std::string Name() const;    // "level03-2kinds-ice"
};

struct Solution {
  Case what;
  bool solved = false;
  std::string why;  // why not
  uint64_t seed = 0;
  Order order;
  std::vector<Line> lines;
  Outcome outcome;
  int setsTried = 0, playsTried = 0;
  std::filesystem::path replay;  // the winning run's recording in the work folder, if recorded
};

// The template a level number builds (levels 12 on repeat 1..11).
int LayoutOf(int level);

Solution SolveCase(const Paths& paths, const Case& c);

// The sets a pass plays, in the order given: `ranked` holds (weakest share, set) from the best
// down (a share below 0: not measured). The first set that is not `settled` (played and lost for
// a reason a longer fill would not change) plays whatever its share, so that a wider pass plays
// the best set that has not lost yet; after it only those whose weakest share is `working` at
// least; `plays` at the most.
std::vector<size_t> SetsToPlay(const std::vector<std::pair<float, size_t>>& ranked,
                               const std::vector<bool>& settled, int plays, float working);

// Plays a solved case's win once more (its seed, lines and pours: the game is deterministic),
// recording it to `replay`: the recording then judges the win by the star thresholds the game
// reads now. False (and `why`) when it did not win again with the same figures.
bool PlayAgain(const Paths& paths, const Solution& sol, const std::filesystem::path& replay,
               std::string* why);

// The share of each nozzle's stream that reaches the cup with `lines` drawn at `level`, in
// nozzle order (ice: 1 when a cube went in); empty when the lines could not be drawn.
std::vector<float> MeasureAllNozzles(const Paths& paths, int level, const std::vector<Line>& lines,
                                     const std::string& name);

}  // namespace solver
