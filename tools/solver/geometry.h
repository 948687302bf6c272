#pragma once
// The solver's picture of a level layout: the walls and the cup's glass as thick segments in
// world units, read from the level template the game builds (assets/Resources/Level/Level<N>.json),
// and a coarse model of where a stream goes: it falls straight down, slides down whatever slope it
// lands on and falls again from the slope's lower end. The model only proposes guide lines; the
// game's own physics (tools/solver/game_run.h) decides whether they work.

#include "platform/math/vector.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace solver {

using platform::Vector2;

// A straight piece of a wall, a glass side or a guide line: its centre line and half its thickness.
struct Segment {
  Vector2 a, b;
  float half = 0;
};

// A guide line as drawn: the world points in the order the finger passes them.
using Line = std::vector<Vector2>;

struct Layout {
  int number = 0;
  Vector2 cup;  // the cup's bottom centre
  std::vector<Segment> walls;
  std::vector<Segment> glass;  // the cup's sides and bottom (lines may not cross them either)
  // The stream model keeps ice cubes on shallow walls and ridges (see PoursIce); off, it lets
  // them run like liquid, which proposes the lines of the liquid streams for them.
  bool cubesStay = true;
};

// The dispenser's view (world units, centred at 0, 0) and where the nozzles pour from.
inline constexpr float kViewWidth = 7.5f, kViewHeight = 13.34f;
inline constexpr float kNozzleY = 3.55f;
inline constexpr int kNozzles = 9;
// Nozzle i pours from x = kFirstNozzleX + kNozzleStep * i (outlets in kind order, ice in the middle).
inline constexpr float kFirstNozzleX = -3.2f, kNozzleStep = 0.8f;
inline constexpr int kIceNozzle = 4;
inline constexpr float kCupInner = 2.0f, kCupHeight = 2.1f;
inline constexpr float kLineHalf = 0.05f;  // a drawn segment is 0.1 thick

// Reads layout `number` from the level template under `assets`; none (with `error` set) when the
// file is missing or not of the expected shape.
std::optional<Layout> LoadLayout(const std::filesystem::path& assets, int number, std::string* error);

// World point -> screen pixel of the 750 x 1334 headless window, and back.
Vector2 WorldToScreen(Vector2 world);

float LineLength(const Line& line);
float TotalLength(const std::vector<Line>& lines);

// Shortest distance between two segments' centre lines (0 when they cross).
float SegmentDistance(Vector2 a, Vector2 b, Vector2 c, Vector2 d);

// True when the straight stretch p-q stays `margin` clear of every wall and of the glass, so that
// the game accepts it as a segment of a line.
bool StretchClear(const Layout& layout, Vector2 p, Vector2 q, float margin);

// One free fall of a stream: straight down at x from yTop until it meets something at yBottom.
struct Fall {
  float x = 0, yTop = 0, yBottom = 0;
};

struct Trace {
  bool inCup = false;
  std::vector<Fall> falls;  // in the order the stream passes them
};

// True when `from` is the ice nozzle: its stream is of cubes, which stay where liquid runs on
// (a shallow roof or line, the ridge of a tent).
bool PoursIce(Vector2 from);

// Where a stream that starts falling at `from` goes, over the walls, the glass and `lines`.
Trace TraceStream(const Layout& layout, const std::vector<Line>& lines, Vector2 from);

}  // namespace solver
