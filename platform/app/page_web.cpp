// What the page's script may ask the game in a browser (web/pre.js wraps these as
// `window.sodaline.state()` and `window.sodaline.target(space, path)`). The answers are the same
// JSON as the automation protocol's: the `state` probe, and the screen position a `tap` presses.
// Each returns a string that stays valid until the next call.

#include "platform/app/event_recorder.h"
#include "platform/app/state_probe.h"
#include "platform/app/tap_targets.h"
#include "platform/scene/engine.h"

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

// Runs `frames` engine frames of 1/60 s at once, between two of the browser's frames, and returns
// the mean milliseconds one took: the game frame without drawing, as a headless run steps it
// (for measuring; the game goes on from where they leave it).
EMSCRIPTEN_KEEPALIVE double sodaline_time_frames(int frames) {
  if (!platform::Engine::HasCurrent() || frames < 1) return -1;
  const double start = emscripten_get_now();
  for (int i = 0; i < frames; ++i) platform::Engine::Current().Frame(1.0f / 60.0f);
  return (emscripten_get_now() - start) / frames;
}

}  // extern "C"
