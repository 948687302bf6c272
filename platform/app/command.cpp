/*
 * Turns one line of text into a Command, or into an error message that says what was expected.
 * ParseCommand splits the line into words, picks a branch by the first one and fills just the
 * fields that verb uses; the small readers above it check numbers and ranges. Each branch tests
 * the argument count before it indexes the words, and a failure returns at once, so a half-filled
 * Command never reaches the caller.
 */
#include "platform/app/command.h"

#include "platform/app/words.h"
#include "platform/core/strings.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace platform::app {
namespace {

using Words = std::vector<std::string_view>;

std::string Quoted(std::string_view s) {
  std::string out(1, '\'');
  out.append(s).push_back('\'');
  return out;
}

// Reads words[first..] as `count` pixel coordinates; a number too large for a float is refused.
bool ReadPoints(const Words& words, size_t first, Vector2* points, size_t count) {
  // NaN fails the comparison too. The check has to come before the cast, because converting a
  // double outside the range of float is undefined.
  auto fits = [](std::optional<double> v) { return v && std::fabs(*v) <= FLT_MAX; };
  for (size_t i = 0; i < count; ++i) {
    // With first 1 and count 2 this reads words 1 to 4; the caller must have made sure that they
    // exist.
    auto x = ParseReal(words[first + 2 * i]);
    auto y = ParseReal(words[first + 2 * i + 1]);
    if (!fits(x) || !fits(y)) return false;
    points[i] = {static_cast<float>(*x), static_cast<float>(*y)};
  }
  return true;
}

// What ReadSeconds accepts, for the error messages.
constexpr const char* kSecondsRange = "SECONDS from 0 to 3600 (one hour of game time)";
// Breaks the build when the limit changes, so that the number spelled out in the message above
// gets updated with it.
static_assert(Command::kMaxSeconds == 3600);

// Seconds of game time from 0 up to Command::kMaxSeconds.
std::optional<double> ReadSeconds(std::string_view word) {
  auto s = ParseReal(word);
  return s && *s >= 0 && *s <= Command::kMaxSeconds ? s : std::nullopt;
}

}  // namespace

// Trims first, so an indented # counts as a comment, and tests for empty before front(), which
// needs a character. ParseCommand does not skip comments itself, so a script reader has to call
// this first.
bool IsBlankOrComment(std::string_view line) {
  line = Trim(line);
  return line.empty() || line.front() == '#';
}

std::optional<Command> ParseCommand(std::string_view line, std::string* error) {
  const Words words = SplitWords(line);
  // Returns nullopt so that a branch can report and leave in one statement; `error` is written
  // without a check and must not be null.
  auto fail = [&](std::string message) -> std::optional<Command> {
    *error = std::move(message);
    return std::nullopt;
  };
  if (words.empty()) return fail("empty command");
  // A path or a name with a NUL in it would be cut short where it reaches the system.
  if (line.find('\0') != std::string_view::npos) return fail("a NUL byte in the command line");
  const std::string_view verb = words[0];
  const size_t args = words.size() - 1;
  Command c;

  if (verb == "wait") {
    c.kind = Command::Kind::kWait;
    // The count is tested first, so words[1] is not touched when the argument is absent; both
    // mistakes end in the same message.
    auto s = args == 1 ? ReadSeconds(words[1]) : std::nullopt;
    if (!s) return fail(std::string("wait: expected ") + kSecondsRange);
    c.seconds = *s;
  } else if (verb == "frames") {
    c.kind = Command::Kind::kFrames;
    auto n = args == 1 ? ParseWhole(words[1]) : std::nullopt;
    if (!n || *n < 0) return fail("frames: expected a whole number of frames N (0 or more)");
    c.frames = *n;
  } else if (verb == "press" || verb == "move" || verb == "release") {
    c.kind = verb == "press"  ? Command::Kind::kPress
             : verb == "move" ? Command::Kind::kMove
                              : Command::Kind::kRelease;
    if (args != 2 || !ReadPoints(words, 1, &c.from, 1))
      return fail(std::string(verb) + ": expected X Y in pixels");
  } else if (verb == "drag") {
    c.kind = Command::Kind::kDrag;
    Vector2 points[2];
    auto s = args == 5 ? ReadSeconds(words[5]) : std::nullopt;
    if (!s || !ReadPoints(words, 1, points, 2))
      return fail(std::string("drag: expected X1 Y1 X2 Y2 SECONDS, ") + kSecondsRange);
    c.from = points[0];
    c.to = points[1];
    c.seconds = *s;
  } else if (verb == "key") {
    c.kind = Command::Kind::kKey;
    if (args != 1) return fail("key: expected a key NAME");
    c.key = KeyFromName(words[1]);
    if (c.key == Key::kUnknown)
      return fail("key: unknown key " + Quoted(words[1]) +
                  " (A-Z, 0-9, Space, Escape, Return, Backspace, Tab, Left, Right, Up, Down, F1, F2, F12)");
  } else if (verb == "tap") {
    c.kind = Command::Kind::kTap;
    if (args < 2 || (words[1] != "ui" && words[1] != "world"))
      return fail("tap: expected 'ui PANEL/PATH' or 'world OBJECT/PATH'");
    c.space = words[1];
    // Taken from the line rather than from words[2], since more than two arguments are accepted
    // here.
    c.target = RestAfterWords(line, 2);
  } else if (verb == "until") {
    c.kind = Command::Kind::kUntil;
    Words rest(words.begin() + 1, words.end());
    c.seconds = Command::kDefaultUntilTimeout;
    // Needs three words so that an event is left once the last two are removed. "until goal door
    // timeout 5" leaves "goal door" with 5 seconds, while "until timeout 5" waits for an event
    // "timeout" named "5".
    if (rest.size() >= 3 && rest[rest.size() - 2] == "timeout") {
      auto s = ReadSeconds(rest.back());
      if (!s) return fail(std::string("until: timeout expects ") + kSecondsRange);
      c.seconds = *s;
      rest.resize(rest.size() - 2);
    }
    if (rest.empty() || rest.size() > 2) return fail("until: expected EVENT [NAME] [timeout SECONDS]");
    c.target = rest[0];
    if (rest.size() == 2) c.name = rest[1];
  } else if (verb == "state" || verb == "quit") {
    c.kind = verb == "state" ? Command::Kind::kState : Command::Kind::kQuit;
    if (args != 0) return fail(std::string(verb) + ": takes no arguments");
  } else if (verb == "screenshot") {
    c.kind = Command::Kind::kScreenshot;
    c.target = RestAfterWords(line, 1);
    if (c.target.empty()) return fail("screenshot: expected a FILE");
  } else {
    return fail("unknown command " + Quoted(verb));
  }
  return c;
}

}  // namespace platform::app
