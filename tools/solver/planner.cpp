#include "tools/solver/planner.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace solver {
namespace {

// Slopes (height per width) tried for a line: steep ones shed fast, shallow ones reach far.
constexpr float kSlopes[] = {0.2f, 0.25f, 0.35f, 0.45f, 0.6f, 0.8f, 1.0f, 1.5f};
constexpr float kGrid = 0.2f;      // spacing of the line ends tried
constexpr float kOverhang = 0.6f;  // a line reaches this far past the stream it catches
// A lip at a line's high end, this high, turns back the liquid that piles up where it lands.
constexpr float kLip = 0.45f;
// Ways are ranked by their length plus this much per unit the stream falls off the cup's middle.
constexpr float kOffCentre = 2.0f;
constexpr float kDistinct = 0.5f;   // ways offered together end at least this far apart
constexpr float kClearance = 0.1f;  // from walls and glass, beyond the game's own refusal
// An ice cube (0.26 wide) passes between a line and a wall over it only with this much room.
constexpr float kCubeRoom = 0.3f;
constexpr float kHighest = 3.3f;    // below the nozzles
constexpr float kEdge = 3.7f;       // inside the screen
constexpr size_t kFirstLines = 60;  // first lines kept when a stream needs two

// True when no wall hangs over the stretch p-q lower than an ice cube's room above it.
bool RoomForCubes(const Layout& layout, Vector2 p, Vector2 q) {
  for (float t = 0; t <= 1.0f; t += 0.05f) {
    const Vector2 at = p + (q - p) * t;
    for (const Segment& w : layout.walls) {
      const float dx = w.b.x - w.a.x, dy = w.b.y - w.a.y;
      if (std::fabs(dx) < 0.05f * std::fabs(dy)) continue;  // upright: the line cannot pass under it
      if (at.x < std::min(w.a.x, w.b.x) - w.half || at.x > std::max(w.a.x, w.b.x) + w.half) continue;
      const float slope = dy / dx;
      const float xc = std::clamp(at.x, std::min(w.a.x, w.b.x), std::max(w.a.x, w.b.x));
      const float centre = w.a.y + (xc - w.a.x) * slope;
      if (centre < at.y) continue;
      const float underside = centre - w.half * std::sqrt(1 + slope * slope);
      if (underside - (at.y + kLineHalf) < kCubeRoom) return false;
    }
  }
  return true;
}

bool AllIn(const Layout& layout, const std::vector<Line>& lines, const std::vector<Vector2>& sources) {
  return std::all_of(sources.begin(), sources.end(),
                     [&](Vector2 s) { return TraceStream(layout, lines, s).inCup; });
}

// Every straight line that catches one of the falls of `trace`, with its resulting trace.
std::vector<std::pair<Line, Trace>> CatchingLines(const Layout& layout, const std::vector<Line>& current,
                                                  Vector2 source, const Trace& trace) {
  std::vector<std::pair<Line, Trace>> found;
  const bool cubes = layout.cubesStay && PoursIce(source);
  for (const Fall& f : trace.falls) {
    for (float ex = -kEdge + 0.1f; ex <= kEdge - 0.1f; ex += kGrid) {
      for (float ey = layout.cup.y + kCupHeight + 0.1f; ey <= kHighest - 0.3f; ey += kGrid) {
        if (std::fabs(ex - f.x) < 0.3f) continue;
        const float dir = ex > f.x ? 1.0f : -1.0f;
        const float sx = std::clamp(f.x - dir * kOverhang, -kEdge, kEdge);
        for (float slope : kSlopes) {
          const float sy = ey + slope * std::fabs(ex - sx);
          const float under = ey + slope * std::fabs(ex - f.x);
          if (sy > kHighest || under > f.yTop - 0.3f || under < f.yBottom + 0.15f) continue;
          const Vector2 s{sx, sy}, e{ex, ey};
          if (!StretchClear(layout, s, e, kClearance) || (cubes && !RoomForCubes(layout, s, e))) continue;
          Line line = {s, e};
          const Vector2 lip{s.x - dir * 0.05f, std::min(kHighest, s.y + kLip)};
          if (StretchClear(layout, lip, s, kClearance)) line.insert(line.begin(), lip);
          std::vector<Line> lines = current;
          lines.push_back(line);
          found.emplace_back(line, TraceStream(layout, lines, source));
        }
      }
    }
  }
  return found;
}

}  // namespace

Vector2 NozzleSource(int nozzle) {
  return {kFirstNozzleX + kNozzleStep * static_cast<float>(nozzle), kNozzleY};
}

std::vector<std::vector<Line>> WaysInto(const Layout& layout, const std::vector<Line>& current,
                                        Vector2 source, const std::vector<Vector2>& keep, int limit) {
  const Trace start = TraceStream(layout, current, source);
  if (start.inCup) return {{}};
  std::vector<std::vector<Line>> ways;
  auto fits = [&](const std::vector<Line>& added) {
    std::vector<Line> all = current;
    all.insert(all.end(), added.begin(), added.end());
    return AllIn(layout, all, keep);
  };
  std::vector<std::pair<Line, Trace>> first = CatchingLines(layout, current, source, start);
  for (const auto& [line, trace] : first)
    if (trace.inCup && fits({line})) ways.push_back({line});
  if (ways.empty()) {
    // Two lines: the first ones that leave the stream falling closest to the cup, then a line
    // that catches it there. Half of them from those that leave it falling free: one that stays
    // on a roof over the cup may end close to it and still need a way off that roof.
    auto miss = [&](const Trace& t) { return std::fabs(t.falls.back().x - layout.cup.x); };
    auto free = [&](const Trace& t) { return t.falls.back().yBottom <= -kViewHeight + 0.01f; };
    auto closer = [&](const auto& a, const auto& b) {
      return miss(a.second) < miss(b.second) ||
             (miss(a.second) == miss(b.second) && LineLength(a.first) < LineLength(b.first));
    };
    std::vector<std::pair<Line, Trace>> falling, held;
    for (auto& f : first) (free(f.second) ? falling : held).push_back(std::move(f));
    std::sort(falling.begin(), falling.end(), closer);
    std::sort(held.begin(), held.end(), closer);
    const size_t half = kFirstLines / 2;
    if (falling.size() > half) falling.resize(std::max(half, kFirstLines - std::min(half, held.size())));
    if (held.size() > static_cast<size_t>(kFirstLines) - falling.size())
      held.resize(kFirstLines - falling.size());
    first = std::move(falling);
    first.insert(first.end(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
    for (const auto& [line, trace] : first) {
      std::vector<Line> withFirst = current;
      withFirst.push_back(line);
      for (const auto& [second, t2] : CatchingLines(layout, withFirst, source, trace))
        if (t2.inCup && fits({line, second})) ways.push_back({line, second});
    }
  }
  auto cost = [&](const std::vector<Line>& way) {
    std::vector<Line> all = current;
    all.insert(all.end(), way.begin(), way.end());
    return TotalLength(way) +
           kOffCentre * std::fabs(TraceStream(layout, all, source).falls.back().x - layout.cup.x);
  };
  std::vector<std::pair<float, std::vector<Line>>> costed;
  for (std::vector<Line>& way : ways) costed.emplace_back(cost(way), std::move(way));
  std::stable_sort(costed.begin(), costed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // The cheapest first, then only ways whose last line ends elsewhere: near-copies of one line
  // would all fail or win together.
  ways.clear();
  for (auto& [c, way] : costed) {
    if (ways.size() >= static_cast<size_t>(limit)) break;
    const bool distinct = std::none_of(ways.begin(), ways.end(), [&](const std::vector<Line>& w) {
      return w.empty() == way.empty() &&
             (way.empty() || (w.back().back() - way.back().back()).Length() < kDistinct);
    });
    if (distinct) ways.push_back(std::move(way));
  }
  return ways;
}

std::vector<std::vector<Line>> LineSets(const Layout& layout, const std::vector<Vector2>& sources,
                                        int branches) {
  std::vector<std::vector<Line>> sets = {{}};
  std::vector<Vector2> done;
  for (Vector2 source : sources) {
    std::vector<std::vector<Line>> next;
    for (const std::vector<Line>& set : sets) {
      const int limit = sets.size() == 1 && next.empty() ? branches : 1;
      std::vector<std::vector<Line>> ways = WaysInto(layout, set, source, done, limit);
      if (ways.empty()) next.push_back(set);  // no way found: the stream is left to miss
      for (const std::vector<Line>& way : ways) {
        std::vector<Line> grown = set;
        grown.insert(grown.end(), way.begin(), way.end());
        next.push_back(std::move(grown));
      }
      if (static_cast<int>(next.size()) >= branches) break;
    }
    sets = std::move(next);
    done.push_back(source);
  }
  std::stable_sort(sets.begin(), sets.end(),
                   [](const auto& a, const auto& b) { return TotalLength(a) < TotalLength(b); });
  return sets;
}

}  // namespace solver
