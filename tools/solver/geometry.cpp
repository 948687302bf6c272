#include "tools/solver/geometry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace solver {
namespace {

constexpr float kGlassHalf = 0.04f;
// A stream leaving a slope's lower end keeps some speed: it falls this far beyond the end.
constexpr float kLeaveDistance = 0.2f;
// A slope flatter than this (height per width) holds the liquid instead of shedding it.
constexpr float kFlattest = 0.08f;
constexpr int kMaxFalls = 12;
// Ice cubes are boxes: a lone cube stays on a wall or a line flatter than this (in the game, on
// a line it stays at 0.3 and slides at 0.4), and on a wall it lands on this close (in x) to the
// wall's high end, where it balances on the ridge.
constexpr float kIceFlattest = 0.4f;
constexpr float kIceRidge = 0.3f;

const nlohmann::json* Child(const nlohmann::json& node, const std::string& name) {
  if (!node.contains("children") || !node["children"].is_array()) return nullptr;
  for (const nlohmann::json& c : node["children"])
    if (c.value("name", "") == name) return &c;
  return nullptr;
}

Vector2 Position(const nlohmann::json& node) {
  const nlohmann::json t = node.value("transform", nlohmann::json::object());
  const nlohmann::json p = t.value("position", nlohmann::json::array({0, 0, 0}));
  return {p.at(0).get<float>(), p.at(1).get<float>()};
}

float RotationZ(const nlohmann::json& node) {
  const nlohmann::json t = node.value("transform", nlohmann::json::object());
  const nlohmann::json r = t.value("rotation", nlohmann::json::array({0, 0, 0}));
  return r.at(2).get<float>();
}

float PointSegmentDistance(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab = b - a;
  const float len2 = ab.SqrLength();
  const float t = len2 > 0 ? std::clamp(Vector2::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return (p - (a + ab * t)).Length();
}

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// The height of the top surface of `s` at x, when a stream falling at x would meet it.
std::optional<float> SurfaceAt(const Segment& s, float x) {
  const float dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
  if (std::fabs(dx) < 0.05f * std::fabs(dy) || std::fabs(dx) < 1e-4f) {  // upright
    if (std::fabs(x - s.a.x) > s.half + 0.06f) return std::nullopt;
    return std::max(s.a.y, s.b.y) + s.half;
  }
  const float x0 = std::min(s.a.x, s.b.x), x1 = std::max(s.a.x, s.b.x);
  if (x < x0 - s.half || x > x1 + s.half) return std::nullopt;
  const float slope = dy / dx;
  const float xc = std::clamp(x, x0, x1);
  return s.a.y + (xc - s.a.x) * slope + s.half * std::sqrt(1 + slope * slope);
}

}  // namespace

std::optional<Layout> LoadLayout(const std::filesystem::path& assets, int number, std::string* error) {
  const std::filesystem::path file =
      assets / "Resources" / "Level" / ("Level" + std::to_string(number) + ".json");
  std::ifstream in(file);
  if (!in) {
    *error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
  const nlohmann::json* cup = root.is_discarded() ? nullptr : Child(root, "Cup");
  const nlohmann::json* walls = root.is_discarded() ? nullptr : Child(root, "Walls");
  if (!cup || !walls) {
    *error = file.string() + ": no \"Cup\" and \"Walls\" under the root";
    return std::nullopt;
  }
  try {
    Layout layout;
    layout.number = number;
    layout.cup = Position(*cup);
    for (const nlohmann::json& wall : (*walls)["children"]) {
      for (const nlohmann::json& c : wall.value("components", nlohmann::json::array())) {
        if (c.value("type", "") != "BoxCollider2D") continue;
        const float length = c.at("size").at(0).get<float>(), thick = c.at("size").at(1).get<float>();
        const float angle = RotationZ(wall) * platform::kDeg2Rad;
        const Vector2 centre = Position(wall),
                      half = Vector2(std::cos(angle), std::sin(angle)) * (length / 2);
        layout.walls.push_back({centre - half, centre + half, thick / 2});
      }
    }
    const Vector2 c = layout.cup;
    const float side = kCupInner / 2 + kGlassHalf;
    layout.glass = {{{c.x - side, c.y}, {c.x - side, c.y + kCupHeight}, kGlassHalf},
                    {{c.x + side, c.y}, {c.x + side, c.y + kCupHeight}, kGlassHalf},
                    {{c.x - side, c.y}, {c.x + side, c.y}, 0.06f}};
    if (layout.walls.empty()) throw std::runtime_error("no wall with a 2D box");
    return layout;
  } catch (const std::exception& e) {
    *error = file.string() + ": " + e.what();
    return std::nullopt;
  }
}

Vector2 WorldToScreen(Vector2 world) {
  constexpr float kPixelsPerUnit = 100;  // 750 pixels over 7.5 units
  return {(world.x + kViewWidth / 2) * kPixelsPerUnit, (kViewHeight / 2 - world.y) * kPixelsPerUnit};
}

float LineLength(const Line& line) {
  float sum = 0;
  for (size_t i = 1; i < line.size(); ++i) sum += (line[i] - line[i - 1]).Length();
  return sum;
}

float TotalLength(const std::vector<Line>& lines) {
  float sum = 0;
  for (const Line& l : lines) sum += LineLength(l);
  return sum;
}

float SegmentDistance(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  const float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
  const float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
  if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0))) return 0;
  return std::min({PointSegmentDistance(a, c, d), PointSegmentDistance(b, c, d),
                   PointSegmentDistance(c, a, b), PointSegmentDistance(d, a, b)});
}

bool StretchClear(const Layout& layout, Vector2 p, Vector2 q, float margin) {
  for (const auto* list : {&layout.walls, &layout.glass})
    for (const Segment& s : *list)
      if (SegmentDistance(p, q, s.a, s.b) < s.half + margin) return false;
  return true;
}

bool PoursIce(Vector2 from) {
  return std::fabs(from.x - (kFirstNozzleX + kNozzleStep * kIceNozzle)) < 1e-3f &&
         std::fabs(from.y - kNozzleY) < 1e-3f;
}

Trace TraceStream(const Layout& layout, const std::vector<Line>& lines, Vector2 from) {
  const bool ice = layout.cubesStay && PoursIce(from);
  std::vector<Segment> solids = layout.walls;
  for (const Line& line : lines)
    for (size_t i = 1; i < line.size(); ++i) solids.push_back({line[i - 1], line[i], kLineHalf});
  // The glass sides stand in the way; the bottom is inside the cup, which the mouth test covers.
  solids.push_back(layout.glass[0]);
  solids.push_back(layout.glass[1]);
  const float mouthY = layout.cup.y + kCupHeight;
  const float mouthHalf = kCupInner / 2 - 0.08f;  // a stream this close to the rim still goes in

  Trace trace;
  Vector2 at = from;
  for (int n = 0; n < kMaxFalls; ++n) {
    const Segment* hit = nullptr;
    float hitY = -kViewHeight;
    for (const Segment& s : solids) {
      const std::optional<float> top = SurfaceAt(s, at.x);
      if (top && *top < at.y - 1e-3f && *top > hitY) {
        hitY = *top;
        hit = &s;
      }
    }
    if (std::fabs(at.x - layout.cup.x) < mouthHalf && mouthY < at.y && mouthY > hitY) {
      trace.falls.push_back({at.x, at.y, mouthY});
      trace.inCup = true;
      return trace;
    }
    trace.falls.push_back({at.x, at.y, hitY});
    if (!hit) return trace;  // off the bottom of the screen
    const float dx = hit->b.x - hit->a.x, dy = hit->b.y - hit->a.y;
    if (std::fabs(dx) < 0.05f * std::fabs(dy) || std::fabs(dy) < kFlattest * std::fabs(dx)) return trace;
    const Vector2 low = hit->a.y < hit->b.y ? hit->a : hit->b;
    if (ice) {
      if (std::fabs(dy) < kIceFlattest * std::fabs(dx)) return trace;
      const Vector2 high = hit->a.y < hit->b.y ? hit->b : hit->a;
      const bool wall = hit < solids.data() + layout.walls.size();  // the walls come first
      if (wall && std::fabs(at.x - high.x) < kIceRidge) return trace;
    }
    const float dir = low.x > at.x ? 1.0f : -1.0f;
    at = {low.x + dir * (hit->half + kLeaveDistance), low.y};
  }
  return trace;
}

}  // namespace solver
