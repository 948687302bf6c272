#include "platform/app/options.h"

#include "platform/app/screenshot.h"
#include "platform/app/words.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <ostream>

#ifndef SODALINE_VERSION
#define SODALINE_VERSION "0.0.0"
#endif

namespace platform::app {
namespace {

constexpr const char* kFooter =
    "Script and automation commands, one per line (pixels of the window, origin top left):\n"
    "  wait SECONDS | frames N | press X Y | move X Y | release X Y | drag X1 Y1 X2 Y2 SECONDS\n"
    "  key NAME | tap ui PANEL/PATH | tap world OBJECT/PATH | until EVENT [NAME] [timeout SECONDS]\n"
    "  state | screenshot FILE.png | quit\n"
    "Headless runs stop when the script or the automation input ends, or after --frames/--seconds\n"
    "when given (the script then runs within that length). Exit codes: 0 done, 1 the run failed,\n"
    "2 bad command line or script.";

// A bad value: the message CLI11 passes on as the error line.
struct BadValue {
  std::string message;
};

std::string Got(const std::string& text) { return ", got '" + text + "'"; }

}  // namespace

std::optional<WindowSize> ParseWindowSize(std::string_view text) {
  size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  auto w = ParseWhole(text.substr(0, x));
  auto h = ParseWhole(text.substr(x + 1));
  auto fits = [](std::optional<int64_t> v) {
    return v && *v >= AppOptions::kMinWindowSide && *v <= AppOptions::kMaxWindowSide;
  };
  if (!fits(w) || !fits(h)) return std::nullopt;
  return WindowSize{static_cast<int>(*w), static_cast<int>(*h)};
}

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  AppOptions o;
  std::string seed, dt, frames, seconds, window, assets;
  std::string dataDir, script, events, screenshot;

  CLI::App app{"Sodaline: pour the drinks the customers order.", "sodaline"};
  app.footer(kFooter);
  app.set_version_flag("--version", "sodaline " SODALINE_VERSION, "Print the version and exit");
  app.add_flag("--headless", o.headless,
               "Run without a window: fixed frame step, input from a script or stdin");
  app.add_option("--seed", seed, "Seed of the random source (default 1)")->type_name("N");
  app.add_option("--dt", dt, "Headless frame step in seconds (default 1/60)")->type_name("SECONDS");
  app.add_option("--data-dir", dataDir, "Folder of the saved progress (default: the user's data folder)")
      ->type_name("DIR");
  app.add_option("--assets", assets, "Folder of the game's assets")->type_name("DIR");
  auto* scriptOpt = app.add_option("--script", script, "Run the commands of FILE")->type_name("FILE");
  auto* automationOpt =
      app.add_flag("--automation", o.automation, "Read commands from stdin, answer JSON lines");
  scriptOpt->excludes(automationOpt);
  app.add_option("--events", events, "Write the event log to FILE (JSON lines)")->type_name("FILE");
  auto* framesOpt = app.add_option("--frames", frames, "Run N frames")->type_name("N");
  auto* secondsOpt = app.add_option("--seconds", seconds, "Run S seconds")->type_name("S");
  framesOpt->excludes(secondsOpt);
  app.add_option("--screenshot", screenshot, "Write the last frame to FILE.png")->type_name("FILE.png");
  app.add_option("--window", window, "Window (or headless screen) size in pixels, e.g. 450x800")
      ->type_name("WxH");

  auto error = [&](const std::string& message) {
    std::string line = message;
    std::replace(line.begin(), line.end(), '\n', ' ');
    err << "sodaline: " << line << " (see --help)\n";
    return ParsedCommandLine{std::nullopt, AppOptions::kUsageError};
  };

  try {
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
    auto given = [&](const char* name) { return app.count(name) > 0; };
    if (given("--seed")) {
      auto v = ParseUnsigned(seed);
      if (!v) throw BadValue{"--seed: expected a whole number 0 or more" + Got(seed)};
      o.seed = *v;
    }
    if (given("--dt")) {
      auto v = ParseReal(dt);
      if (!v || *v <= 0 || *v > 1)
        throw BadValue{"--dt: expected seconds greater than 0 and at most 1" + Got(dt)};
      o.dt = static_cast<float>(*v);
    }
    if (given("--frames")) {
      auto v = ParseWhole(frames);
      if (!v || *v < 0) throw BadValue{"--frames: expected a whole number of frames 0 or more" + Got(frames)};
      o.frames = *v;
    }
    if (given("--seconds")) {
      auto v = ParseReal(seconds);
      if (!v || *v < 0) throw BadValue{"--seconds: expected seconds 0 or more" + Got(seconds)};
      o.seconds = *v;
    }
    if (given("--window")) {
      o.window = ParseWindowSize(window);
      if (!o.window)
        throw BadValue{"--window: expected WIDTHxHEIGHT, each " + std::to_string(AppOptions::kMinWindowSide) +
                       " to " + std::to_string(AppOptions::kMaxWindowSide) + " pixels" + Got(window)};
    }
    if (given("--screenshot")) {
      if (!HasPngExtension(screenshot))
        throw BadValue{"--screenshot: expected a file name ending in .png" + Got(screenshot)};
      o.screenshot = screenshot;
    }
    if (given("--assets")) {
      std::error_code ec;
      if (!std::filesystem::is_directory(assets, ec))
        throw BadValue{"--assets: no such folder '" + assets + "'"};
      o.assetsDir = assets;
    }
    for (auto [name, text, field] :
         {std::tuple{"--data-dir", &dataDir, &o.dataDir}, std::tuple{"--script", &script, &o.script},
          std::tuple{"--events", &events, &o.eventsFile}}) {
      if (!given(name)) continue;
      if (text->empty()) throw BadValue{std::string(name) + ": expected a path, got ''"};
      *field = *text;
    }
    if (o.headless && !o.script && !o.automation && !o.frames && !o.seconds)
      throw BadValue{"--headless needs --script, --automation, --frames or --seconds to know when to stop"};
  } catch (const BadValue& bad) {
    return error(bad.message);
  }
  return {o, 0};
}

}  // namespace platform::app
