/*
 * Reads the table of stored level solutions from JSON text and answers with a layout's entry or
 * with the stars a result earns. Parsing is strict for each layout: one bad part drops that entry
 * with a logged reason, while the other layouts stay. Current() keeps the parsed table and reads
 * it again only when the asset's text differs. A lookup points into that table, so its result must
 * not be kept across a later Current() call, which may replace the table.
 */
#include "game/level/level_solutions.h"

#include "framework/res/res_manager.h"
#include "platform/log/log.h"
#include "platform/res/text_asset.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using nlohmann::json;

// A count or a length: a finite number from 0 up; nullopt for anything else.
std::optional<double> Amount(const json& j, const char* key) {
  if (!j.is_object() || !j.contains(key) || !j[key].is_number()) return std::nullopt;
  const double v = j[key].get<double>();
  // The upper bound keeps Threshold's cast to int defined.
  if (!std::isfinite(v) || v < 0 || v > std::numeric_limits<int>::max()) return std::nullopt;
  return v;
}

std::optional<StarThreshold> Threshold(const json& j) {
  const std::optional<double> wasted = Amount(j, "wasted"), length = Amount(j, "lineLength");
  if (!wasted || !length) return std::nullopt;
  return StarThreshold{static_cast<int>(*wasted), static_cast<float>(*length)};
}

// "1".."3" -> 1..3; 0 for any other key.
int KindsKey(const std::string& key) { return key == "1" ? 1 : key == "2" ? 2 : key == "3" ? 3 : 0; }

// One layout's entry; the text of what is wrong in `why` when it is not of the shape above.
std::optional<LayoutSolution> ParseLayout(const json& j, std::string* why) {
  LayoutSolution s;
  // Looked up only after contains(), since reading an absent key of a const json object is
  // undefined.
  const json* best = j.is_object() && j.contains("best") ? &j["best"] : nullptr;
  std::optional<StarThreshold> b = best ? Threshold(*best) : std::nullopt;
  if (!b) {
    *why = "\"best\" needs \"wasted\" and \"lineLength\" (finite, 0 or more)";
    return std::nullopt;
  }
  s.bestWasted = b->wasted;
  s.bestLineLength = b->lineLength;
  if (j.contains("stars")) {
    if (!j["stars"].is_object()) {
      *why = "\"stars\" is not an object";
      return std::nullopt;
    }
    for (const auto& [key, value] : j["stars"].items()) {
      const int kinds = KindsKey(key);
      // contains() is false for a value that is no object, so such an entry ends in the refusal
      // below.
      std::optional<StarThreshold> three = value.contains("three") ? Threshold(value["three"]) : std::nullopt;
      std::optional<StarThreshold> two = value.contains("two") ? Threshold(value["two"]) : std::nullopt;
      if (kinds == 0 || !three || !two) {
        *why = "\"stars\" entry \"" + key + "\" needs a kind count 1..3 with \"three\" and \"two\"";
        return std::nullopt;
      }
      s.three[kinds] = *three;
      s.two[kinds] = *two;
    }
  }
  if (j.contains("hint")) {
    if (!j["hint"].is_array()) {
      *why = "\"hint\" is not a list of lines";
      return std::nullopt;
    }
    for (const json& line : j["hint"]) {
      std::vector<platform::Vector2> points;
      // A line that is no array is read as an empty one, and so fails the point count below.
      for (const json& p : line.is_array() ? line : json::array()) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) break;
        const double x = p[0].get<double>(), y = p[1].get<double>();
        if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e4 || std::abs(y) > 1e4) break;
        points.push_back({static_cast<float>(x), static_cast<float>(y)});
      }
      // A bad point breaks the loop early, so fewer points than the line has entries means one was
      // refused: with a bad third of four, 2 != 4.
      if (points.size() < 2 || points.size() != line.size()) {
        *why = "a \"hint\" line needs two or more points [x, y] of finite numbers";
        return std::nullopt;
      }
      s.hint.push_back(std::move(points));
    }
  }
  return s;
}

}  // namespace

LevelSolutions LevelSolutions::Parse(const std::string& text, const std::string& name) {
  LevelSolutions table;
  // With exceptions off, bad text gives a discarded value, which is tested first below.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || j.value("format", 0) != kFormat || !j.contains("layouts") ||
      !j["layouts"].is_object()) {
    platform::log::Error(name + ": not a table of level solutions of format " + std::to_string(kFormat));
    return table;
  }
  for (const auto& [key, value] : j["layouts"].items()) {
    int layout = 0;
    // Builds the number digit by digit: "12" goes 0, 1, 12. A key ending in anything but a digit
    // gives -1, as does 12345, because 1234 is past the limit for another digit; numbers below 1
    // are refused.
    for (char c : key) layout = c >= '0' && c <= '9' && layout < 1000 ? layout * 10 + (c - '0') : -1;
    std::string why = "the layout is not a template number";
    std::optional<LayoutSolution> s;
    if (layout >= 1) s = ParseLayout(value, &why);
    if (!s) {
      platform::log::Error(name + ": layout \"" + key + "\" skipped: " + why);
      continue;
    }
    table._layouts[layout] = std::move(*s);
  }
  return table;
}

const LevelSolutions& LevelSolutions::Current() {
  static std::optional<std::string> parsedText;  // what `table` was read from; none: no file
  static LevelSolutions table;
  const platform::TextAsset* asset =
      OrvoFramework::ResManager::OrvoInstance()->Load<platform::TextAsset>(kPath);
  std::optional<std::string> text = asset ? std::optional<std::string>(asset->text()) : std::nullopt;
  if (text != parsedText) {
    table = text ? Parse(*text, std::string("Resources/") + kPath + ".json") : LevelSolutions();
    parsedText = std::move(text);
  }
  return table;
}

const LayoutSolution* LevelSolutions::Find(int layout) const {
  auto it = _layouts.find(layout);
  return it == _layouts.end() ? nullptr : &it->second;
}

int LevelSolutions::Stars(int layout, int kinds, int wasted, float lineLength) const {
  const LayoutSolution* s = Find(layout);
  if (!s) return 1;
  auto within = [&](const std::map<int, StarThreshold>& t) {
    auto it = t.find(kinds);
    // Both limits count and equality passes: with limits 5 and 6.0, a result of 5 and 6.0 is
    // within, 5 and 6.1 is not.
    return it != t.end() && wasted <= it->second.wasted && lineLength <= it->second.lineLength;
  };
  // Tested before two, so a result within both limits gets the higher grade.
  if (within(s->three)) return 3;
  if (within(s->two)) return 2;
  return 1;
}
