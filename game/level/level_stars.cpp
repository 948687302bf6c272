/*
 * Keeps the best stars per level as one JSON object in the key-value store. Nothing is cached:
 * Best and Total go through All, which parses the stored text anew on each call. Raise rewrites
 * the whole object from what All accepts, then announces the change.
 */
#include "game/level/level_stars.h"

#include "framework/core/event_manager.h"
#include "game/level/level_manager.h"
#include "game/level/level_solutions.h"
#include "platform/log/log.h"
#include "platform/store/store.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <string>

namespace {

// A level number written as a JSON key: decimal digits only, 1 or more; 0 for anything else.
int LevelKey(const std::string& key) {
  int level = 0;
  const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), level);
  // Overflow and an empty key come back as an error, and trailing characters leave `end` short of
  // the key's end, so "12a" gives 0. "-5" parses and falls to the range check below.
  if (error != std::errc() || end != key.data() + key.size() || key.empty() || key[0] == '+') return 0;
  return level >= 1 ? level : 0;
}

}  // namespace

int LevelStars::Earned(int level, int kinds, int wasted, float lineLength) {
  return std::clamp(
      LevelSolutions::Current().Stars(LevelManager::TemplateNumber(level), kinds, wasted, lineLength), 1,
      kMaxStars);
}

std::map<int, int> LevelStars::All() {
  std::map<int, int> stars;
  if (!platform::KeyValueStore::HasCurrent()) return stars;
  // With exceptions off, malformed text yields a discarded value, which fails the object test and
  // reads as no stars.
  const nlohmann::json j = nlohmann::json::parse(platform::Store::GetString(kKey, "{}"), nullptr, false);
  if (!j.is_object()) return stars;
  for (const auto& [key, value] : j.items()) {
    const int level = LevelKey(key);
    if (level == 0 || !value.is_number_integer()) continue;
    const int n = value.get<int>();
    if (n >= 1 && n <= kMaxStars) stars[level] = n;
  }
  return stars;
}

int LevelStars::Best(int level) {
  const std::map<int, int> stars = All();
  const auto it = stars.find(level);
  return it == stars.end() ? 0 : it->second;
}

int LevelStars::Total() {
  int total = 0;
  for (const auto& [level, n] : All()) total += n;
  return total;
}

bool LevelStars::Raise(int level, int stars) {
  if (level < 1 || !platform::KeyValueStore::HasCurrent()) return false;
  stars = std::clamp(stars, 1, kMaxStars);
  const std::string stored = platform::Store::GetString(kKey, "{}");
  if (!nlohmann::json::parse(stored, nullptr, false).is_object())
    platform::log::Warning(std::string("LevelStars: the store's \"") + kKey +
                           "\" is not an object of level -> stars; it starts again from this level");
  std::map<int, int> all = All();
  // A level without an entry is inserted here as 0, below the clamped minimum of 1, so its first
  // win is stored.
  if (all[level] >= stars) return false;
  all[level] = stars;
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [n, s] : all) j[std::to_string(n)] = s;
  platform::Store::SetString(kKey, j.dump());
  // Sent after the write, so a handler that asks for Total reads the raised value.
  OrvoFramework::EventManager::OrvoInstance()->Send<StarsChangedEvent>();
  return true;
}
