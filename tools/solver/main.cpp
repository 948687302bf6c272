// sodaline-solver: proves levels solvable by playing them in the game (see README.md).
//
//   sodaline-solver --level 3 --order "CocaCola:50,Fanta:50" --ice --out a.replay
//   sodaline-solver --level 3 --kinds 2 --no-ice --out a.replay
//   sodaline-solver --validate [--jobs N]

#include "tools/solver/planner.h"
#include "tools/solver/solve.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using nlohmann::json;
using namespace solver;

namespace {

// Layout numbers run from 1 to this, and the arrays in Validate use layout - 1 as their index.
// LevelFor's 12 is the first level after these layouts, so the two numbers have to change
// together.
constexpr int kLayouts = 11;
// Star thresholds from the bot's best for a layout and a number of kinds: three stars within
// best x 1.25 plus an allowance, two within best x 2.5 plus a larger one. The allowances keep a
// best of zero (no line needed) reachable by a person.
constexpr float kThreeFactor = 1.25f, kTwoFactor = 2.5f;
// Added after the scaled best has been rounded up, so a best of 0 still allows 20 wasted particles
// for three stars and 60 for two.
constexpr int kThreeWaste = 20, kTwoWaste = 60;          // particles
constexpr float kThreeLength = 0.5f, kTwoLength = 1.5f;  // world units
// A stream counts as brought into the cup by a hint when this share of it arrives.
constexpr float kHintShare = 0.6f;

// `v` to `decimals` places, as the nearest double (written back as short as it reads).
double Round(double v, int decimals) {
  // Round(1.23456, 3) goes 1234.56, 1235, 1.235. The floats passed in are widened to double first,
  // and without this step 0.1f would be written with the digits of its float error.
  const double scale = std::pow(10.0, decimals);
  return std::round(v * scale) / scale;
}

// "CocaCola:50,Fanta:50" becomes two kinds with a share of 50 each, in the order given. Each
// refusal sets `error` before returning none.
std::optional<Order> ParseOrder(const std::string& text, std::string* error) {
  Order o;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    const auto colon = item.find(':');
    // The missing colon has to be tested first: substr(0, npos) is the whole item, so a bare
    // "Fanta" would pass as a kind. Ice has a nozzle of its own, hence the refusal by name; it is
    // asked for with --ice.
    if (colon == std::string::npos || NozzleOf(item.substr(0, colon)) < 0 || item.substr(0, colon) == "Ice") {
      *error = "not a kind:share pair of a drink: \"" + item + "\"";
      return std::nullopt;
    }
    o.kinds.emplace_back(item.substr(0, colon), std::stof(item.substr(colon + 1)));
  }
  // Empty text yields no item in the loop above and is caught here.
  if (o.kinds.empty() || o.kinds.size() > 3) {
    *error = "an order has one to three kinds";
    return std::nullopt;
  }
  // `ice` is still false here; the caller passes that wish on through the Case.
  return o;
}

// An array of lines, each an array of [x, y] pairs in drawing order. Three decimals are a tenth of
// a pixel at the window's 100 pixels per unit.
json LinesJson(const std::vector<Line>& lines) {
  json out = json::array();
  for (const Line& l : lines) {
    json points = json::array();
    for (Vector2 p : l) points.push_back({Round(p.x, 3), Round(p.y, 3)});
    out.push_back(points);
  }
  return out;
}

// Takes no lock itself, so a caller that prints from several threads has to hold one around the
// call, as Validate does.
void Print(const Solution& s, std::ostream& out) {
  out << s.what.Name() << ": ";
  if (!s.solved) {
    out << "NOT SOLVED (" << s.why << ")\n";
    return;
  }
  char figures[200];
  std::snprintf(figures, sizeof figures,
                "seed %llu, order %s, %zu line(s) %.2f long, %d wasted, %.1f s to fill%s",
                static_cast<unsigned long long>(s.seed), s.order.Text().c_str(), s.lines.size(),
                s.outcome.lineLength, s.outcome.wasted, s.outcome.fillTime,
                s.outcome.figuresFromGame ? "" : " (wasted estimated by the bot)");
  out << figures << "\n  lines " << LinesJson(s.lines).dump() << "\n";
}

// Runs `count` jobs on `threads` threads.
void RunPool(size_t count, int threads, const std::function<void(size_t)>& job) {
  // The threads share this counter, and next++ hands each index to exactly one of them. With 66
  // jobs on 8 threads, whichever thread finishes first takes index 8, so a slow game does not hold
  // up the others.
  std::atomic<size_t> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < std::max(1, threads); ++t)
    pool.emplace_back([&] {
      for (size_t i; (i = next++) < count;) job(i);
    });
  // The threads hold references to `next` and `job`, so they must end before this function
  // returns. The join also lets the caller read the jobs' results without a lock.
  for (std::thread& t : pool) t.join();
}

bool CopyReplay(const Solution& s, const fs::path& to) {
  if (s.replay.empty() || !fs::exists(s.replay)) return false;
  std::error_code ec;
  // The result here is not checked: a bare "a.replay" has an empty parent path, for which there is
  // nothing to create. copy_file sets `ec` anew, so the copy alone decides what is returned.
  fs::create_directories(to.parent_path(), ec);
  fs::copy_file(s.replay, to, fs::copy_options::overwrite_existing, ec);
  return !ec;
}

// The level a layout is played at for an order of `kinds` kinds: level 1 orders one kind only,
// so layout 1's other orders are played at level 12, which builds the same layout.
int LevelFor(int layout, int kinds) { return layout == 1 && kinds > 1 ? 12 : layout; }

// Compares the printed texts, not the numbers: 12.31 and 12.34 under "%.1f" give the single
// "12.3", while 12.3 and 13.1 give "12.3–13.1".
std::string Range(double lo, double hi, const char* format) {
  char a[32], b[32];
  std::snprintf(a, sizeof a, format, lo);
  std::snprintf(b, sizeof b, format, hi);
  return std::string(a) == b ? a : std::string(a) + "–" + b;
}

// Solves every case, picks a hint per layout, writes the thresholds, then records the replays
// against them and prints the report. Each stage reads the results of the one before, so a pool
// has to finish before the next stage starts. Returns the exit code: 1 when a case has no win or
// no replay.
int Validate(const Paths& paths, int jobs, const fs::path& replays, const fs::path& solutionsFile) {
  std::vector<Case> cases;
  for (int layout = 1; layout <= kLayouts; ++layout)
    for (int kinds = 1; kinds <= 3; ++kinds)
      for (bool ice : {false, true}) {
        Case c;
        // This is a level, not a layout: layout 1 with two kinds is stored as level 12. Code that
        // groups cases by layout has to go through LayoutOf.
        c.level = LevelFor(layout, kinds);
        c.kinds = kinds;
        c.ice = ice;
        cases.push_back(c);
      }
  // The folder holds this validation's replays only: none is left from a case that no longer wins.
  std::error_code ec;
  // rfind with position 0 is a prefix test, so files with other names stay. A missing folder sets
  // `ec` and gives an empty loop; CopyReplay creates the folder later.
  for (const fs::directory_entry& e : fs::directory_iterator(replays, ec))
    if (e.path().extension() == ".replay" && e.path().filename().string().rfind("level", 0) == 0)
      fs::remove(e.path(), ec);
  const auto started = std::chrono::steady_clock::now();
  // Sized up front so that each job writes its own element without a lock and pointers into it
  // stay valid below.
  std::vector<Solution> solved(cases.size());
  std::mutex printing;
  RunPool(cases.size(), jobs, [&](size_t i) {
    solved[i] = SolveCase(paths, cases[i]);
    // Held for the printing only, after the solving, so games still run side by side while the
    // lines of two cases do not mix.
    std::lock_guard<std::mutex> lock(printing);
    Print(solved[i], std::cerr);
  });

  // Hints: the line set that brings every nozzle in, when the game shows it does; else the lines
  // of the layout's solution with the most streams.
  std::vector<json> hints(kLayouts);
  // What each hint was taken from, for the report; it stays empty when a layout got none, and the
  // json in `hints` then stays null.
  std::vector<std::string> hintKind(kLayouts);
  RunPool(kLayouts, jobs, [&](size_t i) {
    const int layout = static_cast<int>(i) + 1;
    std::string error;
    // An unreadable layout is no failure here: `sets` stays empty and the search through the
    // solved cases takes over.
    const std::optional<Layout> geometry = LoadLayout(paths.assets, layout, &error);
    std::vector<Vector2> every;
    for (int n = 0; n < kNozzles; ++n) every.push_back(NozzleSource(n));
    const std::vector<std::vector<Line>> sets =
        geometry ? LineSets(*geometry, every, 1) : std::vector<std::vector<Line>>{};
    if (!sets.empty()) {
      const std::vector<float> shares =
          MeasureAllNozzles(paths, layout, sets[0], "hint" + std::to_string(layout));
      // The weakest nozzle decides: eight shares of 0.9 and one of 0.5 reject the set. The empty
      // test comes first because min_element of an empty range must not be dereferenced.
      if (!shares.empty() && *std::min_element(shares.begin(), shares.end()) >= kHintShare) {
        hints[i] = LinesJson(sets[0]);
        hintKind[i] = "every nozzle";
        return;
      }
    }
    // Cases were added by rising number of kinds, without ice before with ice, so walking
    // backwards meets three kinds with ice first. The test uses k before the decrement, which lets
    // the unsigned index reach 0 and stop without wrapping.
    for (size_t k = cases.size(); k-- > 0;)
      if (LayoutOf(cases[k].level) == layout && solved[k].solved) {
        hints[i] = LinesJson(solved[k].lines);
        hintKind[i] = cases[k].Name();
        return;
      }
  });

  // The table of solutions, the difficulty table.
  int failures = 0;
  json layouts = json::object();
  std::ostringstream table, detail;
  table << "| Level | Lines | Line length | Wasted | Time to fill (s) | Difficulty |\n"
        << "|---:|---:|---:|---:|---:|---:|\n";
  detail << "| Case | Order | Lines | Length | Wasted | Time (s) |\n|---|---|---:|---:|---:|---:|\n";
  std::vector<std::pair<double, int>> difficulty;
  for (int layout = 1; layout <= kLayouts; ++layout) {
    json stars = json::object();
    const Solution* best = nullptr;
    // Slots are lines, length, wasted and time, in the order of `v` below and of the table's
    // columns.
    double lo[4] = {1e9, 1e9, 1e9, 1e9}, hi[4] = {0, 0, 0, 0}, wastedSum = 0, lengthSum = 0;
    int count = 0;
    for (int kinds = 1; kinds <= 3; ++kinds) {
      const Solution* bestOfKinds = nullptr;
      for (size_t k = 0; k < cases.size(); ++k) {
        const Solution& s = solved[k];
        if (LayoutOf(cases[k].level) != layout || cases[k].kinds != kinds) continue;
        // An unsolved case gets a row and counts as a failure, but stays out of the ranges, sums
        // and thresholds.
        if (!s.solved) {
          ++failures;
          detail << "| " << s.what.Name() << " | – | NOT SOLVED: " << s.why << " | | | |\n";
          continue;
        }
        char row[256];
        std::snprintf(row, sizeof row, "| %s | %s | %zu | %.2f | %d | %.1f |\n", s.what.Name().c_str(),
                      s.order.Text().c_str(), s.lines.size(), s.outcome.lineLength, s.outcome.wasted,
                      s.outcome.fillTime);
        detail << row;
        const double v[4] = {static_cast<double>(s.lines.size()), s.outcome.lineLength,
                             static_cast<double>(s.outcome.wasted), s.outcome.fillTime};
        for (int f = 0; f < 4; ++f) lo[f] = std::min(lo[f], v[f]), hi[f] = std::max(hi[f], v[f]);
        wastedSum += s.outcome.wasted;
        lengthSum += s.outcome.lineLength;
        ++count;
        // Fewer wasted particles win whatever the line length; length only breaks a tie, and on a
        // full tie the earlier case stays.
        auto better = [](const Solution& a, const Solution* b) {
          return !b || a.outcome.wasted < b->outcome.wasted ||
                 (a.outcome.wasted == b->outcome.wasted && a.outcome.lineLength < b->outcome.lineLength);
        };
        if (better(s, bestOfKinds)) bestOfKinds = &s;
        if (better(s, best)) best = &s;
      }
      if (!bestOfKinds) continue;
      const float w = static_cast<float>(bestOfKinds->outcome.wasted), l = bestOfKinds->outcome.lineLength;
      // A best of 10 wasted and 2.00 units gives three stars up to ceil(12.5) + 20 = 33 and 3.00
      // units, and two stars up to 25 + 60 = 85 and 6.50 units.
      stars[std::to_string(kinds)] = {
          {"three",
           {{"wasted", static_cast<int>(std::ceil(w * kThreeFactor)) + kThreeWaste},
            {"lineLength", Round(l * kThreeFactor + kThreeLength, 2)}}},
          {"two",
           {{"wasted", static_cast<int>(std::ceil(w * kTwoFactor)) + kTwoWaste},
            {"lineLength", Round(l * kTwoFactor + kTwoLength, 2)}}}};
    }
    // A layout without a single win is left out of the solutions file, the table and the
    // difficulty order.
    if (!best) continue;
    layouts[std::to_string(layout)] = {
        {"best", {{"wasted", best->outcome.wasted}, {"lineLength", Round(best->outcome.lineLength, 2)}}},
        {"stars", stars},
        {"hint", hints[static_cast<size_t>(layout - 1)].is_null() ? json::array()
                                                                  : hints[static_cast<size_t>(layout - 1)]}};
    // Difficulty: the mean particles wasted plus 20 per unit of line the player has to draw.
    const double score = (wastedSum + 20 * lengthSum) / std::max(1, count);
    // The score comes first in the pair so that the sort below orders by it, then by layout
    // number. Two wins with 20 and 40 wasted and lines of 1 and 2 units score (60 + 20 * 3) / 2 =
    // 60.
    difficulty.emplace_back(score, layout);
    char row[256];
    std::snprintf(row, sizeof row, "| %d | %s | %s | %s | %s | %.0f |\n", layout,
                  Range(lo[0], hi[0], "%.0f").c_str(), Range(lo[1], hi[1], "%.2f").c_str(),
                  Range(lo[2], hi[2], "%.0f").c_str(), Range(lo[3], hi[3], "%.1f").c_str(), score);
    table << row;
  }
  std::sort(difficulty.begin(), difficulty.end());
  std::ostringstream order;
  for (size_t i = 0; i < difficulty.size(); ++i) order << (i ? ", " : "") << difficulty[i].second;

  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the games below start and read it.
  std::ofstream(solutionsFile) << json{{"format", 1}, {"layouts", layouts}}.dump(1) << "\n";
  // The replays: each win played once more now that the game reads the thresholds written
  // above, so that the stars in its final probe are the ones a playback earns.
  std::vector<std::string> replayErrors(cases.size());
  if (paths.record)
    RunPool(cases.size(), jobs, [&](size_t i) {
      Solution& s = solved[i];
      if (!s.solved) return;
      // Recorded in the work folder and copied only after the play succeeded, so a failed one
      // leaves no replay among the results.
      const fs::path again = paths.work / s.what.Name() / "final.replay";
      if (!PlayAgain(paths, s, again, &replayErrors[i])) return;
      s.replay = again;
      if (!CopyReplay(s, replays / (s.what.Name() + ".replay")))
        replayErrors[i] = "the replay could not be copied";
    });
  for (size_t i = 0; i < cases.size(); ++i) {
    if (replayErrors[i].empty()) continue;
    // No case is counted twice: an unsolved one leaves the job above before it can get a replay
    // error.
    ++failures;
    detail << "| " << solved[i].what.Name() << " | – | NO REPLAY: " << replayErrors[i] << " | | | |\n";
    std::cerr << solved[i].what.Name() << ": NO REPLAY (" << replayErrors[i] << ")\n";
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "Per level, over its six order classes (1, 2, 3 kinds, with and without ice), the "
               "range of the bot's winning attempts. Difficulty: mean particles wasted + 20 per "
               "unit of line.\n\n"
            << table.str() << "\nLayouts from easiest to hardest by that score: " << order.str() << ".\n\n"
            << detail.str() << "\nHints: ";
  for (int i = 0; i < kLayouts; ++i)
    std::cout << (i ? ", " : "") << i + 1 << " " << (hintKind[i].empty() ? "none" : hintKind[i]);
  std::printf(".\n\nValidated %zu cases in %.0f s with %d jobs; %d failed.\n", cases.size(), seconds, jobs,
              failures);
  return failures ? 1 : 0;
}

}  // namespace

// Exits with 0 on success, 1 when a level was not solved or its replay not written, and 2 when the
// options do not add up to a case.
int main(int argc, char** argv) {
  CLI::App app{"sodaline-solver: finds guide lines and pours that win a level, by playing it"};
  Paths paths;
  paths.sodaline = SODALINE_BINARY;
  paths.assets = SODALINE_SOURCE_DIR "/assets";
  paths.work = fs::temp_directory_path() / "sodaline-solver";
  int level = 0, kinds = 0;
  // hardware_concurrency may return 0 when the count is unknown.
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::string orderText, out;
  bool ice = false, noIce = false, validate = false;
  fs::path replays = SODALINE_SOURCE_DIR "/tests/data/replays";
  fs::path solutions = SODALINE_SOURCE_DIR "/assets/Resources/Level/Solutions.json";
  app.add_option("--level", level, "Level number (1..; 12 on repeat the layouts)")
      ->check(CLI::PositiveNumber);
  app.add_option("--order", orderText, "The order, e.g. \"CocaCola:50,Fanta:50\"");
  app.add_option("--kinds", kinds, "An order class: any order of this many kinds")->check(CLI::Range(1, 3));
  app.add_flag("--ice", ice, "The order wants ice");
  app.add_flag("--no-ice", noIce, "The order wants no ice")->excludes("--ice");
  app.add_option("--out", out, "Write the winning attempt's replay here");
  app.add_flag("--validate", validate,
               "Solve every layout for every order class; write replays, table, README figures");
  app.add_option("--jobs", jobs, "Games run at once (default: all cores)")->check(CLI::PositiveNumber);
  app.add_option("--sodaline", paths.sodaline, "The game program");
  app.add_option("--assets", paths.assets, "The game's assets");
  app.add_option("--work", paths.work, "Scratch folder for the runs' data");
  app.add_flag("--verbose", paths.verbose, "Report each measured line set and each play on stderr");
  app.add_option("--replays", replays, "Where --validate writes its replays");
  app.add_option("--solutions", solutions, "Where --validate writes the table of solutions");
  CLI11_PARSE(app, argc, argv);

  // Recording needs a game that has --record.
  paths.record =
      sldrive::RunProcess({paths.sodaline.string(), "--help"}).out.find("--record") != std::string::npos;
  // Comes after the --record test because Validate skips its replay stage when paths.record is
  // false.
  if (validate) return Validate(paths, jobs, replays, solutions);

  // Level 0 means not given, as the option accepts positive numbers only. The comparison is true
  // when --order and --kinds are both given or both absent, so exactly one of them gets through.
  if (!level || (orderText.empty() == (kinds == 0))) {
    std::cerr << "give --level and either --order or --kinds (or --validate); see --help\n";
    return 2;
  }
  Case c;
  c.level = level;
  c.kinds = kinds;
  // With neither flag, c.ice keeps the default of Case.
  if (ice || noIce) c.ice = ice;
  if (!orderText.empty()) {
    std::string error;
    c.order = ParseOrder(orderText, &error);
    if (!c.order) {
      std::cerr << error << "\n";
      return 2;
    }
    c.kinds = static_cast<int>(c.order->kinds.size());
  }
  // One case runs its games one after another; the pool serves --validate.
  const Solution s = SolveCase(paths, c);
  // Printed before the replay is dealt with, so the solution is shown even when the file cannot be
  // written.
  Print(s, std::cout);
  if (!s.solved) return 1;
  if (!out.empty()) {
    if (!paths.record) {
      std::cerr << "this game cannot record replays (no --record); nothing written to " << out << "\n";
      return 1;
    }
    if (!CopyReplay(s, out)) {
      std::cerr << "the replay could not be written to " << out << "\n";
      return 1;
    }
    std::cout << "replay written to " << out << "\n";
  }
  return 0;
}
