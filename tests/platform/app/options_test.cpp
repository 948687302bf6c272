/*
 * Feeds argument lists to the command line parser and checks the options, the exit code and the
 * text it writes to the two streams. Each case goes through Parse, which builds an argv and
 * captures both streams. A usable command line yields options; otherwise they are empty and the
 * exit code tells help or version (0) from a mistake (2).
 */
#include "platform/app/options.h"

#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

using namespace platform::app;

namespace {

struct Parsed {
  ParsedCommandLine result;
  std::string out, err;
};

// The list is taken by value because the program name has to go in front, as argv[0].
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "sodaline");
  std::vector<const char*> argv;
  // The pointers refer to the strings inside args, so they are gathered only after the insert,
  // which may move those strings.
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  Parsed p{ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err), "", ""};
  p.out = out.str();
  p.err = err.str();
  return p;
}

TEST(OptionsTest, ReadsEveryOption) {
  // The folder has to exist, since --assets refuses one that doesn't.
  sltest::TempAssets assets;
  Parsed p = Parse({"--headless", "--seed", "42", "--dt", "0.02", "--data-dir", "d", "--assets",
                    assets.dir().string(), "--script", "s.txt", "--events", "e.jsonl", "--seconds", "2.5",
                    "--screenshot", "shot.PNG", "--window", "450x800"});
  // Stops the test before an empty optional is dereferenced, and prints the parser's own message.
  ASSERT_TRUE(p.result.options) << p.err;
  const AppOptions& o = *p.result.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_FLOAT_EQ(o.dt, 0.02f);
  // This value is accepted and comes out equal to kMinDt, while 1e-30 in the table of bad command
  // lines is refused.
  EXPECT_EQ(Parse({"--dt", "0.000001"}).result.options->dt, AppOptions::kMinDt);
  EXPECT_EQ(o.dataDir, std::filesystem::path("d"));
  EXPECT_EQ(o.assetsDir, assets.dir());
  EXPECT_EQ(o.script, std::filesystem::path("s.txt"));
  EXPECT_EQ(o.eventsFile, std::filesystem::path("e.jsonl"));
  EXPECT_EQ(o.seconds, 2.5);
  // Stays empty because the run length was given as --seconds, and the two exclude each other.
  EXPECT_FALSE(o.frames);
  EXPECT_EQ(o.screenshot, std::filesystem::path("shot.PNG"));
  ASSERT_TRUE(o.window);
  EXPECT_EQ(o.window->width, 450);
  EXPECT_EQ(o.window->height, 800);

  // Headless alone is refused, so the defaults are read with --automation beside it.
  Parsed defaults = Parse({"--headless", "--automation"});
  ASSERT_TRUE(defaults.result.options);
  EXPECT_EQ(defaults.result.options->seed, 1u);
  EXPECT_FLOAT_EQ(defaults.result.options->dt, 1.0f / 60.0f);
  EXPECT_TRUE(defaults.result.options->automation);
  EXPECT_TRUE(Parse({}).result.options) << "a window run needs nothing";
}

TEST(OptionsTest, AReplayRunsHeadlessUnlessShown) {
  Parsed headless = Parse({"--replay", "game.replay"});
  ASSERT_TRUE(headless.result.options) << headless.err;
  EXPECT_EQ(headless.result.options->replay, std::filesystem::path("game.replay"));
  EXPECT_TRUE(headless.result.options->headless) << "a replay needs no display, nor --headless";
  // --show is what turns the display back on for a replay.
  Parsed shown = Parse({"--replay", "game.replay", "--show"});
  ASSERT_TRUE(shown.result.options) << shown.err;
  EXPECT_FALSE(shown.result.options->headless);
  Parsed recorded = Parse({"--headless", "--automation", "--record", "game.replay"});
  ASSERT_TRUE(recorded.result.options) << recorded.err;
  EXPECT_EQ(recorded.result.options->record, std::filesystem::path("game.replay"));
}

TEST(OptionsTest, HelpAndVersionGoToStdoutAndExitZero) {
  for (const char* flag : {"--help", "--version"}) {
    SCOPED_TRACE(flag);
    Parsed p = Parse({flag});
    // Empty options with exit code 0 mean "done, don't start": a caller must test the options and
    // not the code.
    EXPECT_FALSE(p.result.options);
    EXPECT_EQ(p.result.exitCode, 0);
    EXPECT_TRUE(p.err.empty());
    EXPECT_FALSE(p.out.empty());
  }
  EXPECT_NE(Parse({"--help"}).out.find("--automation"), std::string::npos);
  EXPECT_TRUE(Parse({"--version"}).out.starts_with("sodaline "));
}

TEST(OptionsTest, ABadCommandLineExitsTwoWithOneLineSayingWhatIsWrong) {
  // The rows go from unknown words through missing and malformed values to combinations that
  // clash. Some values are well formed and fail on range alone, such as the windows 10x10 and
  // 450x99999. For --script with --automation, and for --frames with --seconds, the message has to
  // name the second option.
  const struct {
    std::vector<std::string> args;
    const char* mentions;
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"stray"}, "stray"},
      {{"--seed"}, "--seed"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "12x"}, "--seed"},
      {{"--dt", "0"}, "--dt"},
      {{"--dt", "-0.1"}, "--dt"},
      {{"--dt", "abc"}, "--dt"},
      {{"--dt", "5"}, "--dt"},
      {{"--dt", "1e-300"}, "--dt"},  // positive as a double, 0 as a float
      {{"--dt", "1e-40"}, "--dt"},   // a subnormal float
      {{"--dt", "1e-30"}, "--dt"},   // a float, but a second would take 10^30 frames
      {{"--frames", "-1"}, "--frames"},
      {{"--frames", "2.5"}, "--frames"},
      {{"--seconds", "nan"}, "--seconds"},
      {{"--window", "450"}, "--window"},
      {{"--window", "10x10"}, "--window"},
      {{"--window", "450x99999"}, "--window"},
      {{"--window", "axb"}, "--window"},
      {{"--screenshot", "shot.jpg"}, "--screenshot"},
      {{"--assets", "/no/such/folder"}, "--assets"},
      {{"--data-dir", ""}, "--data-dir"},
      {{"--script", "s", "--automation"}, "--automation"},
      {{"--frames", "1", "--seconds", "1"}, "--seconds"},
      {{"--headless"}, "--headless"},
  };
  for (const auto& c : cases) {
    // Reads the first argument, so each row needs at least one.
    SCOPED_TRACE(c.args[0]);
    Parsed p = Parse(c.args);
    EXPECT_FALSE(p.result.options);
    EXPECT_EQ(p.result.exitCode, 2);
    EXPECT_TRUE(p.out.empty());
    // Has to come before the newline check: for an empty text, size() - 1 wraps round to npos,
    // which is also what find returns, and the check would pass.
    ASSERT_FALSE(p.err.empty());
    // The first newline being the last character means exactly one complete line.
    EXPECT_EQ(p.err.find('\n'), p.err.size() - 1) << p.err;
    EXPECT_NE(p.err.find(c.mentions), std::string::npos) << p.err;
  }
}

}  // namespace
