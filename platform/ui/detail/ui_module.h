#pragma once
// Per-engine state of the user interface: the active canvases and the pointer's press.
// Platform-internal.

#include "platform/scene/engine.h"

#include <cstdint>
#include <vector>

namespace platform {
class Button;
class Canvas;
}  // namespace platform

namespace platform::detail {

class UiModule : public EngineModule {
 public:
  explicit UiModule(Engine&) {}

  // Active canvases in the order they became active.
  std::vector<Ref<platform::Canvas>> canvases;
  // The button the pointer went down on, while the pointer is held.
  Ref<Button> pressed;
  // The pointer is still over the pressed button.
  bool pressedInside = false;
  // Frame whose pointer input has been handled (the first canvas of a frame does it).
  int64_t pointerFrame = -1;
};

// Handles this frame's pointer input for every canvas of `engine`: presses, releases, clicks.
// Runs once per frame, however many canvases call it.
void ProcessUiPointer(Engine& engine);

}  // namespace platform::detail
