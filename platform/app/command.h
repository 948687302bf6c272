#pragma once
// Script and automation commands, one per line (screen positions in pixels of the current
// window, origin top left; durations in seconds):
//   wait SECONDS                     advance the game that long
//   frames N                         advance N frames
//   press X Y | move X Y | release X Y    the pointer goes down / moves / goes up next frame
//   drag X1 Y1 X2 Y2 SECONDS         press, interpolated moves over that many seconds, release
//   key NAME                         the key goes down (and up) in the next frame
//   tap ui PANEL/PATH                press and release on a UI element
//   tap world OBJECT/PATH            press and release on a scene object's screen position
//   until EVENT [NAME] [timeout SECONDS]   advance until such an event of the log has happened
//   state                            print the state probe
//   screenshot FILE                  write the current frame as PNG
//   quit                             end the run
// In scripts, blank lines and lines starting with # are ignored. A line holding a NUL byte, or a
// coordinate too large for a float, is refused.

#include "platform/input/input.h"
#include "platform/math/vector.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::app {

struct Command {
  enum class Kind {
    kWait,
    kFrames,
    kPress,
    kMove,
    kRelease,
    kDrag,
    kKey,
    kTap,
    kUntil,
    kState,
    kScreenshot,
    kQuit
  };
  static constexpr double kDefaultUntilTimeout = 30;  // seconds
  // The longest wait, drag or until timeout: one hour of game time (a longer one would run for
  // hours of real time; 216000 frames at the default step).
  static constexpr double kMaxSeconds = 3600;

  Kind kind = Kind::kState;
  double seconds = 0;  // wait, drag; until: the timeout
  int64_t frames = 0;
  Vector2 from{}, to{};  // press / move / release: from; drag: from -> to
  Key key = Key::kUnknown;
  std::string space;   // tap: "ui" or "world"
  std::string target;  // tap: the path; until: the event type; screenshot: the file
  std::string name;    // until: the event's name, "" for any
};

// True for a line that holds no command (blank, or a # comment).
bool IsBlankOrComment(std::string_view line);

// Parses one command; nullopt with `error` saying what is wrong.
std::optional<Command> ParseCommand(std::string_view line, std::string* error);

}  // namespace platform::app
