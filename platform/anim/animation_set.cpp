/*
 * Turns JSON text into a set of named animation states and samples their keyframes. Parse walks
 * the states and lets Reader check each one; faults are logged with the file and the place, and as
 * much as possible is kept. Only a root that is no object or a missing states list makes the whole
 * parse fail. Reader::Keys sorts keys by time, and both the length calculation and SampleKeys
 * depend on that order.
 */
#include "platform/anim/animation_set.h"

#include "platform/log/log.h"
#include "platform/res/text_asset.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace platform {
namespace {

using json = nlohmann::json;

// Validates the parts of one file and prefixes each message with the file's name.
class Reader {
 public:
  explicit Reader(const std::string& file) : _file(file) {}

  void Error(const std::string& where, const std::string& why) const {
    log::Error(_file + ": " + where + ": " + why);
  }

  // [[time, x, y, z], ...] sorted by time; bad keys are reported and left out.
  std::vector<Keyframe> Keys(const json& list, const std::string& where) const {
    std::vector<Keyframe> keys;
    if (!list.is_array()) {
      Error(where, "expected a list of [time, x, y, z] keys");
      return keys;
    }
    for (size_t i = 0; i < list.size(); ++i) {
      const json& k = list[i];
      // The order of the tests matters: the size and the number type are settled before the
      // get<float> calls below, which would throw on a string, for example.
      bool ok = k.is_array() && k.size() == 4 &&
                std::all_of(k.begin(), k.end(), [](const json& n) { return n.is_number(); });
      if (!ok) {
        Error(where + "[" + std::to_string(i) + "]", "expected [time, x, y, z]");
        continue;
      }
      keys.push_back({k[0].get<float>(), {k[1].get<float>(), k[2].get<float>(), k[3].get<float>()}});
    }
    // A stable sort keeps keys with equal times in file order, so two keys at the same time form a
    // deliberate jump from the first value to the second.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    return keys;
  }

  // Returns false only when the state has no usable name. A fault in another key is reported and
  // that key skipped, so `out` keeps its initial value there and the state is still accepted.
  bool State(const json& s, const std::string& where, AnimationState& out) const {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
      Error(where, "a state needs a \"name\"");
      return false;
    }
    out.name = s["name"].get<std::string>();
    const std::string at = where + " (" + out.name + ")";
    if (auto it = s.find("loop"); it != s.end()) {
      if (it->is_boolean())
        out.loop = it->get<bool>();
      else
        Error(at + ", key \"loop\"", "expected true or false");
    }
    if (auto it = s.find("speed"); it != s.end()) {
      if (it->is_number())
        out.speed = it->get<float>();
      else
        Error(at + ", key \"speed\"", "expected a number");
    }
    // Latest key time over all tracks, never below 0.
    float lastKey = 0;
    if (auto it = s.find("tracks"); it != s.end() && it->is_array()) {
      for (size_t i = 0; i < it->size(); ++i) {
        const json& t = (*it)[i];
        const std::string tw = at + ", tracks[" + std::to_string(i) + "]";
        if (!t.is_object() || (t.contains("part") && !t["part"].is_string())) {
          Error(tw, "a track is an object with a \"part\" path");
          continue;
        }
        AnimationTrack track;
        // A missing part is allowed and gives an empty path; a part that is not a string was
        // rejected above.
        track.part = t.value("part", "");
        if (t.contains("position")) track.position = Keys(t["position"], tw + ", key \"position\"");
        if (t.contains("rotation")) track.rotation = Keys(t["rotation"], tw + ", key \"rotation\"");
        if (t.contains("scale")) track.scale = Keys(t["scale"], tw + ", key \"scale\"");
        // Each list is sorted, so its last key is its latest.
        for (const auto* keys : {&track.position, &track.rotation, &track.scale})
          if (!keys->empty()) lastKey = std::max(lastKey, keys->back().time);
        out.tracks.push_back(std::move(track));
      }
    } else if (it != s.end()) {
      Error(at + ", key \"tracks\"", "expected a list");
    }
    // The keys decide the length unless the file gives a valid one. Tracks ending at 0.4 and 0.75
    // give 0.75, and "length": 2 overrides that; a length of 0 is reported and 0.75 stays. A state
    // without keys or a length has length 0.
    out.length = lastKey;
    if (auto it = s.find("length"); it != s.end()) {
      if (it->is_number() && it->get<float>() > 0)
        out.length = it->get<float>();
      else
        Error(at + ", key \"length\"", "expected a number above 0");
    }
    return true;
  }

 private:
  // Held by reference, so the string passed in must outlive the reader. Parse keeps its reader
  // local for that reason.
  const std::string& _file;
};

}  // namespace

// With duplicate names the first state wins. The pointer refers into the states vector, so it is
// good only while that vector is unchanged.
const AnimationState* AnimationSet::Find(std::string_view name) const {
  for (const AnimationState& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// Null only for a set without states; an unknown default name falls back to the first state.
const AnimationState* AnimationSet::DefaultState() const {
  if (const AnimationState* s = Find(defaultState)) return s;
  return states.empty() ? nullptr : &states.front();
}

std::unique_ptr<AnimationSet> AnimationSet::Parse(std::string_view text, const std::string& file) {
  // With exceptions turned off, malformed text yields a discarded value, which is tested below.
  json root = json::parse(text, nullptr, false);
  Reader reader(file);
  if (root.is_discarded() || !root.is_object()) {
    reader.Error("file", "not a JSON object");
    return nullptr;
  }
  auto states = root.find("states");
  if (states == root.end() || !states->is_array()) {
    reader.Error("key \"states\"", "expected a list of states");
    return nullptr;
  }
  auto set = std::make_unique<AnimationSet>();
  for (size_t i = 0; i < states->size(); ++i) {
    AnimationState state;
    // A rejected state is left out, but messages keep using the index in the file, so they still
    // point to the right entry.
    if (reader.State((*states)[i], "states[" + std::to_string(i) + "]", state))
      set->states.push_back(std::move(state));
  }
  // Checked after the states are loaded because Find searches them. A bad default is only
  // reported, and DefaultState then falls back.
  if (auto d = root.find("default"); d != root.end()) {
    if (d->is_string() && set->Find(d->get<std::string>()))
      set->defaultState = d->get<std::string>();
    else
      reader.Error("key \"default\"", "names no state of the set");
  }
  return set;
}

void AnimationSet::RegisterLoader() {
  Resources::RegisterLoader<AnimationSet>(
      {".json"},
      JsonTextLoader([](const std::string& text, const std::string& name) { return Parse(text, name); }));
}

// Requires keys sorted by time. Times outside the range hold the first or last value, and times
// between are interpolated linearly.
Vector3 SampleKeys(std::span<const Keyframe> keys, float time) {
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key later than `time`. The two checks above guarantee that it exists and has a
  // predecessor, so next - 1 is valid. For keys at 0, 1 and 3 and a time of 2, b is the key at 3,
  // a the one at 1, and the factor is (2 - 1) / 2 = 0.5.
  auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  float span = b.time - a.time;
  return span > 0 ? Vector3::Lerp(a.value, b.value, (time - a.time) / span) : b.value;
}

}  // namespace platform
