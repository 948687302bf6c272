#pragma once
// The state probe: one JSON object describing the running game, answered to the `state`
// command and read by tests outside the program. The platform fills "time" (game seconds) and
// "frame"; higher layers add their own fields by name:
//   platform::StateProbe::Set("coins", [] { return nlohmann::json(GameManager::Coins()); });
// A key without a provider is absent from the object.

#include "platform/core/delegate.h"

#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace platform {

class StateProbe {
 public:
  using Provider = Callback<nlohmann::json()>;

  // Installs (or replaces) the provider of `key`. "time" and "frame" belong to the platform.
  static void Set(std::string_view key, Provider provider);
  static void Remove(std::string_view key);
  static void Clear();
  // The probe now: "time" and "frame" of the current engine, then every provider's field.
  static nlohmann::json Snapshot();
};

}  // namespace platform
