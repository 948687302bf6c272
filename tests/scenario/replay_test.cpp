// Recordings played back through the built program with the game's own assets: a headless game
// (automation to the end of its input, as the solver drives it) and a game in a window under
// Xvfb replay headless to the recorded hash; a file altered by one frame, or at its end, is
// reported where it differs; bad files are refused without running or writing anything.

#include "platform/app/replay.h"

#include "tests/support/asset_fixture.h"
#include "tests/support/files.h"
#include "tools/drive/process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

using nlohmann::json;
using sldrive::RunProcess;

namespace {

// Start at the front desk, open the Fanta outlet, pour, draw a line into the stream, pour on.
constexpr const char* kGame =
    "wait 2\ntap ui GamePanel/FrontDeskScene/StartBtn\nwait 0.5\ntap world Dispenser/Outlets/Fanta\n"
    "wait 1\ndrag 748 520 650 625 0.3\nwait 1\n";

// A final newline adds no empty entry, so back() on a recording's lines is its end line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Undoes Lines for a text that ends in a newline, so a recording taken apart, edited and joined
// differs only where the test changed it.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// The program `name` on PATH ("" when it is not there).
std::filesystem::path OnPath(const std::string& name) {
  // A std::string stream cannot be built from a null pointer, so an unset PATH is read as an empty
  // one and the search finds nothing.
  std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "");
  for (std::string dir; std::getline(path, dir, ':');) {
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::path(dir) / name;
    // Empty PATH entries are skipped, and the error code turns a folder that cannot be read into
    // "not here" instead of an exception.
    if (!dir.empty() && std::filesystem::is_regular_file(file, ec)) return file;
  }
  return {};
}

// Every file below `dir` with its bytes.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  // With the error code a folder that does not exist gives an empty map. Folders are entered with
  // a marker, so a new empty folder also makes two snapshots differ; times and permissions are not
  // compared.
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
    files[e.path().string()] = e.is_regular_file() ? sltest::FileBytes(e.path()) : "<folder>";
  return files;
}

// The game is recorded once, as that takes two runs of the program, and the tests then share
// `temp` and `recording`. A test must therefore leave game.replay and the data folder as they are:
// it edits a copy of the recording's lines and writes it under another name.
class ReplayTest : public ::testing::Test {
 protected:
  // One recorded game for the whole suite, on a data folder that holds saved progress already.
  static void SetUpTestSuite() {
    // Held by pointer so that the folder is made when the suite starts and removed when it ends,
    // not with the program's other statics.
    temp = new sltest::TempAssets;
    const auto data = temp->dir() / "data";
    // This run is not recorded. It leaves a store behind, so that the recorded game starts from
    // saved progress and its header has something to carry.
    auto first = RunProcess({SODALINE_BINARY, "--headless", "--seconds", "3", "--data-dir", data.string(),
                             "--assets", SODALINE_ASSETS_DIR});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // The commands contain no `quit`: the program ends when its input does, and the recording must
    // still be complete with its end line.
    recorded =
        RunProcess({SODALINE_BINARY, "--headless", "--automation", "--data-dir", data.string(), "--assets",
                    SODALINE_ASSETS_DIR, "--record", (temp->dir() / "game.replay").string(), "--events",
                    (temp->dir() / "record.events.jsonl").string()},
                   kGame);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    recording = sltest::FileBytes(temp->dir() / "game.replay");
  }
  static void TearDownTestSuite() {
    delete temp;
    temp = nullptr;
  }

  // No data folder is given unless `extra` names one. Options are appended last, so a test can add
  // --data-dir or --events to the same basic command.
  static sldrive::ProcessResult Replay(const std::filesystem::path& file,
                                       std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {SODALINE_BINARY, "--replay", file.string(), "--assets",
                                     SODALINE_ASSETS_DIR};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProcess(args);
  }

  // Throws on text that is not JSON, which fails the test that asked.
  static json Line(const std::string& text) { return json::parse(text); }

  static inline sltest::TempAssets* temp = nullptr;
  static inline sldrive::ProcessResult recorded;
  static inline std::string recording;
};

TEST_F(ReplayTest, AHeadlessGameReplaysToTheSameHashWithoutTouchingTheSavedProgress) {
  const std::vector<std::string> lines = Lines(recording);
  // The least a recording can be here is a header, something between and an end line; the code
  // below reads the first and last by position.
  ASSERT_GE(lines.size(), 3u);
  const json header = Line(lines.front()), end = Line(lines.back());
  EXPECT_EQ(header.at("mode"), "headless");
  EXPECT_FALSE(header.at("store").empty()) << "the first run left progress, which the header carries";
  size_t inputs = 0;
  // Counts frame lines, not single inputs. The prefix works because the program writes "f" as the
  // first key without spaces; lines of checks begin differently and are left out.
  for (const std::string& l : lines) inputs += l.starts_with(R"({"f":)") ? 1 : 0;
  EXPECT_GE(inputs, 4u) << "two taps and a drag";
  EXPECT_LT(recording.size(), 50'000u);

  const auto data = temp->dir() / "data";
  const auto before = Snapshot(data);
  const auto events = temp->dir() / "replay.events.jsonl";
  // The replay is pointed at the folder with the real progress on purpose: it must start from the
  // store in the header and still leave this folder alone, which the second snapshot shows.
  auto r = Replay(temp->dir() / "game.replay", {"--data-dir", data.string(), "--events", events.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const std::string hash = end.at("hash");
  // The whole output is compared, so an extra line fails as well as a wrong frame count or hash.
  EXPECT_EQ(r.out,
            "replay: " + std::to_string(end.at("end").get<int64_t>()) + " frames, hash " + hash + ": same\n");
  EXPECT_EQ(Snapshot(data), before) << "the data folder is as it was";
  // Equal bytes mean the same events in the same order with the same frames and times, which says
  // more than the final hash alone.
  EXPECT_EQ(sltest::FileBytes(events), sltest::FileBytes(temp->dir() / "record.events.jsonl"))
      << "the game did and said the same";
}

TEST_F(ReplayTest, AGameRecordedInAWindowUnderXvfbReplaysHeadlessToTheSameHash) {
  const std::filesystem::path xvfbRun = OnPath("xvfb-run");
  if (xvfbRun.empty()) GTEST_SKIP() << "xvfb-run is not installed";
  const auto file = temp->dir() / "window.replay";
  // With -a xvfb-run looks for a free display number, so runs side by side do not collide on one
  // server.
  auto r = RunProcess(
      {xvfbRun.string(), "-a", SODALINE_BINARY, "--automation", "--data-dir",
       (temp->dir() / "window-data").string(), "--assets", SODALINE_ASSETS_DIR, "--record", file.string()},
      "wait 1.5\ntap ui GamePanel/FrontDeskScene/StartBtn\nwait 0.5\n"
      "tap world Dispenser/Outlets/Sprite\nwait 1\nquit\n",
      // SDL's X11 driver loads Xlib with dlopen and unloads it at SDL_Quit: what Xlib keeps for
      // the life of the process is then reported from an unknown module, which no suppression can
      // name. The sanitizer build looks for leaks in the headless replay below instead.
      {"ASAN_OPTIONS=detect_leaks=0"});
  // Only a missing display is a reason to skip. Any other failure goes on to the exit code check
  // below and fails the test.
  if (r.err.find("no display to open a window on") != std::string::npos ||
      r.err.find("Xvfb failed to start") != std::string::npos)
    GTEST_SKIP() << "no X server could start: " << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(sltest::FileBytes(file));
  ASSERT_GE(lines.size(), 3u);
  // Makes sure that the recording really came from a window, as otherwise the test would repeat
  // the headless one.
  EXPECT_EQ(Line(lines.front()).at("mode"), "window");
  const std::string hash = Line(lines.back()).at("hash");

  auto replay = Replay(file);
  EXPECT_EQ(replay.exitCode, 0) << replay.err;
  EXPECT_NE(replay.out.find("hash " + hash + ": same"), std::string::npos) << replay.out;
}

// An input moved to the next frame is named at that frame (the frame check sees the input state);
// an end that is not the one recorded is named at the last frame.
TEST_F(ReplayTest, AnAlteredFileIsReportedAtTheFirstFrameThatDiffers) {
  std::vector<std::string> lines = Lines(recording);
  // The first frame line whose next frame has no line of its own: its input moves there.
  int64_t moved = -1;
  // The bound leaves out the last line, which is the end line, and `moved` stops the loop after
  // one change, so that exactly one input is out of place.
  for (size_t i = 0; i + 1 < lines.size() && moved < 0; ++i) {
    if (!lines[i].starts_with(R"({"f":)")) continue;
    json frame = Line(lines[i]);
    const int64_t f = frame.at("f");
    bool nextTaken = false;
    // The comma keeps the match to the whole number: when looking for frame 12, the text up to 12
    // alone would also match a line of frame 120.
    for (const std::string& l : lines) nextTaken |= l.starts_with(R"({"f":)" + std::to_string(f + 1) + ",");
    // Moving the input onto a frame that has its own line would leave two lines for one frame,
    // which is a different kind of error from the one wanted here.
    if (nextTaken) continue;
    frame["f"] = f + 1;
    lines[i] = frame.dump();
    moved = f;
  }
  // Fails when no line could be moved (-1), and also for frame 0; the game's first tap comes after
  // a wait of two seconds.
  ASSERT_GT(moved, 0);
  auto r = Replay(temp->Write("moved.replay", Joined(lines)));
  // Exit code 3 stands for a replay that ran and differed, apart from 2 for a file that is
  // refused.
  EXPECT_EQ(r.exitCode, 3) << r.err;
  // The difference shows at the frame that lost its input, not at the next one where the input now
  // stands.
  EXPECT_TRUE(r.out.starts_with("replay: frame " + std::to_string(moved) + " differs (frame check")) << r.out;

  lines = Lines(recording);
  json end = Line(lines.back());
  // Flipping the lowest bit gives a hash that surely differs: one ending in a ends in b. The
  // bodies hash stays as recorded, so the report has to name the probe.
  platform::app::EndHashes hashes{std::stoull(end.at("probe").get<std::string>(), nullptr, 16) ^ 1,
                                  std::stoull(end.at("bodies").get<std::string>(), nullptr, 16)};
  // Sixteen hex digits and the closing zero. The width in the format keeps leading zeros, so the
  // text is as long as it would be for any other hash.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hashes.probe));
  end["probe"] = text;
  // The combined hash is worked out again from the changed part, so the end line agrees with
  // itself and only the replayed game can contradict it.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hashes.Combined()));
  end["hash"] = text;
  lines.back() = end.dump();
  r = Replay(temp->Write("probe.replay", Joined(lines)));
  EXPECT_EQ(r.exitCode, 3) << r.err;
  EXPECT_TRUE(r.out.starts_with("replay: frame " + std::to_string(end.at("end").get<int64_t>()) +
                                " differs (final probe"))
      << r.out;
}

// Each case breaks one thing in a fresh copy of the good recording and names a piece of the
// message it must cause, so a refusal for some other reason does not pass.
TEST_F(ReplayTest, ABadFileIsRefusedInOneLineAndNothingIsRunOrWritten) {
  using Edit = std::function<std::string(std::vector<std::string>)>;
  // The line of the first frame and of the first checks.
  auto find = [](const std::vector<std::string>& lines, const char* start) {
    // Gives the index of the first line that begins with `start`, or the size when there is none.
    // The callers use the result as an index without a check, so they rely on the recording having
    // such a line.
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].starts_with(start)) return i;
    return lines.size();
  };
  // Sets one key of the header, replacing or adding it, and leaves the other lines alone. The
  // lines come by value, so the caller's copy is not changed.
  auto header = [](std::vector<std::string> lines, const char* key, json value) {
    json h = json::parse(lines[0]);
    h[key] = std::move(value);
    lines[0] = h.dump();
    return Joined(lines);
  };
  // Puts `with` in place of the first frame line. The cases use frame 5, which is earlier than the
  // first tap, so the fault is in the line's content and not in its place.
  auto firstFrame = [&](std::vector<std::string> lines, const std::string& with) {
    lines[find(lines, R"({"f":)")] = with;
    return Joined(lines);
  };
  const struct {
    const char* name;
    Edit edit;
    const char* says;
  } cases[] = {
      {"empty", [](auto) { return std::string(); }, "is empty"},
      {"no end line",
       [](auto l) {
         l.pop_back();
         return Joined(l);
       },
       "truncated"},
      {"cut inside a line",
       [](auto l) {
         std::string t = Joined(l);
         // The end line is longer than 20 bytes, as its hash alone has 16 digits, so the cut falls
         // inside it.
         return t.substr(0, t.size() - 20);
       },
       "truncated"},
      {"another version", [&](auto l) { return header(l, "version", "9.9.9"); }, "sodaline 9.9.9"},
      {"another format number", [&](auto l) { return header(l, "formatVersion", 2); }, "format 2"},
      {"not a recording", [&](auto l) { return header(l, "format", "something-else"); }, "not a recording"},
      {"bad JSON",
       [](auto l) {
         // Placed right after the header: an object that is opened but not closed.
         l.insert(l.begin() + 1, "{\"f\": 1,");
         return Joined(l);
       },
       "not JSON"},
      {"not an object",
       [](auto l) {
         // Valid JSON this time, but an array, so the parser accepts it and the check for an
         // object has to refuse it.
         l.insert(l.begin() + 1, "[1, 2]");
         return Joined(l);
       },
       "not a JSON object"},
      {"a position not finite", [&](auto l) { return firstFrame(l, R"({"f":5,"in":[["down",1e999,10]]})"); },
       "overflow"},
      {"a position out of range", [&](auto l) { return firstFrame(l, R"({"f":5,"in":[["down",3e6,10]]})"); },
       "million"},
      {"a negative seed", [&](auto l) { return header(l, "seed", -1); }, "seed"},
      {"an unknown key", [&](auto l) { return firstFrame(l, R"({"f":5,"in":[["key","Hyper","down"]]})"); },
       "unknown key"},
      {"frames out of order",
       [&](auto l) {
         const size_t i = find(l, R"({"f":)");
         std::swap(l[i], l[i + 1]);
         return Joined(l);
       },
       "comes after"},
      {"a frame beyond the end",
       [&](auto l) {
         // Inserted before the end line, so the order is right and only the frame number, larger
         // than the end's count, is wrong.
         l.insert(l.end() - 1, R"({"f":9999999,"in":[["move",1,1]]})");
         return Joined(l);
       },
       "beyond the end"},
      {"a step of 0", [&](auto l) { return header(l, "dt", 0); }, "0.000001 to 1"},
      {"a step of 2 s", [&](auto l) { return firstFrame(l, R"({"f":5,"dt":2})"); }, "0.000001 to 1"},
      {"a tiny screen",
       [&](auto l) {
         return header(l, "screen", {10, 10});
       },
       "screen width"},
      {"a huge screen", [&](auto l) { return firstFrame(l, R"({"f":5,"screen":[450,100000]})"); },
       "screen height"},
      {"an absurd frame count",
       [](auto l) {
         json end = json::parse(l.back());
         // The shift is done in 64 bits because the value does not fit in 32. It is far above the
         // limit of 50000000 and must be refused from the file alone, as nobody could wait for so
         // many frames.
         end["end"] = int64_t{1} << 50;
         l.back() = end.dump();
         return Joined(l);
       },
       "0 to 50000000"},
      {"a gap in the checks",
       [&](auto l) {
         // Drops the first line of checks, so the file is well formed but lacks checks that should
         // be there. The cast gives the iterator the signed offset it expects.
         l.erase(l.begin() + static_cast<long>(find(l, R"({"checks":)")));
         return Joined(l);
       },
       "are due"},
      {"a line after the end",
       [](auto l) {
         // Repeats a line that was accepted in its own place, so only its position after the end
         // line is wrong.
         l.push_back(l[1]);
         return Joined(l);
       },
       "follows the end"},
  };
  const auto data = temp->dir() / "data";
  const auto before = Snapshot(data);
  const auto events = temp->dir() / "bad.events.jsonl";
  // Both places where a run could write are named, so an unchanged data folder and a missing event
  // log do show that nothing ran.
  const std::vector<std::string> extra = {"--data-dir", data.string(), "--events", events.string()};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = Replay(temp->Write("bad.replay", c.edit(Lines(recording))), extra);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // Checked after each case: the refusal must come before the event log is opened, as even an
    // empty file would fail here.
    EXPECT_FALSE(std::filesystem::exists(events));
  }
  // A path that does not exist and one that is a folder: neither can be read as a file, and both
  // must end like a bad recording.
  for (const std::filesystem::path& file : {temp->dir() / "no-such.replay", temp->dir()}) {
    SCOPED_TRACE(file.string());
    auto r = Replay(file, extra);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  }
  EXPECT_EQ(Snapshot(data), before);
}

// --record and --events never overwrite each other, the store or a file of another kind; the
// options a replay takes from its file are refused beside --replay.
TEST_F(ReplayTest, RefusedCommandLinesExitTwoAndLeaveTheFilesAsTheyWere) {
  const auto data = temp->dir() / "data";
  const auto store = data / "prefs.sqlite";
  const auto notes = temp->Write("notes.txt", "not a recording\n");
  const auto game = temp->dir() / "game.replay";
  // Taken over the whole temp folder once notes.txt is written, so it covers the store, the notes
  // and the recording, and a file newly made by a refused run, such as other.replay, would show
  // too.
  const auto before = Snapshot(temp->dir());
  // The first four would write over the store, a file that is no recording, or the recording
  // itself. The rest combine --replay with options it does not take, and the last gives --show
  // without a replay.
  const std::vector<std::vector<std::string>> cases = {
      {"--headless", "--frames", "1", "--record", store.string()},
      {"--headless", "--frames", "1", "--record", notes.string()},
      {"--headless", "--frames", "1", "--record", game.string(), "--events", game.string()},
      {"--replay", game.string(), "--events", game.string()},
      {"--replay", game.string(), "--script", notes.string()},
      {"--replay", game.string(), "--automation"},
      {"--replay", game.string(), "--record", (temp->dir() / "other.replay").string()},
      {"--replay", game.string(), "--seed", "2"},
      {"--replay", game.string(), "--dt", "0.02"},
      {"--replay", game.string(), "--frames", "10"},
      {"--replay", game.string(), "--seconds", "1"},
      {"--replay", game.string(), "--window", "450x800"},
      {"--replay", game.string(), "--show", "--headless"},
      {"--show"},
  };
  for (const auto& extra : cases) {
    std::vector<std::string> args = {SODALINE_BINARY, "--data-dir", data.string(), "--assets",
                                     SODALINE_ASSETS_DIR};
    args.insert(args.end(), extra.begin(), extra.end());
    // Five fixed arguments come first, at indexes 0 to 4, so index 5 is the case's first option.
    // For the case of `--show` alone the trace reads "--show --show".
    SCOPED_TRACE(args[5] + " " + args.back());
    auto r = RunProcess(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  }
  // Compared once after all the cases: a file changed by one of them fails here without telling
  // which.
  EXPECT_EQ(Snapshot(temp->dir()), before);
}

}  // namespace
