#pragma once
// The command line of `sodaline`:
//   sodaline [--headless] [--seed N] [--dt SECONDS] [--data-dir DIR] [--assets DIR]
//            [--script FILE | --automation] [--events FILE] [--frames N | --seconds S]
//            [--screenshot FILE.png] [--window WxH] [--record FILE]
//   sodaline --replay FILE [--headless | --show] [--events FILE] [--screenshot FILE.png]
//            [--data-dir DIR] [--assets DIR]
// --help and --version print to stdout and exit 0; a bad command line prints one line on stderr
// and exits 2.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string_view>

namespace platform::app {

struct WindowSize {
  int width = 0, height = 0;
};

struct AppOptions {
  static constexpr int kUsageError = 2;  // exit code of a bad command line (or script)
  static constexpr int kMinWindowSide = 64, kMaxWindowSide = 8192;  // pixels
  static constexpr float kMinDt = 1e-6f;                            // seconds, the smallest --dt

  bool headless = false;
  uint64_t seed = 1;
  float dt = 1.0f / 60.0f;  // headless frame step, seconds
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> assetsDir;
  std::filesystem::path defaultAssetsDir;  // used when --assets is not given and it exists
  std::optional<std::filesystem::path> script;
  bool automation = false;
  std::optional<std::filesystem::path> eventsFile;
  std::optional<int64_t> frames;
  std::optional<double> seconds;
  std::optional<std::filesystem::path> screenshot;
  std::optional<WindowSize> window;
  std::optional<std::filesystem::path> record;  // write the run's input and checks here (replay.h)
  std::optional<std::filesystem::path> replay;  // play this recording back instead of any input
  bool show = false;                            // a replay in the window, at the recorded pace
};

// The build's version ("0.1.0"), as --version prints it and recordings carry it.
std::string_view BuildVersion();

struct ParsedCommandLine {
  std::optional<AppOptions> options;  // empty: exit with `exitCode` (help, version or an error)
  int exitCode = 0;
};

// Parses and validates the command line. Help and version go to `out`, errors to `err`.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// "450x800" -> {450, 800}; nullopt unless both sides are whole numbers within the limits above.
std::optional<WindowSize> ParseWindowSize(std::string_view text);

}  // namespace platform::app
