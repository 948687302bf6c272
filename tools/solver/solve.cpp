#include "tools/solver/solve.h"

#include "tools/solver/planner.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <numeric>

namespace solver {
namespace {

constexpr int kSeedsTried = 600;  // an order class turns up within a few dozen seeds
// Line sets proposed per case (plus the one for every nozzle) and how many of the best measured
// are played in full; the second pass runs only when the first found no win.
// An attempt whose cup is not full after `longestFill` game seconds is given up: a win that slow
// wastes most of what it pours, and its replay costs the suite much; the wider pass allows more.
struct Pass {
  int branches, plays;
  double longestFill;
};
constexpr Pass kPasses[] = {{6, 3, 90}, {14, 6, 150}};
constexpr float kWorking = 0.5f;      // a set whose weakest stream brings this share in is played
constexpr size_t kStreamsPerRun = 4;  // a run measures at most this many streams (the cup holds 100)

bool Matches(const Case& c, const Order& o) {
  if (c.order) {
    if (o.kinds.size() != c.order->kinds.size()) return false;
    for (size_t i = 0; i < o.kinds.size(); ++i)
      if (o.kinds[i].first != c.order->kinds[i].first ||
          std::lround(o.kinds[i].second) != std::lround(c.order->kinds[i].second))
        return false;
  } else if (static_cast<int>(o.kinds.size()) != c.kinds) {
    return false;
  }
  return !c.ice || *c.ice == o.ice;
}

// The kinds an order pours, in pouring order: ice first.
std::vector<std::string> Pours(const Order& o) {
  std::vector<std::string> kinds;
  if (o.ice) kinds.push_back("Ice");
  for (const auto& k : o.kinds) kinds.push_back(k.first);
  return kinds;
}

Setup MakeSetup(const Paths& paths, const std::string& folder, int level, uint64_t seed) {
  Setup s;
  s.sodaline = paths.sodaline;
  s.assets = paths.assets;
  s.folder = paths.work / folder;
  s.level = level;
  s.seed = seed;
  return s;
}

// Opens a run at the dispenser with `lines` drawn; false (and `why`) when any step fails.
bool Prepare(GameRun& run, const std::vector<Line>& lines, std::string* why) {
  if (!run.Open(why) || !run.EnterDispenser(why)) return false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!run.Draw(lines[i])) {
      *why = "line " + std::to_string(i + 1) + " was refused";
      return false;
    }
  }
  return true;
}

std::vector<float> Measure(const Paths& paths, const std::string& folder, int level, uint64_t seed,
                           const std::vector<Line>& lines, const std::vector<std::string>& kinds) {
  std::vector<float> shares;
  for (size_t from = 0; from < kinds.size(); from += kStreamsPerRun) {
    GameRun run(MakeSetup(paths, folder, level, seed));
    std::string why;
    if (!Prepare(run, lines, &why)) return {};
    const std::vector<std::string> part(
        kinds.begin() + static_cast<long>(from),
        kinds.begin() + static_cast<long>(std::min(kinds.size(), from + kStreamsPerRun)));
    for (float share : MeasureStreams(run, part)) shares.push_back(share);
    run.Quit();
  }
  return shares;
}

bool Better(const Outcome& a, const std::vector<Line>& la, const Outcome& b, const std::vector<Line>& lb) {
  if (a.wasted != b.wasted) return a.wasted < b.wasted;
  return TotalLength(la) < TotalLength(lb);
}

}  // namespace

int LayoutOf(int level) { return level <= 11 ? level : (level - 12) % 11 + 1; }

std::string Case::Name() const {
  char text[64];
  if (order) {
    std::snprintf(text, sizeof text, "level%02d-order", level);
  } else {
    std::snprintf(text, sizeof text, "level%02d-%dkinds-%s", LayoutOf(level), kinds,
                  !ice ? "any" : (*ice ? "ice" : "noice"));
  }
  return text;
}

Solution SolveCase(const Paths& paths, const Case& c) {
  Solution sol;
  sol.what = c;
  std::string error;
  const std::optional<Layout> layout = LoadLayout(paths.assets, LayoutOf(c.level), &error);
  if (!layout) {
    sol.why = error;
    return sol;
  }
  const std::string name = c.Name();
  // A seed whose first customer orders what is asked.
  const uint64_t first = 1000 * static_cast<uint64_t>(c.level) + 100 * static_cast<uint64_t>(c.kinds);
  for (uint64_t seed = first; seed < first + kSeedsTried && !sol.seed; ++seed) {
    GameRun run(MakeSetup(paths, name + "/seed", c.level, seed));
    const std::optional<Order> order = run.Open(&error);
    run.Quit();
    if (!order) {
      sol.why = error;
      return sol;
    }
    if (Matches(c, *order)) {
      sol.seed = seed;
      sol.order = *order;
    }
  }
  if (!sol.seed) {
    sol.why = "no seed from " + std::to_string(first) + " on orders this at level " + std::to_string(c.level);
    return sol;
  }

  // Line sets for the streams this order pours, and the one for every nozzle; when none of them
  // wins, a wider search: more sets, more of them played.
  const std::vector<std::string> pours = Pours(sol.order);
  std::vector<Vector2> sources, every;
  for (const std::string& kind : pours) sources.push_back(NozzleSource(NozzleOf(kind)));
  for (int i = 0; i < kNozzles; ++i) every.push_back(NozzleSource(i));
  // Every set proposed so far, its measured weakest share, and whether it is settled: played and
  // lost for a reason a longer fill would not change.
  std::vector<std::vector<Line>> sets;
  std::vector<std::pair<float, size_t>> ranked;
  std::vector<bool> settled;
  // The cubes' own lines first; then, as a second opinion, the lines that would serve them if they
  // ran like liquid (the model's rule for where cubes stay is coarse).
  Layout cubesRun = *layout;
  cubesRun.cubesStay = false;
  for (const Pass& pass : kPasses) {
    if (sol.solved) break;
    const size_t known = sets.size();
    auto add = [&](const std::vector<Line>& set) {
      if (std::find(sets.begin(), sets.end(), set) == sets.end()) sets.push_back(set);
    };
    for (const std::vector<Line>& set : LineSets(*layout, sources, pass.branches)) add(set);
    for (const std::vector<Line>& set : LineSets(*layout, every, 1)) add(set);
    if (sol.order.ice)
      for (const std::vector<Line>& set : LineSets(cubesRun, sources, pass.branches / 2)) add(set);

    // Measured: the share of the weakest stream (close shares count as equal: the shorter first).
    for (size_t i = known; i < sets.size(); ++i) {
      const std::vector<float> shares = Measure(paths, name + "/measure", c.level, sol.seed, sets[i], pours);
      ++sol.setsTried;
      const float weakest = shares.empty() ? -1 : *std::min_element(shares.begin(), shares.end());
      ranked.emplace_back(std::round(weakest * 10) / 10, i);
      if (paths.verbose) {
        std::fprintf(stderr, "%s: set %zu (%zu lines, %.2f long) shares", name.c_str(), i, sets[i].size(),
                     TotalLength(sets[i]));
        for (float share : shares) std::fprintf(stderr, " %.2f", share);
        std::fprintf(stderr, "\n");
      }
      settled.push_back(false);
    }
    std::stable_sort(ranked.begin(), ranked.end(), [&](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first > b.first;
      return TotalLength(sets[a.second]) < TotalLength(sets[b.second]);
    });

    for (const size_t set : SetsToPlay(ranked, settled, pass.plays, kWorking)) {
      const std::vector<Line>& lines = sets[set];
      Setup setup = MakeSetup(paths, name + "/play" + std::to_string(sol.playsTried), c.level, sol.seed);
      if (paths.record) setup.record = setup.folder / "attempt.replay";
      GameRun run(setup);
      ++sol.playsTried;
      settled[set] = true;
      std::string why;
      if (!Prepare(run, lines, &why)) {
        sol.why = why;
        continue;
      }
      const Outcome outcome = PlayOrder(run, sol.order, pass.longestFill);
      if (paths.verbose)
        std::fprintf(stderr, "%s: played set %zu: %s\n", name.c_str(), set,
                     outcome.right ? "won" : outcome.why.c_str());
      if (!outcome.right) {
        if (!sol.solved) sol.why = outcome.why;
        if (outcome.slow) settled[set] = false;  // a longer fill may still win
        continue;
      }
      if (!sol.solved || Better(outcome, lines, sol.outcome, sol.lines)) {
        sol.solved = true;
        sol.why.clear();
        sol.lines = lines;
        sol.outcome = outcome;
        sol.replay = setup.record;
      }
    }
  }
  if (!sol.solved && sol.why.empty()) sol.why = "no line set brings every stream of the order into the cup";
  return sol;
}

std::vector<size_t> SetsToPlay(const std::vector<std::pair<float, size_t>>& ranked,
                               const std::vector<bool>& settled, int plays, float working) {
  std::vector<size_t> chosen;
  for (const auto& [share, set] : ranked) {
    if (int(chosen.size()) >= plays) break;
    if (share < 0 || settled[set] || (!chosen.empty() && share < working)) continue;
    chosen.push_back(set);
  }
  return chosen;
}

bool PlayAgain(const Paths& paths, const Solution& sol, const std::filesystem::path& replay,
               std::string* why) {
  Setup setup = MakeSetup(paths, sol.what.Name() + "/again", sol.what.level, sol.seed);
  setup.record = replay;
  std::error_code ec;
  std::filesystem::remove(replay, ec);
  GameRun run(setup);
  if (!Prepare(run, sol.lines, why)) return false;
  const Outcome outcome = PlayOrder(run, sol.order, std::prev(std::end(kPasses))->longestFill);
  if (!outcome.right) {
    *why = "did not win again: " + outcome.why;
    return false;
  }
  if (outcome.wasted != sol.outcome.wasted || outcome.fillTime != sol.outcome.fillTime) {
    *why = "won again with other figures (" + std::to_string(outcome.wasted) + " wasted, not " +
           std::to_string(sol.outcome.wasted) + ")";
    return false;
  }
  if (!std::filesystem::exists(replay)) {
    *why = "no replay was written";
    return false;
  }
  return true;
}

std::vector<float> MeasureAllNozzles(const Paths& paths, int level, const std::vector<Line>& lines,
                                     const std::string& name) {
  std::vector<std::string> kinds = {"Ice"};
  for (const char* kind : OutletKinds())
    if (std::string(kind) != "Ice") kinds.push_back(kind);
  const std::vector<float> measured = Measure(paths, name, level, 1, lines, kinds);
  if (measured.size() != kinds.size()) return {};
  std::vector<float> byNozzle(kNozzles, 0);
  for (size_t i = 0; i < kinds.size(); ++i) byNozzle[static_cast<size_t>(NozzleOf(kinds[i]))] = measured[i];
  return byNozzle;
}

}  // namespace solver
