/*
 * Checks how one line of text becomes a Command, and which lines hold none. Accepted lines are
 * judged by the fields they fill, refused ones by the start of their error message. Commands share
 * fields: seconds serves wait, drag and until, and target holds a tap path, an event type or a
 * screenshot file.
 */
#include "platform/app/command.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::app;
using Kind = Command::Kind;
using namespace std::literals;

namespace {

TEST(CommandTest, ReadsEveryCommandWithItsArguments) {
  std::string error;
  // A refused line is recorded as a failure and replaced by a default Command, so the remaining
  // checks still run and no empty optional is read.
  auto parse = [&](std::string_view line) {
    std::optional<Command> c = ParseCommand(line, &error);
    EXPECT_TRUE(c) << line << ": " << error;
    return c.value_or(Command{});
  };
  EXPECT_EQ(parse("wait 1.5").seconds, 1.5);
  EXPECT_EQ(parse("wait 3600").seconds, Command::kMaxSeconds);  // one hour is the longest
  // Extra spaces before, between and after the words don't count.
  EXPECT_EQ(parse("  frames   12 ").frames, 12);
  Command press = parse("press 10 20.5");
  EXPECT_EQ(press.kind, Kind::kPress);
  EXPECT_EQ(press.from, Vector2(10, 20.5f));
  // Negative coordinates are valid, so a pointer may lie outside the window.
  EXPECT_EQ(parse("release -3 4").kind, Kind::kRelease);
  Command drag = parse("drag 1 2 3 4 0.25");
  EXPECT_EQ(drag.from, Vector2(1, 2));
  EXPECT_EQ(drag.to, Vector2(3, 4));
  EXPECT_EQ(drag.seconds, 0.25);
  EXPECT_EQ(parse("key escape").key, Key::kEscape);
  Command tap = parse("tap ui GamePanel/FrontDeskScene/StartBtn");
  EXPECT_EQ(tap.space, "ui");
  EXPECT_EQ(tap.target, "GamePanel/FrontDeskScene/StartBtn");
  EXPECT_EQ(parse("tap world Level/Cup").space, "world");

  Command until = parse("until panel_shown VictoryPanel timeout 5");
  EXPECT_EQ(until.target, "panel_shown");
  EXPECT_EQ(until.name, "VictoryPanel");
  EXPECT_EQ(until.seconds, 5);
  Command any = parse("until verdict");
  EXPECT_EQ(any.name, "");
  EXPECT_EQ(any.seconds, Command::kDefaultUntilTimeout);
  // Straight after the event type, "timeout" is read as the keyword and not as an event name.
  EXPECT_EQ(parse("until store timeout 2").name, "");
  // The file name runs to the end of the line, so it may contain spaces.
  EXPECT_EQ(parse("screenshot out/my shot.png").target, "out/my shot.png");
  EXPECT_EQ(parse("quit").kind, Kind::kQuit);
  EXPECT_EQ(parse("state").kind, Kind::kState);
}

TEST(CommandTest, RefusesMalformedLinesWithAMessageNamingTheCommand) {
  const struct {
    // A string_view carries its own length, which the rows with a NUL byte need: as a plain C
    // string, "screenshot shot\0.png" would end at "shot" and look well formed.
    std::string_view line;
    const char* message;  // the start of the error
  } cases[] = {
      {"jump 3", "unknown command 'jump'"},
      {"", "empty command"},
      {"wait", "wait:"},
      {"wait -1", "wait:"},
      {"wait nan", "wait:"},
      {"wait 1s", "wait:"},
      {"wait 3600.001", "wait: expected SECONDS from 0 to 3600"},
      {"wait 1e300", "wait:"},
      {"frames 1.5", "frames:"},
      {"frames -2", "frames:"},
      {"frames 1 2", "frames:"},
      {"press 10", "press:"},
      {"move x 1", "move:"},
      {"release 1 inf", "release:"},
      {"press 1e39 0", "press:"},  // finite, but no float holds it
      {"drag 1 2 3 4", "drag:"},
      {"drag 1 2 3 4 -1", "drag:"},
      {"drag 1 2 3 4 1e300", "drag:"},
      {"drag 0 0 1 -1e39 1", "drag:"},
      {"key", "key:"},
      {"key Hyper", "key: unknown key 'Hyper'"},
      {"tap ui", "tap:"},
      {"tap screen A/B", "tap:"},
      {"until", "until:"},
      {"until a b c", "until:"},
      {"until store Level timeout soon", "until: timeout"},
      {"until store Level timeout 1e300", "until: timeout expects SECONDS from 0 to 3600"},
      {"state now", "state:"},
      {"quit 1", "quit:"},
      {"screenshot", "screenshot:"},
      {"screenshot shot\0.png"sv, "a NUL byte"},
      {"tap ui Panel/Btn\0"sv, "a NUL byte"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Declared inside the loop so that a message from an earlier line can't satisfy this one.
    std::string error;
    EXPECT_FALSE(ParseCommand(c.line, &error));
    EXPECT_TRUE(error.starts_with(c.message)) << error;
  }
}

// ParseCommand answers an empty line with the error "empty command", so a reader of scripts has to
// ask IsBlankOrComment first. A lone carriage return counts as blank too.
TEST(CommandTest, BlankAndCommentLinesHoldNoCommand) {
  for (const char* line : {"", "   ", "\t\r", "# a comment", "   # indented"})
    EXPECT_TRUE(IsBlankOrComment(line)) << line;
  // Only a "#" that comes first after the white space makes a comment; here a command stands
  // before it.
  EXPECT_FALSE(IsBlankOrComment("state # trailing"));
}

}  // namespace
