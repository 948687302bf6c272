// The built `sodaline` program, run as a child process with its data folder in a temp folder.

#include "tests/support/asset_fixture.h"
#include "tools/drive/process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <signal.h>
#include <sstream>

using nlohmann::json;
using sldrive::RunProcess;

namespace {

// getline drops the newline and gives nothing after a final one, so "a\n" and "a" both count as
// one line and an empty text as none. The checks for one line on stderr rest on this count.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// GoogleTest builds a new fixture for each test, so the tests share no data folder, store or
// script. Tests that need another command line or environment build their arguments themselves
// instead of going through Args.
class ProgramTest : public ::testing::Test {
 protected:
  // The program with a temp data folder (and an empty assets folder) before `args`.
  std::vector<std::string> Args(std::vector<std::string> args) const {
    // The temp folder itself serves as the assets folder and the data folder is a subfolder of it,
    // so files that a test writes into `dir` stay out of the program's data.
    args.insert(args.begin(),
                {SODALINE_BINARY, "--data-dir", (dir / "data").string(), "--assets", dir.string()});
    return args;
  }
  sltest::TempAssets assets;
  // Members are initialised in the order they are declared, so this must stay below `assets`,
  // whose folder it reads.
  const std::filesystem::path dir = assets.dir();
};

TEST_F(ProgramTest, HelpAndVersionPrintToStdoutAndExitZero) {
  for (const char* flag : {"--help", "--version"}) {
    SCOPED_TRACE(flag);
    auto r = RunProcess({SODALINE_BINARY, flag});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.out.empty());
    EXPECT_EQ(r.err, "");
  }
  EXPECT_TRUE(RunProcess({SODALINE_BINARY, "--version"}).out.starts_with("sodaline "));
}

TEST_F(ProgramTest, ABadCommandLineExitsTwoWithOneLineOnStderr) {
  // The cases run without a data or assets folder, so the one line expected must come from the
  // options themselves. `--headless` alone is among them: the other headless runs here also give a
  // length, a script or automation.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"}, {"--dt", "0"}, {"--window", "1x1"}, {"--script", "s.txt", "--automation"}, {"--headless"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    std::vector<std::string> argv{SODALINE_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    auto r = RunProcess(argv);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  }
}

TEST_F(ProgramTest, AHeadlessRunOfTwoSecondsEndsCleanlyWithItsScreenshot) {
  auto r = RunProcess(Args({"--headless", "--seconds", "2", "--screenshot", (dir / "end.png").string()}));
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "prefs.sqlite"));
  std::ifstream png(dir / "end.png", std::ios::binary);
  // A PNG file begins with the byte 0x89 and then the letters PNG, hence the compare from index 1.
  // The zeroed buffer makes a missing or empty file fail the compare instead of reading garbage.
  char signature[8] = {};
  png.read(signature, 8);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST_F(ProgramTest, TheDataFolderFollowsXdgDataHomeAndItsAbsenceIsOneLine) {
  // Args is not used here because it would pass --data-dir, and the program has to pick the folder
  // by itself.
  const std::vector<std::string> args = {SODALINE_BINARY, "--headless", "--frames", "1",
                                         "--assets",      dir.string()};
  auto xdg = RunProcess(args, "", {"XDG_DATA_HOME=" + (dir / "xdg").string()});
  EXPECT_EQ(xdg.exitCode, 0) << xdg.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "xdg" / "sodaline" / "prefs.sqlite"));

  // Bare names without "=" stand for variables the child is to run without. The exit code is then
  // 1 and not 2, since the command line itself is valid.
  auto none = RunProcess(args, "", {"XDG_DATA_HOME", "HOME"});
  EXPECT_EQ(none.exitCode, 1);
  ASSERT_EQ(Lines(none.err).size(), 1u) << none.err;
  EXPECT_NE(none.err.find("--data-dir"), std::string::npos) << none.err;
}

TEST_F(ProgramTest, WithoutADisplayAWindowRunSaysSoInOneLineNamingHeadless) {
  // SDL_VIDEODRIVER goes too, because it could select an SDL driver that needs no display and the
  // run would then not fail.
  auto r = RunProcess(Args({"--frames", "1"}), "", {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                      std::chrono::seconds(20));
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(r.signal, 0) << "it ends by itself";
  ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST_F(ProgramTest, AutomationAnswersEachCommandAsItArrivesAndEndsAtEndOfInput) {
  // Child keeps the pipes open while the program runs, so each answer has to arrive before the
  // next command is sent. Collecting the output after the end would not show that.
  sldrive::Child child(Args({"--headless", "--automation"}));
  std::string line;
  child.WriteLine("frames 2");
  ASSERT_TRUE(child.ReadLine(&line));
  EXPECT_EQ(json::parse(line).at("frame"), 2);
  child.WriteLine("state");
  ASSERT_TRUE(child.ReadLine(&line));
  json answer = json::parse(line);
  EXPECT_TRUE(answer.at("ok"));
  // The probe runs no frame of its own: the count is still the 2 that `frames 2` left.
  EXPECT_EQ(answer.at("state").at("frame"), 2);
  EXPECT_TRUE(answer.at("state").contains("time"));
  child.WriteLine("press 1");
  ASSERT_TRUE(child.ReadLine(&line));
  EXPECT_EQ(json::parse(line).at("error"), "press: expected X Y in pixels");
  child.CloseInput();
  // Closing the input brings no further answer, and the earlier bad command does not change the
  // clean ending: exit code 0, signal 0.
  EXPECT_FALSE(child.ReadLine(&line));
  EXPECT_EQ(child.Wait(), std::make_pair(0, 0));
}

TEST_F(ProgramTest, TheEventLogIsWholeLinesEvenAfterTheProgramIsKilled) {
  // A corrupt store makes the program log an error at start, which the event log records.
  std::filesystem::create_directories(dir / "data");
  // The unnamed stream is closed at the end of this statement, so the bytes are in the file before
  // the child starts.
  std::ofstream(dir / "data" / "prefs.sqlite") << "not a database at all, not even close to one";
  const auto events = dir / "events.jsonl";
  sldrive::Child child(Args({"--headless", "--automation", "--events", events.string()}));
  std::string line;
  child.WriteLine("frames 3");
  ASSERT_TRUE(child.ReadLine(&line));
  // SIGKILL cannot be caught, so nothing is flushed on the way out. Waiting for the answer first
  // makes sure that start-up and three frames are behind the program.
  child.Kill(SIGKILL);
  EXPECT_EQ(child.Wait().second, SIGKILL);

  std::ifstream in(events);
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_FALSE(text.str().empty());
  EXPECT_EQ(text.str().back(), '\n');
  std::vector<json> parsed;
  for (const std::string& l : Lines(text.str())) parsed.push_back(json::parse(l));
  ASSERT_EQ(parsed.size(), 1u) << text.str();
  EXPECT_EQ(parsed[0].at("type"), "log");
  EXPECT_EQ(parsed[0].at("level"), "error");
  // The error belongs to the start, so it carries frame 0 and time 0 although three frames ran
  // before the kill.
  EXPECT_EQ(parsed[0].at("frame"), 0);
  EXPECT_EQ(parsed[0].at("t"), 0.0);
  EXPECT_NE(parsed[0].at("text").get<std::string>().find("prefs.sqlite"), std::string::npos);
}

TEST_F(ProgramTest, TheSameScriptTwiceGivesTheSameProbeOutput) {
  const auto script = dir / "play.txt";
  std::ofstream(script) << "# a short play\nframes 5\nstate\ndrag 100 100 300 900 0.5\nwait 1.25\nstate\n";
  auto first = RunProcess(Args({"--headless", "--script", script.string()}));
  auto second = RunProcess(Args({"--headless", "--script", script.string()}));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(Lines(first.out).size(), 2u) << first.out;
  // At 60 frames a second the wait of 1.25 s is 75 frames; the drag of 0.5 s is 30 frames and two
  // more. With the first 5 that makes 112.
  EXPECT_EQ(json::parse(Lines(first.out)[1]).at("frame"), 5 + 32 + 75);
  EXPECT_EQ(first.out, second.out);
}

}  // namespace
