#pragma once
// One run of the built game under automation, played by the solver: a data folder whose store
// holds the level (and a finished tutorial, as a returning player has), the order the seed draws
// at the desk, guide lines drawn with the pointer, outlets tapped, the cup watched on the probe.

#include "tools/drive/process.h"
#include "tools/solver/geometry.h"

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace solver {

struct Order {
  std::vector<std::pair<std::string, float>> kinds;  // kind name and share in percent, as listed
  bool ice = false;
  std::string Text() const;  // "CocaCola:50,Fanta:50 +ice"
};

struct Setup {
  std::filesystem::path sodaline, assets;
  std::filesystem::path folder;  // this run's data folder and event log (made afresh)
  int level = 1;
  uint64_t seed = 1;
  std::filesystem::path record;  // a replay to write, when not empty
};

// Writes the store the run starts from: Level = `level`, every tutorial step done.
bool PrepareStore(const std::filesystem::path& dataDir, int level, std::string* error);

// The drink's outcome as measured by the game.
struct Outcome {
  bool played = false;  // the attempt reached a verdict
  bool right = false;
  std::string why;    // what went wrong, when it did
  bool slow = false;  // given up because the cup was not full in time
  int wasted = 0;     // particles poured and not absorbed by the cup
  float lineLength = 0;
  double fillTime = 0;           // game seconds from the dispenser's appearance to the full cup
  bool figuresFromGame = false;  // wasted and length come from the probe's attempt figures
};

class GameRun {
 public:
  explicit GameRun(Setup setup);
  ~GameRun();

  // Starts the game and waits for the customer's order at the desk.
  std::optional<Order> Open(std::string* error);
  // Taps Start and waits for the dispenser and its cup.
  bool EnterDispenser(std::string* error);
  // Draws `line` with the pointer; false when the game did not keep it as a line.
  bool Draw(const Line& line);
  // Opens the outlet of `kind` (closing any other) or closes it when it is open.
  bool ToggleOutlet(const std::string& kind);
  bool Wait(double seconds);
  nlohmann::json State();
  // Taps Done, waits for the verdict and fills `outcome` from it; then ends the run with quit.
  void Finish(Outcome* outcome);
  // Ends the run with quit (the replay, if any, is complete then); true on a clean exit.
  bool Quit();
  double time() const { return _time; }

 private:
  std::optional<nlohmann::json> Ask(const std::string& command);
  bool Tap(Vector2 screen);

  Setup _setup;
  std::unique_ptr<sldrive::Child> _child;
  double _time = 0;
  double _dispenserAt = 0;
  float _drawn = 0;
};

// Plays the order of a run that is at the dispenser with `lines` already drawn: ice first when
// the order wants it, each kind up to a little under its share, the last one until the cup is
// full, then Done. Stops early (outcome.why) when a stream does not reach the cup, or when the
// cup is not full `longestFill` game seconds after the first pour.
Outcome PlayOrder(GameRun& run, const Order& order, double longestFill);

// Pours ice at a run at the dispenser until a cube is in the cup; false when none gets there.
bool PourIce(GameRun& run);

// Pours each of `kinds` ("Ice" for ice) in turn at a run that is at the dispenser with lines
// drawn, and returns the share of each that reaches the cup (ice: 1 when a cube went in).
std::vector<float> MeasureStreams(GameRun& run, const std::vector<std::string>& kinds);

// The nozzle index of a drink kind's outlet (kinds in outlet order, Ice in the middle); -1 when
// the name is no kind.
int NozzleOf(const std::string& kind);
// The outlets' kinds from left to right.
const std::array<const char*, kNozzles>& OutletKinds();

}  // namespace solver
