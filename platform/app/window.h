#pragma once
// The desktop window: SDL2, portrait, resizable. The mouse is the finger (button 1 down, up and
// motion become pointer events), keys go to the input queue, and each frame is drawn through
// DrawFrame and presented.

#include "platform/app/options.h"
#include "platform/math/vector.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Engine;
class InputState;
}  // namespace platform

namespace platform::app {

class Window {
 public:
  static constexpr WindowSize kDefaultSize{450, 800};

  // Opens a window of `size` (default: kDefaultSize, shrunk to fit the display). nullptr with
  // `error` set when there is no display to open it on.
  static std::unique_ptr<Window> Open(std::optional<WindowSize> size, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Moves the pending window events into `input`; false once the window has been closed.
  bool PumpEvents(InputState& input);
  // The size in pixels that pointer positions refer to.
  Vector2 size() const;
  // Draws the engine's frame and shows it; `spentSeconds` is what the frame took before (its
  // engine frame): work done ahead for frames to come takes only what is left of a frame's budget.
  void Present(Engine& engine, double spentSeconds = 0);

 private:
  Window() = default;
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace platform::app
