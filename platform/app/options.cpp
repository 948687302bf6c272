/*
 * Turns the command line into checked AppOptions, or into an exit code once the help, version or
 * error text is printed. CLI11 first parses the words into plain strings held in OptionWords,
 * while the flags go straight into AppOptions. ReadNumbers and ReadPaths then convert the strings
 * of those options that were given and throw BadValue at the first bad one. ParseCommandLine runs
 * these steps in order, applies the rules that span several options, and turns a CLI11 error or a
 * BadValue into one line on `err` and exit code 2. An option that is not given keeps its default
 * from AppOptions.
 */
#include "platform/app/options.h"

#include "platform/app/screenshot.h"
#include "platform/app/words.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>

#ifndef SODALINE_VERSION
// Has to be a string literal, whoever defines it: DeclareOptions joins it to "sodaline " by
// literal concatenation.
#define SODALINE_VERSION "0.0.0"
#endif

namespace platform::app {
namespace {

constexpr const char* kFooter =
    "Script and automation commands, one per line (pixels of the window, origin top left):\n"
    "  wait SECONDS | frames N | press X Y | move X Y | release X Y | drag X1 Y1 X2 Y2 SECONDS\n"
    "  key NAME | tap ui PANEL/PATH | tap world OBJECT/PATH | until EVENT [NAME] [timeout SECONDS]\n"
    "  state | screenshot FILE.png | quit\n"
    "--record FILE writes every input of the run, its seed, step and saved state, and a check of each\n"
    "frame; --replay FILE plays it back (headless; in a window with --show) and compares: exit 0 the\n"
    "same, 3 it differs (the first frame that does is named), 2 a bad file.\n"
    "Headless runs stop when the script or the automation input ends, or after --frames/--seconds\n"
    "when given (the script then runs within that length). Exit codes: 0 done, 1 the run failed,\n"
    "2 bad command line or script.";

// A bad value: the message CLI11 passes on as the error line.
struct BadValue {
  std::string message;
};

// The quotes make an empty value visible: the message then ends in ", got ''".
std::string Got(const std::string& text) { return ", got '" + text + "'"; }

// The options' words as given, checked and converted after CLI11 has parsed the line.
struct OptionWords {
  // An option that is not given and one given as '' both leave an empty string here, so the
  // readers ask app.count which options were given.
  std::string seed, dt, frames, seconds, window, assets;
  std::string dataDir, script, events, screenshot, record, replay;
};

// Binds `o` and `w` by reference: CLI11 writes to them during app.parse, so both must live at
// least that long.
void DeclareOptions(CLI::App& app, AppOptions& o, OptionWords& w) {
  app.footer(kFooter);
  app.set_version_flag("--version", "sodaline " SODALINE_VERSION, "Print the version and exit");
  app.add_flag("--headless", o.headless,
               "Run without a window: fixed frame step, input from a script or stdin");
  app.add_option("--seed", w.seed, "Seed of the random source (default 1)")->type_name("N");
  app.add_option("--dt", w.dt, "Headless frame step in seconds, 0.000001 to 1 (default 1/60)")
      ->type_name("SECONDS");
  app.add_option("--data-dir", w.dataDir, "Folder of the saved progress (default: the user's data folder)")
      ->type_name("DIR");
  app.add_option("--assets", w.assets, "Folder of the game's assets")->type_name("DIR");
  auto* scriptOpt = app.add_option("--script", w.script, "Run the commands of FILE")->type_name("FILE");
  auto* automationOpt =
      app.add_flag("--automation", o.automation, "Read commands from stdin, answer JSON lines");
  // CLI11 makes an exclusion mutual, so declaring it on one of the two options is enough.
  scriptOpt->excludes(automationOpt);
  app.add_option("--events", w.events, "Write the event log to FILE (JSON lines)")->type_name("FILE");
  auto* framesOpt = app.add_option("--frames", w.frames, "Run N frames")->type_name("N");
  auto* secondsOpt = app.add_option("--seconds", w.seconds, "Run S seconds")->type_name("S");
  framesOpt->excludes(secondsOpt);
  app.add_option("--screenshot", w.screenshot, "Write the last frame to FILE.png")->type_name("FILE.png");
  auto* windowOpt =
      app.add_option("--window", w.window, "Window (or headless screen) size in pixels, e.g. 450x800")
          ->type_name("WxH");
  auto* recordOpt =
      app.add_option("--record", w.record, "Record the run's input and frame checks to FILE (JSON lines)")
          ->type_name("FILE");
  auto* replayOpt = app.add_option("--replay", w.replay,
                                   "Play back the recording FILE (headless unless --show) and compare")
                        ->type_name("FILE");
  auto* showOpt = app.add_flag("--show", o.show, "With --replay: play it in a window at the recorded pace");
  // A replay takes its input, seed, step, length and screen from the file.
  for (CLI::Option* taken : {scriptOpt, automationOpt, recordOpt, framesOpt, secondsOpt, windowOpt,
                             app.get_option("--seed"), app.get_option("--dt")})
    replayOpt->excludes(taken);
  // A breach of these rules surfaces as a ParseError from app.parse, before ReadNumbers and
  // ReadPaths see any value.
  showOpt->needs(replayOpt);
  showOpt->excludes(app.get_option("--headless"));
}

// The numbers: seed, frame step, run length, window size.
void ReadNumbers(const CLI::App& app, const OptionWords& w, AppOptions& o) {
  auto given = [&](const char* name) { return app.count(name) > 0; };
  if (given("--seed")) {
    auto v = ParseUnsigned(w.seed);
    if (!v) throw BadValue{"--seed: expected a whole number 0 or more" + Got(w.seed)};
    o.seed = *v;
  }
  if (given("--dt")) {
    // The step is a float, and a run's length in frames is its seconds over the step: a value
    // that is positive as a double but 0 or subnormal as a float (1e-300, 1e-40), or merely tiny,
    // would make a run with --seconds that never ends.
    auto v = ParseReal(w.dt);
    // Text that is no number becomes 0 here and fails below. The lower bound is compared as
    // floats, so 0.000001 itself passes, and the negated >= also refuses NaN. The upper bound is
    // tested on the double: 1.00000001 would round to 1.0f, yet it is refused.
    const float step = v ? static_cast<float>(*v) : 0.0f;
    if (!v || !(step >= AppOptions::kMinDt) || *v > 1)
      throw BadValue{"--dt: expected seconds from 0.000001 to 1" + Got(w.dt)};
    o.dt = step;
  }
  if (given("--frames")) {
    auto v = ParseWhole(w.frames);
    if (!v || *v < 0) throw BadValue{"--frames: expected a whole number of frames 0 or more" + Got(w.frames)};
    // Zero counts as a length: the optional is set, so `--headless --frames 0` passes the stop
    // check in ParseCommandLine.
    o.frames = *v;
  }
  if (given("--seconds")) {
    auto v = ParseReal(w.seconds);
    if (!v || *v < 0) throw BadValue{"--seconds: expected seconds 0 or more" + Got(w.seconds)};
    o.seconds = *v;
  }
  if (given("--window")) {
    o.window = ParseWindowSize(w.window);
    if (!o.window)
      throw BadValue{"--window: expected WIDTHxHEIGHT, each " + std::to_string(AppOptions::kMinWindowSide) +
                     " to " + std::to_string(AppOptions::kMaxWindowSide) + " pixels" + Got(w.window)};
  }
}

// The files and folders. What they hold (a script, an event log) is checked when the run starts.
void ReadPaths(const CLI::App& app, const OptionWords& w, AppOptions& o) {
  auto given = [&](const char* name) { return app.count(name) > 0; };
  if (given("--screenshot")) {
    if (!HasPngExtension(w.screenshot))
      throw BadValue{"--screenshot: expected a file name ending in .png" + Got(w.screenshot)};
    o.screenshot = w.screenshot;
  }
  if (given("--assets")) {
    std::error_code ec;
    // The error_code overload answers false where the other would throw a filesystem_error, which
    // the BadValue handler in ParseCommandLine would not catch.
    if (!std::filesystem::is_directory(w.assets, ec))
      throw BadValue{"--assets: no such folder '" + w.assets + "'"};
    o.assetsDir = w.assets;
  }
  // The pointers let one loop write to different members of `o`. The option names decay to const
  // char*, which gives the tuples the single type a braced list needs.
  for (auto [name, text, field] :
       {std::tuple{"--data-dir", &w.dataDir, &o.dataDir}, std::tuple{"--script", &w.script, &o.script},
        std::tuple{"--events", &w.events, &o.eventsFile}, std::tuple{"--record", &w.record, &o.record},
        std::tuple{"--replay", &w.replay, &o.replay}}) {
    if (!given(name)) continue;
    // Without this test an empty word would still set the optional, and `--headless --script ''`
    // would pass as having a script.
    if (text->empty()) throw BadValue{std::string(name) + ": expected a path, got ''"};
    *field = *text;
  }
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  AppOptions o;
  OptionWords words;
  CLI::App app{"Sodaline: pour the drinks the customers order.", "sodaline"};
  DeclareOptions(app, o, words);

  auto error = [&](const std::string& message) {
    std::string line = message;
    // Messages can carry line breaks, from CLI11 or from the user's own words; replacing them
    // keeps the error on one line.
    std::replace(line.begin(), line.end(), '\n', ' ');
    err << "sodaline: " << line << " (see --help)\n";
    return ParsedCommandLine{std::nullopt, AppOptions::kUsageError};
  };

  try {
    // CLI11 reports help and version requests as exceptions derived from ParseError, so their
    // handlers must stand before the general one, or --help would exit with 2.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return {std::nullopt, 0};
  } catch (const CLI::CallForAllHelp&) {
    out << app.help("", CLI::AppFormatMode::All);
    return {std::nullopt, 0};
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << "\n";
    return {std::nullopt, 0};
  } catch (const CLI::ParseError& e) {
    return error(e.what());
  }

  try {
    // Numbers come first, so with a bad --seed and a bad --assets the seed is the one reported. A
    // throw leaves `o` half filled, and it is then dropped.
    ReadNumbers(app, words, o);
    ReadPaths(app, words, o);
    // Has to run before the stop check, which reads `headless`. A replay passes that check without
    // --frames or --seconds because its length comes from the recording.
    if (o.replay) o.headless = !o.show;
    if (o.headless && !o.script && !o.automation && !o.frames && !o.seconds && !o.replay)
      throw BadValue{"--headless needs --script, --automation, --frames or --seconds to know when to stop"};
  } catch (const BadValue& bad) {
    return error(bad.message);
  }
  return {o, 0};
}

// Recordings carry this text, and ReadHeader in replay.cpp refuses one whose version is not
// exactly equal.
std::string_view BuildVersion() { return SODALINE_VERSION; }

std::optional<WindowSize> ParseWindowSize(std::string_view text) {
  // Splits at the first lower-case x: "450x800" gives "450" and "800", and "450X800" is refused.
  size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  auto w = ParseWhole(text.substr(0, x));
  auto h = ParseWhole(text.substr(x + 1));
  // Both limits are inclusive and tested in 64 bits before the cast to int, so 4294967360 (2^32 +
  // 64) is refused instead of wrapping round to 64.
  auto fits = [](std::optional<int64_t> v) {
    return v && *v >= AppOptions::kMinWindowSide && *v <= AppOptions::kMaxWindowSide;
  };
  if (!fits(w) || !fits(h)) return std::nullopt;
  return WindowSize{static_cast<int>(*w), static_cast<int>(*h)};
}

}  // namespace platform::app
