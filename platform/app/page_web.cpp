// What the page's script may ask the game in a browser (web/pre.js wraps these as
// `window.sodaline.state()` and `window.sodaline.target(space, path)`). The answers are the same
// JSON as the automation protocol's: the `state` probe, and the screen position a `tap` presses.
// Each returns a string that stays valid until the next call.

#include "platform/app/event_recorder.h"
#include "platform/app/state_probe.h"
#include "platform/app/tap_targets.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

const char* Answer(const nlohmann::json& answer) {
  static auto* text = new std::string();
  *text = platform::app::JsonLine(answer);
  return text->c_str();
}

}  // namespace

extern "C" {

// The state probe now, as the `state` command prints it.
EMSCRIPTEN_KEEPALIVE const char* sodaline_state() { return Answer(platform::StateProbe::Snapshot()); }

// [x, y] in pixels of the window (origin top left) where `tap SPACE PATH` would press, or
// {"error": "..."} when there is no such target.
EMSCRIPTEN_KEEPALIVE const char* sodaline_target(const char* space, const char* path) {
  std::string error;
  const std::optional<platform::Vector2> at = platform::TapTargets::Resolve(space, path, &error);
  if (!at) return Answer({{"error", error}});
  return Answer(nlohmann::json::array({at->x, at->y}));
}

}  // extern "C"
