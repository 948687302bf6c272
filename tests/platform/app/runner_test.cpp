/*
 * Runs the app's runner in process, with string streams for its input and output, and checks what
 * a run leaves behind: exit code, printed lines, log lines and files. The fixture holds the
 * options and a hook that puts a Recorder into each new engine, where it notes the input of every
 * frame and can raise an event, a log line or a store write on a chosen frame. A test sets the
 * options and those frame numbers first and then calls RunNow or Automate, because the hook copies
 * the numbers when the engine starts. Log capture and state probes last for the whole test, across
 * its runs, while the samples start afresh with each run.
 */
#include "platform/app/runner.h"

#include "platform/app/state_probe.h"
#include "platform/app/tap_targets.h"
#include "platform/log/event_log.h"
#include "platform/random/random.h"
#include "platform/scene/engine.h"
#include "platform/store/store.h"
#include "platform/time/time.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/png_pixels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

using namespace platform;
using namespace platform::app;
using nlohmann::json;

namespace {

// The input as one frame saw it. Frames count from 1, so samples[i] belongs to frame i + 1.
struct Sample {
  int64_t frame;
  bool down, held, up, space;
  Vector2 at;
};

// Records the input of every frame, sums random rolls, and emits or logs on chosen frames.
class Recorder : public Component {
  SL_COMPONENT(Recorder)
 public:
  // Must be set before the first frame, since OnFrame uses it unchecked; the fixture's hook does
  // so right after adding the component.
  std::vector<Sample>* samples = nullptr;
  // Frame numbers never reach -1, so by default nothing is emitted, logged or stored.
  int64_t emitAt = -1, logAt = -1, storeAt = -1;
  int64_t rolls = 0;
  void OnFrame() override {
    const InputState& in = Engine::Current().input();
    const int64_t frame = Time::frameCount();
    samples->push_back({frame, in.pointerDown(), in.pointerHeld(), in.pointerUp(), in.keyDown(Key::kSpace),
                        in.pointerPosition()});
    // Adding the pointer's x makes the sum depend on the input as well as on the seed, so one
    // number shows a difference in either.
    rolls += Random::Range(0, 1000) + static_cast<int64_t>(in.pointerPosition().x);
    // The event goes out before the log line when both fall on the same frame; the test of until
    // relies on that order.
    if (frame == emitAt) EmitEvent("ping", {{"name", "Ready"}});
    if (frame == logAt) log::Warning("careful");
    if (frame == storeAt) Store::SetInt("Level", 3);
  }
};

class RunnerTest : public ::testing::Test {
 protected:
  struct Result {
    int code;
    std::string out, err;
    std::vector<std::string> lines;  // of `out`
  };

  RunnerTest() {
    options.headless = true;
    // Only named here, not made: the run creates it, and one test checks that a refused script
    // leaves it missing.
    options.dataDir = dir / "data";
    options.assetsDir = dir;
    // Called once for each run with that run's engine, so the recorder is replaced every time.
    hooks.onEngineReady = [this](Engine& engine) {
      recorder = engine.CreateObject("recorder").AddComponent<Recorder>();
      recorder->samples = &samples;
      recorder->emitAt = emitAt;
      recorder->logAt = logAt;
      recorder->storeAt = storeAt;
      // Read through the Ref at the time of asking, and null when there is no recorder.
      StateProbe::Set("rolls", [this] { return recorder ? json(recorder->rolls) : json(nullptr); });
    };
  }
  // Probes and tap targets are registered through static calls and outlive the test, while the
  // "rolls" probe holds this fixture's address, so they have to be removed here.
  ~RunnerTest() override {
    StateProbe::Clear();
    TapTargets::Install("ui", {});
  }

  // The running number gives each script a file of its own. The unnamed stream closes at the end
  // of its statement, so the text is on disk before a run reads it.
  std::filesystem::path Script(const std::string& text) {
    std::filesystem::path file = dir / ("script" + std::to_string(++_scripts) + ".txt");
    std::ofstream(file) << text;
    return file;
  }

  Result RunNow(const std::string& input = "") {
    // Only the samples are reset here; captured log lines pile up over the runs of a test unless
    // it clears them.
    samples.clear();
    std::istringstream in(input);
    std::ostringstream out, err;
    // Braces evaluate their items from left to right, so the run has finished before the two
    // streams are read.
    Result r{platform::app::Run(options, hooks, in, out, err), out.str(), err.str(), {}};
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) r.lines.push_back(line);
    return r;
  }

  Result Automate(const std::string& input) {
    // Stays set for later runs in the same test.
    options.automation = true;
    return RunNow(input);
  }

  sltest::TempAssets assets;
  // Initialised from assets, so it has to stay declared below it.
  const std::filesystem::path dir = assets.dir();
  sltest::LogCapture capture;
  AppOptions options;
  AppHooks hooks;
  std::vector<Sample> samples;
  Ref<Recorder> recorder;
  int64_t emitAt = -1, logAt = -1, storeAt = -1;

 private:
  int _scripts = 0;
};

TEST_F(RunnerTest, AutomationAnswersOneJsonLinePerCommandUntilQuit) {
  // Nine lines give six answers: the blank line and the comment get none, and "frames 9" comes
  // after quit. The two bad commands are answered with an error and the session goes on.
  Result r = Automate("frames 2\nstate\nhop\nframes -1\n\n# not a command\nwait 0.05\nquit\nframes 9\n");
  EXPECT_EQ(r.code, 0);
  ASSERT_EQ(r.lines.size(), 6u) << r.out;
  std::vector<json> answers;
  for (const std::string& line : r.lines) answers.push_back(json::parse(line));
  std::vector<bool> ok;
  for (const json& a : answers) ok.push_back(a.at("ok").get<bool>());
  EXPECT_EQ(ok, (std::vector<bool>{true, true, false, false, true, true}));
  // The state answer carries the probe once, under "state", and none of its fields beside "ok".
  EXPECT_EQ(answers[1].size(), 2u) << r.lines[1];
  // Only the two frames of the first command have run by now, as asking for the state takes no
  // frame.
  EXPECT_EQ(answers[1].at("state").at("frame"), 2);
  EXPECT_TRUE(answers[1].at("state").contains("time"));
  EXPECT_TRUE(answers[1].at("state").contains("rolls"));
  EXPECT_EQ(answers[2].at("error"), "unknown command 'hop'");
  EXPECT_TRUE(answers[3].at("error").get<std::string>().starts_with("frames:"));
  EXPECT_EQ(answers[4].at("frame"), 5) << "wait 0.05 at 1/60 s is three frames";
  EXPECT_EQ(answers[5].at("ended"), "quit");
  EXPECT_EQ(samples.size(), 5u) << "nothing runs after quit";
}

// The last command counts even without a newline, and the end of the input ends the run with code
// 0, as quit does.
TEST_F(RunnerTest, AutomationEndsCleanlyAtTheEndOfItsInput) {
  Result r = Automate("frames 4");  // no newline, no quit
  EXPECT_EQ(r.code, 0);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(json::parse(r.lines[0]).at("frame"), 4);
  EXPECT_EQ(samples.size(), 4u);
}

TEST_F(RunnerTest, PointerAndKeyCommandsTakeEffectInTheNextFrameAndATapSpansTwoFrames) {
  // Stands in for the lookup of UI objects: it returns a point to tap, or nothing together with a
  // reason, which the runner puts after the command's own text.
  TapTargets::Install("ui", [](std::string_view path, std::string* whyNot) -> std::optional<Vector2> {
    if (path == "Panel/Btn") return Vector2{50, 60};
    *whyNot = path == "Panel/Hidden" ? "not active" : "not found";
    return std::nullopt;
  });
  // Six frames in all: one idle, one with the press, one that takes both the move and the release,
  // two for the tap and one with the key. The move to 110,210 is never seen because the release
  // follows before a frame runs.
  options.script = Script(
      "frames 1\npress 100 200\nframes 1\nmove 110 210\nrelease 120 220\nframes 1\n"
      "tap ui Panel/Btn\nkey Space\nframes 1\n");
  ASSERT_EQ(RunNow().code, 0);
  ASSERT_EQ(samples.size(), 6u);
  auto expect = [&](size_t i, bool down, bool held, bool up, Vector2 at) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    EXPECT_EQ(samples[i].down, down);
    EXPECT_EQ(samples[i].held, held);
    EXPECT_EQ(samples[i].up, up);
    EXPECT_EQ(samples[i].at, at);
  };
  expect(0, false, false, false, {0, 0});
  expect(1, true, true, false, {100, 200});
  expect(2, false, false, true, {120, 220});
  expect(3, true, true, false, {50, 60});
  expect(4, false, false, true, {50, 60});
  // After the tap the pointer stays where it was last put.
  expect(5, false, false, false, {50, 60});
  EXPECT_TRUE(samples[5].space);
  EXPECT_FALSE(samples[4].space);

  // Automation takes the place of the script, and the command line refuses the two together.
  options.script.reset();
  Result r = Automate("tap ui Panel/Hidden\ntap ui Panel/Nope\ntap world Cup\n");
  ASSERT_EQ(r.lines.size(), 3u);
  EXPECT_EQ(json::parse(r.lines[0]).at("error"), "tap ui Panel/Hidden: not active");
  EXPECT_EQ(json::parse(r.lines[1]).at("error"), "tap ui Panel/Nope: not found");
  EXPECT_EQ(json::parse(r.lines[2]).at("error"), "tap world Cup: no such object");
  EXPECT_TRUE(samples.empty()) << "a failed tap runs no frame";
}

TEST_F(RunnerTest, DragHoldsThePointerAndMovesItAlongTheLineOverItsSeconds) {
  // At 0.1 s a frame the 0.4 s drag takes four moves, each a quarter of the way: 25 in x and 50 in
  // y.
  options.dt = 0.1f;
  options.script = Script("drag 0 0 100 200 0.4\n");
  ASSERT_EQ(RunNow().code, 0);
  ASSERT_EQ(samples.size(), 6u);  // press, four moves, release
  EXPECT_TRUE(samples[0].down);
  EXPECT_EQ(samples[0].at, Vector2(0, 0));
  for (size_t i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(samples[i].held);
    EXPECT_FALSE(samples[i].down || samples[i].up);
    EXPECT_FLOAT_EQ(samples[i].at.x, 25.0f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(samples[i].at.y, 50.0f * static_cast<float>(i));
  }
  EXPECT_TRUE(samples[5].up);
  // The fourth move has already reached the end point, so the release happens there without a
  // jump.
  EXPECT_EQ(samples[5].at, Vector2(100, 200));
}

TEST_F(RunnerTest, UntilAdvancesToAnEventThatHappensOrHasHappenedAndFailsOnTimeout) {
  emitAt = logAt = 10;  // the ping, then a log line, in the same frame
  Result r = Automate(
      "until ping Other timeout 0.05\n"   // three frames; the name does not match
      "until ping Ready timeout 1\n"      // arrives at frame 10
      "until log timeout 0\n"             // came after the ping, before this command: no frame needed
      "until ping Ready timeout 0.1\n");  // that ping was consumed: six frames, then a timeout
  ASSERT_EQ(r.lines.size(), 4u);
  std::vector<json> a;
  for (const std::string& line : r.lines) a.push_back(json::parse(line));
  EXPECT_EQ(a[0].at("error"), "until ping Other: no such event within 0.05 s");
  EXPECT_TRUE(a[1].at("ok"));
  EXPECT_EQ(a[1].at("frame"), 10);
  EXPECT_TRUE(a[2].at("ok"));
  EXPECT_EQ(a[2].at("frame"), 10);
  EXPECT_EQ(a[3].at("error"), "until ping Ready: no such event within 0.1 s");
  // Three frames for the first wait, seven more up to the ping at frame 10, none for the log line,
  // and six for the last timeout: 0.1 s at 1/60 s.
  EXPECT_EQ(samples.size(), 16u);
}

TEST_F(RunnerTest, TheEventLogHasOneStampedJsonLinePerEventAndLogLine) {
  emitAt = 3;
  logAt = 4;
  storeAt = 5;
  // With no script, the run idles for this many frames.
  options.frames = 6;
  options.eventsFile = dir / "events.jsonl";
  ASSERT_EQ(RunNow().code, 0);
  std::ifstream file(*options.eventsFile);
  std::vector<json> events;
  for (std::string line; std::getline(file, line);) {
    // Checked on the raw text because a parsed object no longer tells which key came first.
    EXPECT_TRUE(line.starts_with("{\"t\":")) << line;
    events.push_back(json::parse(line));
  }
  // Time is the frame number over 60, rounded to a millionth of a second: frame 3 gives 0.05 and
  // frame 4 gives 0.066667. Comparing whole lists also shows that the run wrote no other lines.
  const std::vector<json> expected = {
      {{"t", 0.05}, {"frame", 3}, {"type", "ping"}, {"name", "Ready"}},
      {{"t", std::round(4 / 60.0 * 1e6) / 1e6},
       {"frame", 4},
       {"type", "log"},
       {"level", "warning"},
       {"text", "careful"}},
      {{"t", std::round(5 / 60.0 * 1e6) / 1e6},
       {"frame", 5},
       {"type", "store"},
       {"key", "Level"},
       {"value", 3}},
  };
  EXPECT_EQ(events, expected);
}

TEST_F(RunnerTest, TheSameScriptAndSeedGiveTheSameProbe) {
  options.script = Script("drag 10 10 300 500 0.5\nstate\nwait 1\nstate\n");
  Result first = RunNow();
  Result again = RunNow();
  ASSERT_EQ(first.code, 0);
  ASSERT_EQ(first.lines.size(), 2u);
  // The drag takes 32 frames, a press, 30 moves for 0.5 s and a release, and the wait of one
  // second adds 60.
  EXPECT_EQ(json::parse(first.lines[1]).at("frame"), 92);
  EXPECT_EQ(first.out, again.out);
  options.seed = 2;
  EXPECT_NE(RunNow().out, first.out) << "the probe does depend on the seed";
}

TEST_F(RunnerTest, TheRunLengthCutsALongScriptAndIdlesAfterAShortOne) {
  // A given length wins over the script. Cut at frame 10, "frames 50" never reaches its state line
  // and leaves one warning; the short script prints its state and then idles up to frame 10. 0.5 s
  // at 1/60 s is 30 frames. Only quit ends a run before its length, here after 2 frames, and
  // without a length "wait 0.1" makes 6.
  const struct {
    const char* name;
    const char* script;
    std::optional<int64_t> frames;
    std::optional<double> seconds;
    size_t framesRun;
    size_t stateLines;
    size_t warnings;
  } cases[] = {
      {"short script, --frames", "frames 3\nstate\n", 10, {}, 10, 1, 0},
      {"long script, --frames", "frames 50\nstate\n", 10, {}, 10, 0, 1},
      {"short script, --seconds", "frames 1\n", {}, 0.5, 30, 0, 0},
      {"quit ends at once", "frames 2\nquit\nstate\n", 10, {}, 2, 0, 0},
      {"no length: the script's own", "wait 0.1\n", {}, {}, 6, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    options.script = Script(c.script);
    options.frames = c.frames;
    options.seconds = c.seconds;
    // The capture spans all the runs of the test, so it is emptied before each count.
    capture.lines.clear();
    Result r = RunNow();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(samples.size(), c.framesRun);
    EXPECT_EQ(r.lines.size(), c.stateLines);
    EXPECT_EQ(capture.Count(LogLevel::kWarning), c.warnings);
  }
}

TEST_F(RunnerTest, BadScriptsExitTwoBeforeRunningAndFailedStepsEndTheRunWithOne) {
  options.script = dir / "missing.txt";
  Result missing = RunNow();
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("--script: cannot read"), std::string::npos) << missing.err;

  // The bad line is the second, yet not even the first one runs: the whole script is parsed before
  // the engine starts.
  options.script = Script("frames 1\nfly away\n");
  Result malformed = RunNow();
  EXPECT_EQ(malformed.code, 2);
  EXPECT_NE(malformed.err.find(".txt:2: unknown command 'fly'"), std::string::npos) << malformed.err;
  EXPECT_TRUE(samples.empty());
  EXPECT_FALSE(std::filesystem::exists(*options.dataDir)) << "nothing starts for a bad script";

  options.script = Script("frames 2\n# why\nuntil verdict timeout 0.1\nframes 100\n");
  Result failed = RunNow();
  EXPECT_EQ(failed.code, 1);
  EXPECT_EQ(samples.size(), 8u) << "the run stops at the failed line";
  // back() needs at least one captured line. It also makes the failure the last thing the run
  // logs.
  ASSERT_GE(capture.Count(LogLevel::kError), 1u);
  EXPECT_NE(capture.lines.back().text.find(".txt:3: until verdict: no such event"), std::string::npos)
      << capture.lines.back().text;
}

// Binary mode gives the bytes as they are on disk. A file that can't be opened gives an empty
// string.
std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Paths that would destroy a file are refused before anything is written or made: exit 2, one
// line, the files as they were and no data folder.
TEST_F(RunnerTest, PathsThatWouldDestroyAFileAreRefusedBeforeAnythingIsWritten) {
  const std::filesystem::path saved = dir / "saved";
  {
    // The inner block closes the store before its bytes are recorded below.
    KeyValueStore store(saved / "prefs.sqlite");
    store.SetInt("MoneyNumber", 1234);
  }
  const std::filesystem::path notes = dir / "notes.txt", record = dir / "Item.json";
  std::ofstream(notes) << "a line\nanother\n";
  std::ofstream(record) << R"({"t": 1, "frame": 2})"
                        << "\n";  // JSON, but no event-log line
  const std::filesystem::path script = Script("frames 1\n");
  // Each row names a path that is already taken. The store counts with its "-wal" companion,
  // however the path is spelled, hence the extra "." in one row, and also when the store doesn't
  // exist yet, as in "fresh".
  const struct {
    const char* name;
    std::optional<std::filesystem::path> dataDir, script, events;
    const char* mentions;
  } cases[] = {
      {"events over the store", saved, std::nullopt, saved / "prefs.sqlite", "is the store"},
      {"events over the store's log", saved, std::nullopt, saved / "." / "prefs.sqlite-wal", "is the store"},
      {"events where a new store goes", dir / "fresh", std::nullopt, dir / "fresh" / "prefs.sqlite",
       "is the store"},
      {"events over the script", dir / "fresh", script, script, "is the script"},
      {"events over a text file", dir / "fresh", std::nullopt, notes, "other than an event log"},
      {"events over a JSON file", dir / "fresh", std::nullopt, record, "other than an event log"},
      {"a folder as the script", dir / "fresh", dir, std::nullopt, "is a folder"},
  };
  std::vector<std::pair<std::filesystem::path, std::string>> files;
  // The contents are recorded before the first run, so every case is compared with the untouched
  // files.
  for (const auto& f : {saved / "prefs.sqlite", notes, record, script}) files.emplace_back(f, Bytes(f));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All three options are set in each round, unset ones included, so nothing carries over from
    // the row before.
    options.dataDir = c.dataDir;
    options.script = c.script;
    options.eventsFile = c.events;
    options.frames = 1;
    Result r = RunNow();
    EXPECT_EQ(r.code, 2);
    // An empty text would pass this too, with npos on both sides; the check for the mentioned
    // words rules that out.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    EXPECT_TRUE(samples.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "fresh"));
    for (const auto& [file, bytes] : files) EXPECT_EQ(Bytes(file), bytes) << file;
  }
}

TEST_F(RunnerTest, AnEarlierEventLogAnEmptyFileOrADeviceTakeTheEventLog) {
  options.frames = 2;
  logAt = 1;
  options.eventsFile = dir / "events.jsonl";
  ASSERT_EQ(RunNow().code, 0);
  const std::string first = Bytes(*options.eventsFile);
  ASSERT_NE(first.find("\"careful\""), std::string::npos) << first;
  // A log whose last line was cut off still counts as an event log and may be replaced.
  std::ofstream(*options.eventsFile, std::ios::app) << R"({"t": 9, "frame": 9, "type": "lo)";  // cut short
  EXPECT_EQ(RunNow().code, 0);
  EXPECT_EQ(Bytes(*options.eventsFile), first) << "an event log is written afresh";

  // Opening the stream is enough to create the empty file.
  std::ofstream(dir / "empty.jsonl").flush();
  for (const std::filesystem::path& file : {dir / "empty.jsonl", std::filesystem::path("/dev/null")}) {
    SCOPED_TRACE(file);
    options.eventsFile = file;
    Result r = RunNow();
    EXPECT_EQ(r.code, 0) << r.err;
  }
  // Same options and seed, so the formerly empty file ends up with the same bytes as the first
  // log.
  EXPECT_EQ(Bytes(dir / "empty.jsonl"), first);
}

TEST_F(RunnerTest, StartUpFailuresExitOneWithOneLine) {
  // An ordinary file in the way: no folder can be made beneath it.
  std::ofstream(dir / "plain-file") << "x";
  const struct {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*change)(AppOptions&, const std::filesystem::path& dir);
    const char* mentions;
  } cases[] = {
      {"data folder cannot be made",
       [](AppOptions& o, const std::filesystem::path& d) { o.dataDir = d / "plain-file" / "x"; },
       "data folder"},
      {"event log cannot be written",
       [](AppOptions& o, const std::filesystem::path& d) { o.eventsFile = d / "no-such-folder" / "e.jsonl"; },
       "event log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case changes the options in its own way, so they are put back after the run and the
    // next case starts from the same ones.
    AppOptions saved = options;
    options.frames = 1;
    c.change(options, dir);
    Result r = RunNow();
    options = saved;
    // Failing to start gives 1, whereas a bad script or a refused path gives 2.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    EXPECT_TRUE(samples.empty());
  }
}

TEST_F(RunnerTest, TheRunsStoreIsInTheDataFolderAndOutlivesTheRun) {
  // None of the three levels exists yet; the run has to make them all.
  options.dataDir = dir / "made" / "on" / "demand";
  options.frames = 1;
  storeAt = 1;
  ASSERT_EQ(RunNow().code, 0);
  EXPECT_TRUE(std::filesystem::exists(*options.dataDir / "prefs.sqlite"));
  int seen = 0;
  // The second run writes nothing, so a 3 found there can only come from the first.
  storeAt = -1;
  // A copy is needed: the new hook replaces this field, and calling the field from inside it would
  // call itself without end.
  auto game = hooks.onEngineReady;
  hooks.onEngineReady = [&](Engine& engine) {
    game(engine);
    seen = Store::GetInt("Level");
  };
  ASSERT_EQ(RunNow().code, 0);
  EXPECT_EQ(seen, 3);
}

TEST_F(RunnerTest, AScreenshotShowsTheClearColourAndTheFrameCounter) {
  // Even without a display, the window size sets the size of the picture.
  options.window = WindowSize{300, 500};
  options.frames = 3;
  // The test doesn't make the "shots" folder; the run does.
  options.screenshot = dir / "shots" / "end.png";
  options.script = Script("frames 1\nscreenshot " + (dir / "first.png").string() + "\n");
  ASSERT_EQ(RunNow().code, 0);
  for (const auto& file : {dir / "first.png", *options.screenshot}) {
    SCOPED_TRACE(file.string());
    sltest::PngPixels shot;
    ASSERT_TRUE(shot.Load(file)) << shot.error();
    EXPECT_EQ(shot.width, 300);
    EXPECT_EQ(shot.height, 500);
    // A point far from the corner that holds the counter, so only the background is there.
    EXPECT_EQ(shot.At(150, 300), (std::array<int, 3>{24, 38, 52})) << "the clear colour";
    int bright = 0;  // the counter's text in the top-left corner
    // The background's red is 24, so a red above 180 can only belong to the text. More than 20
    // such pixels are asked for, without fixing the exact shapes of the letters.
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 150; ++x) bright += shot.At(x, y)[0] > 180 ? 1 : 0;
    EXPECT_GT(bright, 20);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "first.png.tmp"));
}

TEST_F(RunnerTest, TheRunStartsInTheFirstSceneOfTheSettingsWhenItsFileIsThere) {
  assets.Write("ProjectSettings.json", R"({"scenes": ["Scenes/First", "Scenes/Second"]})");
  // Set once by the test and kept over both runs. It asks for the current engine each time it is
  // called, so it looks in the scene of the run in progress.
  StateProbe::Set("greeter", [] { return json(Engine::Current().FindObject("Greeter") != nullptr); });
  options.script = Script("state\n");
  // A missing scene file isn't fatal: the run warns, starts with an empty scene and still answers
  // the script.
  Result missing = RunNow();
  ASSERT_EQ(missing.lines.size(), 1u);
  EXPECT_EQ(json::parse(missing.lines[0]).at("greeter"), false);
  EXPECT_EQ(capture.Count(LogLevel::kWarning, {"Scenes/First", "empty scene"}), 1u) << capture.Dump();

  assets.Write("Resources/Scenes/First.json", R"({"roots": [{"name": "Greeter"}]})");
  // The options are the same as before, so only the new scene file can account for the different
  // answer.
  Result found = RunNow();
  ASSERT_EQ(found.lines.size(), 1u);
  EXPECT_EQ(json::parse(found.lines[0]).at("greeter"), true);
}

}  // namespace
