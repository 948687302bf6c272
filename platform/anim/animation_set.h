#pragma once
// Animations of a character: named states, each a few keyframed local transforms of named parts
// (children of the animated object), looping or not. Written as JSON under Resources and loaded
// as an asset by resource path:
//
//   {"default": "Idle",
//    "states": [
//      {"name": "Idle", "length": 1.2, "loop": true, "speed": 1,
//       "tracks": [
//         {"part": "Body/Head",                         // path below the animated object; "" itself
//          "position": [[0, 0, 1.6, 0], [0.6, 0, 1.62, 0], [1.2, 0, 1.6, 0]],   // [time, x, y, z]
//          "rotation": [[0, 0, 0, -5], [0.6, 0, 0, 5]],                         // Euler degrees
//          "scale":    [[0, 1, 1, 1]]}]}]}
//
// Values between keys are interpolated linearly and held before the first key and after the
// last. A state's length defaults to its last key's time. Bad entries are logged with the file
// and the key and left out.

#include "platform/math/vector.h"
#include "platform/res/asset.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Keyframe {
  float time = 0;  // seconds from the start of the state
  Vector3 value;
};

struct AnimationTrack {
  std::string part;
  std::vector<Keyframe> position;  // each empty when the state leaves that channel alone
  std::vector<Keyframe> rotation;  // Euler degrees
  std::vector<Keyframe> scale;
};

struct AnimationState {
  std::string name;
  float length = 0;  // seconds
  bool loop = true;
  float speed = 1;
  std::vector<AnimationTrack> tracks;
};

class AnimationSet : public Asset {
 public:
  std::vector<AnimationState> states;
  std::string defaultState;  // empty: the first state

  const AnimationState* Find(std::string_view name) const;
  const AnimationState* DefaultState() const;

  // Parses a set from JSON text; `file` names it in messages. nullptr (logged) when the text is
  // not a JSON object with a "states" list.
  static std::unique_ptr<AnimationSet> Parse(std::string_view text, const std::string& file);
  // Registers the ".json" loader for animation sets.
  static void RegisterLoader();
};

// The value of `keys` (sorted by time) at `time`.
Vector3 SampleKeys(std::span<const Keyframe> keys, float time);

}  // namespace platform
