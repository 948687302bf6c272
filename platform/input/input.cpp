/*
 * Turns queued pointer and key events into per-frame state and offers it through static readers.
 * Events wait in the queue until BeginFrame applies them in order, so readers see the same answers
 * for the whole frame. The static readers go through one bound pointer, which must be set before
 * the first read.
 */
#include "platform/input/input.h"

#include "platform/core/assert.h"

#include <array>
#include <cctype>
#include <string>

namespace platform {
namespace {

// Indexed by the value of Key, so the order must match the enum: kA is 1 and entry 1 is "A". Too
// few names would still compile and leave empty ones at the end.
constexpr std::array<std::string_view, static_cast<size_t>(Key::kCount)> kNames = {
    "Unknown", "A",         "B",   "C",    "D",     "E",  "F",    "G",  "H",  "I",  "J", "K",     "L",
    "M",       "N",         "O",   "P",    "Q",     "R",  "S",    "T",  "U",  "V",  "W", "X",     "Y",
    "Z",       "0",         "1",   "2",    "3",     "4",  "5",    "6",  "7",  "8",  "9", "Space", "Escape",
    "Return",  "Backspace", "Tab", "Left", "Right", "Up", "Down", "F1", "F2", "F12"};

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

Key KeyFromName(std::string_view name) {
  // Starts past entry 0, so "Unknown" is not matched as a key name.
  for (size_t i = 1; i < kNames.size(); ++i)
    if (EqualNoCase(kNames[i], name)) return static_cast<Key>(i);
  return Key::kUnknown;
}

std::string_view KeyName(Key key) {
  auto i = static_cast<size_t>(key);
  return i < kNames.size() ? kNames[i] : kNames[0];
}

void InputState::QueuePointer(PointerEvent type, Vector2 position) {
  _queue.push_back({Event::Kind::kPointer, type, position, Key::kUnknown, false});
}

void InputState::QueueKey(Key key, bool down) {
  if (key == Key::kUnknown) return;
  _queue.push_back({Event::Kind::kKey, PointerEvent::kMove, {}, key, down});
}

void InputState::BeginFrame() {
  // The down and up flags last one frame; the held state carries over.
  _pointerDown = _pointerUp = false;
  _keysDown.reset();
  for (const Event& e : _queue) {
    if (e.kind == Event::Kind::kKey) {
      auto i = static_cast<size_t>(e.key);
      // A repeated down for a key already held is not a new press.
      if (e.down && !_keysHeld.test(i)) _keysDown.set(i);
      _keysHeld.set(i, e.down);
      continue;
    }
    _position = e.position;
    // Down and up queued for the same frame set both flags and leave held false, so a quick tap is
    // not lost.
    if (e.pointer == PointerEvent::kDown && !_pointerHeld) {
      _pointerDown = true;
      _pointerHeld = true;
    } else if (e.pointer == PointerEvent::kUp && _pointerHeld) {
      _pointerUp = true;
      _pointerHeld = false;
    }
  }
  _queue.clear();
}

namespace {
const InputState* g_state = nullptr;

const InputState& State() {
  SL_ASSERT(g_state, "no engine is running");
  return *g_state;
}
}  // namespace

// Only the pointer is kept: the state must outlive its binding.
void Input::Bind(const InputState* state) { g_state = state; }

bool Input::GetPointerDown() { return State().pointerDown(); }
bool Input::GetPointer() { return State().pointerHeld(); }
bool Input::GetPointerUp() { return State().pointerUp(); }
Vector2 Input::pointerPosition() { return State().pointerPosition(); }
bool Input::GetKeyDown(Key key) { return State().keyDown(key); }
bool Input::GetKey(Key key) { return State().keyHeld(key); }

}  // namespace platform
