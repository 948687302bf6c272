/*
 * Holds the project-wide settings and reads them from JSON text. Parse fills a fresh object on top
 * of the defaults and hands it out only if everything is valid, so a caller gets complete settings
 * or an error text. Layers are numbered slots with names; masks and the collision table use one
 * bit per slot, and lookups by name go through LayerIndex. ContentArea applies the aspect bounds
 * that Parse has checked.
 */
#include "platform/scene/project_settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

// All bits set means that every pair of layers collides until a pair is switched off.
ProjectSettings::ProjectSettings() {
  layers[0] = "Default";
  collides.fill(0xFFFFFFFFu);
}

int ProjectSettings::LayerIndex(std::string_view name) const {
  // Keeps an empty name from matching a slot that has no name.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (layers[static_cast<size_t>(i)] == name) return i;
  return -1;
}

namespace {

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Shared by both LayerMask overloads. Unknown names add no bit and raise no error. With "Default"
// at 0 and "Line" at 8, the two names give 1 | 256 = 257.
template <class Names>
uint32_t MaskOf(const ProjectSettings& s, const Names& names) {
  uint32_t mask = 0;
  for (std::string_view n : names)
    if (int i = s.LayerIndex(n); i >= 0) mask |= 1u << i;
  return mask;
}

}  // namespace

uint32_t ProjectSettings::LayerMask(std::initializer_list<std::string_view> names) const {
  return MaskOf(*this, names);
}
uint32_t ProjectSettings::LayerMask(const std::vector<std::string>& names) const {
  return MaskOf(*this, names);
}

// Row a holds one bit for each partner b. An index outside the layers collides with nothing, and
// the check also keeps the shift within 32 bits.
bool ProjectSettings::LayersCollide(int a, int b) const {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
  return (collides[static_cast<size_t>(a)] >> b) & 1u;
}

// Writes both rows so the table stays symmetric and LayersCollide gives the same answer in either
// order. For 8 and 3 it changes bit 3 of row 8 and bit 8 of row 3.
void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
  auto set = [&](int x, int y) {
    uint32_t& row = collides[static_cast<size_t>(x)];
    row = collide ? (row | (1u << y)) : (row & ~(1u << y));
  };
  set(a, b);
  set(b, a);
}

bool ProjectSettings::HasTag(std::string_view tag) const {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

ScreenArea ProjectSettings::ContentArea(Vector2 screen) const {
  ScreenArea area{0, 0, screen.x, screen.y};
  // Without a positive size there is no aspect to compute, and this avoids a division by zero.
  if (screen.x <= 0 || screen.y <= 0) return area;
  const float aspect = screen.x / screen.y;
  // Too wide: keep the height and centre a narrower area. A 1600 x 1000 screen with maxAspect 0.75
  // gives width 750 at x = 425. A bound of 0 is skipped.
  if (maxAspect > 0 && aspect > maxAspect) {
    area.width = screen.y * maxAspect;
    area.x = (screen.x - area.width) * 0.5f;
  } else if (minAspect > 0 && aspect < minAspect) {
    // Too narrow: keep the width and centre a lower area. 400 x 1000 with minAspect 0.5 gives
    // height 800 at y = 100.
    area.height = screen.x / minAspect;
    area.y = (screen.y - area.height) * 0.5f;
  }
  return area;
}

// The file:
//   {"layers": {"Default": 0, "Line": 8, ...}, "tags": ["Line", ...],
//    "ignoreCollisions": [["Line", "Liquid_CocaCola"], ...],
//    "gravity": [0, -9.81, 0], "gravity2D": [0, -9.81], "fixedStep": 0.02,
//    "scenes": ["Scenes/Loading", "Scenes/Game"], "aspectRange": [0.4286, 0.75]}
std::optional<ProjectSettings> ProjectSettings::Parse(std::string_view text, std::string* error) {
  auto fail = [&](std::string why) -> std::optional<ProjectSettings> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // The last argument turns off exceptions for bad syntax; the result is then a discarded value,
  // tested next.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("ProjectSettings.json is not a JSON object");
  ProjectSettings s;
  // Values of the wrong type and arrays that are too short throw from get and at; the catch below
  // turns that into an error text.
  try {
    // Must come before ignoreCollisions, whose names are looked up among these layers. A name
    // given for index 0 replaces "Default".
    if (j.contains("layers")) {
      for (auto& [name, index] : j["layers"].items()) {
        // Anything but an integer becomes -1 and is refused below, 8.0 included.
        const int64_t i = index.is_number_integer() ? index.get<int64_t>() : -1;
        if (i < 0 || i >= kLayerCount) return fail("layer \"" + name + "\" has no whole index in 0..31");
        s.layers[static_cast<size_t>(i)] = name;
      }
    }
    if (j.contains("tags"))
      for (auto& t : j["tags"]) {
        std::string tag = t.get<std::string>();
        // Repeated tags are kept once, in the order they first appear.
        if (!s.HasTag(tag)) s.tags.push_back(tag);
      }
    if (j.contains("ignoreCollisions"))
      for (auto& pair : j["ignoreCollisions"]) {
        if (!pair.is_array() || pair.size() != 2)
          return fail("ignoreCollisions entries are pairs of layer names");
        int a = s.LayerIndex(pair[0].get<std::string>());
        int b = s.LayerIndex(pair[1].get<std::string>());
        if (a < 0 || b < 0) return fail("ignoreCollisions names an unknown layer: " + pair.dump());
        s.SetLayersCollide(a, b, false);
      }
    if (j.contains("gravity")) {
      auto& g = j["gravity"];
      s.gravity = {g.at(0).get<float>(), g.at(1).get<float>(), g.at(2).get<float>()};
    }
    if (j.contains("gravity2D")) {
      auto& g = j["gravity2D"];
      s.gravity2D = {g.at(0).get<float>(), g.at(1).get<float>()};
    }
    if (j.contains("fixedStep")) s.fixedStep = j["fixedStep"].get<float>();
    // A number beyond the range of a float reads as infinity.
    if (!(s.fixedStep > 0 && std::isfinite(s.fixedStep)))
      return fail("fixedStep must be positive and finite");
    if (!IsFinite(s.gravity) || !IsFinite(s.gravity2D)) return fail("gravity must be finite");
    if (j.contains("scenes"))
      for (auto& p : j["scenes"]) s.scenes.push_back(p.get<std::string>());
    if (j.contains("aspectRange")) {
      auto& r = j["aspectRange"];
      s.minAspect = r.at(0).get<float>();
      s.maxAspect = r.at(1).get<float>();
      // The order of the bounds matters only when there is an upper one: [0.5, 0] passes, [0.8,
      // 0.5] is refused.
      if (!(s.minAspect >= 0 && s.maxAspect >= 0 && (s.maxAspect == 0 || s.minAspect <= s.maxAspect)))
        return fail("aspectRange is [narrowest, widest] width : height, 0 for no bound");
    }
  } catch (const nlohmann::json::exception& e) {
    return fail(std::string("ProjectSettings.json: ") + e.what());
  }
  return s;
}

}  // namespace platform
