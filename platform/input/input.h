#pragma once
// Pointer and keyboard input of one frame. Events are queued by the window (from SDL), by a
// script or by the automation protocol, and applied at the start of the next frame. Pointer
// positions are screen pixels of the current window, origin top left.

#include "platform/math/vector.h"

#include <bitset>
#include <string_view>
#include <vector>

namespace platform {

enum class Key : int {
  kUnknown = 0,
  kA,
  kB,
  kC,
  kD,
  kE,
  kF,
  kG,
  kH,
  kI,
  kJ,
  kK,
  kL,
  kM,
  kN,
  kO,
  kP,
  kQ,
  kR,
  kS,
  kT,
  kU,
  kV,
  kW,
  kX,
  kY,
  kZ,
  k0,
  k1,
  k2,
  k3,
  k4,
  k5,
  k6,
  k7,
  k8,
  k9,
  kSpace,
  kEscape,
  kReturn,
  kBackspace,
  kTab,
  kLeft,
  kRight,
  kUp,
  kDown,
  kF1,
  kF2,
  kF12,
  kCount
};

// "A".."Z", "0".."9", "Space", "Escape", "Return", "Backspace", "Tab", "Left", "Right", "Up",
// "Down", "F1", "F2", "F12"; names are case-insensitive. kUnknown for anything else.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

class InputState {
 public:
  enum class PointerEvent { kDown, kMove, kUp };
  // A queued event: a pointer event at a position, or a key going down or up.
  struct Event {
    enum class Kind { kPointer, kKey } kind;
    PointerEvent pointer;
    Vector2 position;
    Key key;
    bool down;
  };

  void QueuePointer(PointerEvent type, Vector2 position);
  void QueueKey(Key key, bool down);

  // Applies the queued events; called by the frame loop once per frame.
  void BeginFrame();
  // The events queued for the next frame, in order (what a recording of the run writes down).
  const std::vector<Event>& queued() const { return _queue; }

  bool pointerDown() const { return _pointerDown; }  // went down this frame
  bool pointerHeld() const { return _pointerHeld; }  // is down now
  bool pointerUp() const { return _pointerUp; }      // went up this frame
  Vector2 pointerPosition() const { return _position; }
  bool keyDown(Key key) const { return _keysDown.test(static_cast<size_t>(key)); }
  bool keyHeld(Key key) const { return _keysHeld.test(static_cast<size_t>(key)); }

 private:
  std::vector<Event> _queue;
  bool _pointerDown = false, _pointerHeld = false, _pointerUp = false;
  Vector2 _position{};
  std::bitset<static_cast<size_t>(Key::kCount)> _keysDown, _keysHeld;
};

// Read access to the bound input state, in the words the game uses (button 0 = finger). The
// engine binds its own state while it is the current engine; reading while none is bound is a
// programming error.
struct Input {
  // Makes `state` the one read below (nullptr: none).
  static void Bind(const InputState* state);

  static bool GetPointerDown();
  static bool GetPointer();
  static bool GetPointerUp();
  static Vector2 pointerPosition();
  static bool GetKeyDown(Key key);
  static bool GetKey(Key key);
};

}  // namespace platform
