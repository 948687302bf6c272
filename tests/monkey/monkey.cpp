// sodaline-monkey: a seeded monkey player for the built game.
//
// It starts `sodaline --headless --automation` and plays it in bursts of moves. Most bursts play
// with purpose (Start at the desk, pour the ordered kinds and the wished ice, Done when the cup is
// full, collect on the result panels), so that the run reaches verdicts, result panels, coin flies
// and level changes; the rest are random: taps on the probe's buttons and outlets and anywhere,
// drags, held presses with moves, the developer keys N/L/R/C and waits, now and then in a longer
// chaotic stretch. After every burst it reads the state probe and the new lines of the event log
// and checks the invariants (see `Check`). The moves depend on the seed and the game's answers
// only, so one seed always makes the same run, and a shorter run is a prefix of a longer one.
//
// On a failed invariant, a game that crashed or stopped answering, or (with --expect-progress) a
// run that never got anywhere, it prints what failed, the command that reproduces the run and the
// command that replays its transcript as a script, keeps its folder and exits with 1.

#include "tools/drive/process.h"
#include "tools/drive/ui_names.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

using nlohmann::json;
namespace fs = std::filesystem;

using sldrive::ui::kDoneBtn;
using sldrive::ui::kRestartBtn;
using sldrive::ui::kStartBtn;

namespace {

constexpr const char* kResultPanels[] = {"VictoryPanel", "FailPanel"};
// The panels a random tap may open over play, and the button that leaves each, topmost first.
constexpr std::pair<std::string_view, std::string_view> kLeaveButtons[] = {{"SettingsPanel/", "/CloseBtn"},
                                                                           {"PausePanel/", "/ResumeBtn"}};
constexpr int kLayouts = 11;            // level layouts, repeated in order
constexpr int kParticlePoolCap = 1300;  // the particle pool recycles its oldest particle beyond this
constexpr float kScreenW = 750, kScreenH = 1334;
// Nozzles pour from this height; lines drawn above it never touch a stream.
constexpr float kNozzleY = 312;
// A kind whose outlet has poured this long (after the first burst since it opened, which covers
// the fall) without the cup gaining any of it does not reach the cup.
constexpr double kStuckSeconds = 2, kIceStuckSeconds = 5;  // ice falls in few, slow cubes
// An attempt whose cup gains nothing for this long is given up (the keys move to another level).
constexpr double kGiveUpSeconds = 30;
// Per burst: the chance of a chaotic stretch, and of a mild random burst otherwise.
constexpr double kChaosChance = 0.03, kNoiseChance = 0.2;
// The sum of separately accumulated 32-bit tenths drifts from the total by far less than this
// after a full cup; one particle counted in one place only is a tenth.
constexpr double kAmountTolerance = 0.01;
constexpr auto kAnswerTimeout = std::chrono::seconds(180);

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// splitmix64 with its own ranges, so that a seed makes the same moves with any standard library.
class Rng {
 public:
  explicit Rng(uint64_t seed) : _state(seed) {}
  uint64_t Next() {
    uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  bool Chance(double p) { return Unit() < p; }
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<size_t>(Below(static_cast<int>(items.size())))];
  }

 private:
  uint64_t _state;
};

std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}
std::string Point(double x, double y) { return Num(x) + " " + Num(y); }

struct Options {
  uint64_t seed = 1;
  double gameSeconds = 60;
  std::string sodaline;
  std::string assets;
  std::string workDir;
  bool expectProgress = false;
  bool keep = false;
  bool verbose = false;
};

// What the event log has shown so far.
struct Progress {
  int verdicts = 0, rightVerdicts = 0, resultPanels = 0, coinFlies = 0, levelChanges = 0, errors = 0;
  long long spent = 0;  // coins paid for hints
  std::string firstError;
};

// The game process, its transcript and its event log.
class Game {
 public:
  Game(const Options& options, const fs::path& dir)
      : _events(dir / "events.jsonl"),
        _transcript(dir / "transcript.txt"),
        _stderr(dir / "game.stderr"),
        _record(_transcript),
        _child(Args(options, dir), _stderr.string()) {}

  static std::vector<std::string> Args(const Options& o, const fs::path& dir) {
    std::vector<std::string> args = {o.sodaline,
                                     "--headless",
                                     "--automation",
                                     "--seed",
                                     std::to_string(o.seed),
                                     "--data-dir",
                                     (dir / "data").string(),
                                     "--events",
                                     (dir / "events.jsonl").string()};
    if (!o.assets.empty()) args.insert(args.end(), {"--assets", o.assets});
    return args;
  }

  // The answer to `command`. Every move is built from the state the game has just given, so a
  // command that fails is a fault too; a game that does not answer has crashed or hung.
  json Do(const std::string& command) {
    _record << command << "\n" << std::flush;
    _child.WriteLine(command);
    std::string line;
    const auto asked = std::chrono::steady_clock::now();
    if (!_child.ReadLine(&line, kAnswerTimeout)) {
      if (std::chrono::steady_clock::now() - asked >= kAnswerTimeout) {
        _child.Kill(SIGKILL);
        _child.Wait();
        throw Failure("the game hung: no answer to '" + command + "' within " +
                      std::to_string(kAnswerTimeout.count()) + " s");
      }
      const auto [code, signal] = _child.Wait();
      throw Failure(
          "the game ended on '" + command + "' " +
          (signal ? "by signal " + std::to_string(signal) : "with exit code " + std::to_string(code)));
    }
    json answer = json::parse(line, nullptr, false);
    if (answer.is_discarded() || !answer.is_object())
      throw Failure("unreadable answer to '" + command + "': " + line);
    if (answer.contains("time") && answer["time"].is_number()) _time = answer["time"].get<double>();
    if (!answer.value("ok", false)) throw Failure("'" + command + "' failed: " + answer.dump());
    return answer;
  }
  json State() {
    json answer = Do("state");
    return answer.contains("state") ? answer["state"] : answer;
  }

  // Ends the run with `quit`; the game must then exit cleanly.
  void Quit() {
    _record << "quit\n" << std::flush;
    _child.WriteLine("quit");
    _child.CloseInput();
    const auto [code, signal] = _child.Wait();
    if (code != 0 || signal != 0)
      throw Failure("the game ended with code " + std::to_string(code) + ", signal " +
                    std::to_string(signal));
  }

  // Reads the event log's lines written since the last call into `progress`.
  void ReadEvents(Progress& progress) {
    std::ifstream in(_events, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(_eventsRead));
    std::string line;
    while (std::getline(in, line)) {
      if (in.eof()) break;  // a line still being written
      _eventsRead += line.size() + 1;
      json e = json::parse(line, nullptr, false);
      if (e.is_discarded()) {
        ++progress.errors;
        if (progress.firstError.empty()) progress.firstError = "unreadable event log line: " + line;
        continue;
      }
      const std::string type = e.value("type", "");
      const std::string name = e.value("name", "");
      if (type == "log" && e.value("level", "") == "error") {
        ++progress.errors;
        if (progress.firstError.empty()) progress.firstError = line;
      } else if (type == "verdict") {
        ++progress.verdicts;
        if (e.value("right", false)) ++progress.rightVerdicts;
      } else if (type == "panel_shown" && (name == kResultPanels[0] || name == kResultPanels[1])) {
        ++progress.resultPanels;
        _paying = true;
      } else if (type == "panel_hidden" && (name == kResultPanels[0] || name == kResultPanels[1])) {
        _paying = false;
      } else if (type == "store" && e.value("key", "") == "MoneyNumber" && _paying) {
        // The flying coins land in the wallet while the result panel is still shown.
        ++progress.coinFlies;
        _paying = false;
      } else if (type == "store" && e.value("key", "") == "Level") {
        ++progress.levelChanges;
      } else if (type == "hint") {
        progress.spent += e.value("cost", 0LL);
      }
    }
  }

  double time() const { return _time; }
  const fs::path& transcript() const { return _transcript; }
  const fs::path& events() const { return _events; }
  const fs::path& stderrFile() const { return _stderr; }

 private:
  fs::path _events, _transcript, _stderr;
  std::ofstream _record;
  sldrive::Child _child;
  size_t _eventsRead = 0;
  double _time = 0;
  bool _paying = false;
};

// A string or number field of the state; "" / `otherwise` when it is missing or null.
std::string Text(const json& s, const char* key) {
  auto it = s.find(key);
  return it != s.end() && it->is_string() ? it->get<std::string>() : "";
}
int Int(const json& s, const char* key, int otherwise) {
  auto it = s.find(key);
  return it != s.end() && it->is_number() ? it->get<int>() : otherwise;
}

// The list `key` of the state, or an empty one when it has none.
const json& Field(const json& s, const char* key) {
  static const json kNone = json::array();
  auto it = s.find(key);
  return it == s.end() || !it->is_array() ? kNone : *it;
}
// The state's buttons: path -> [x, y].
const json& Buttons(const json& s) {
  static const json kNone = json::object();
  auto it = s.find("buttons");
  return it == s.end() || !it->is_object() ? kNone : *it;
}

// The invariants every state must keep; throws on the first one broken. `coins` is the count of
// the state before (-1 before the wallet exists): coins are only ever added, or paid for hints
// (`spent` since that state, from the event log).
void Check(const json& s, long long& coins, long long spent) {
  auto fail = [&](const std::string& why) { throw Failure(why); };
  if (!s.is_object()) fail("the state is not an object");
  const json& cup = s.value("cup", json());
  if (cup.is_object()) {
    const double amount = cup.at("amount").get<double>();
    double sum = 0;
    for (const auto& [kind, value] : cup.at("kinds").items()) {
      if (value.get<double>() < 0) fail("the cup holds a negative amount of " + kind);
      sum += value.get<double>();
    }
    if (std::fabs(amount - sum) > kAmountTolerance)
      fail("the cup's amount " + std::to_string(amount) + " is not the sum of its kinds " +
           std::to_string(sum));
    const int absorbed = cup.value("absorbed", 0);
    if (std::fabs(amount - 0.1 * absorbed) > kAmountTolerance)
      fail("the cup's amount " + std::to_string(amount) + " is not a tenth per absorbed particle (" +
           std::to_string(absorbed) + ")");
  }
  int open = 0;
  for (const json& outlet : Field(s, "outlets")) open += outlet.value("open", false) ? 1 : 0;
  if (open > 1) fail(std::to_string(open) + " outlets are open at once");
  const int particles = Int(s, "particles", 0);
  if (particles > kParticlePoolCap)
    fail(std::to_string(particles) + " particles, more than the pool's " + std::to_string(kParticlePoolCap));
  const json& wallet = s.value("coins", json());
  if (wallet.is_number()) {
    const long long now = wallet.get<long long>();
    if (now < 0) fail("negative coins: " + wallet.dump());
    if (now < coins - spent)
      fail("the coins went down from " + std::to_string(coins) + " to " + std::to_string(now) + " with " +
           std::to_string(spent) + " paid for hints");
    coins = now;
  }
}

bool HasButton(const json& s, const std::string& path) { return Buttons(s).contains(path); }
bool PanelShown(const json& s, const std::string& name) {
  const json& panels = Field(s, "panels");
  return std::find(panels.begin(), panels.end(), name) != panels.end();
}

// The player: purposeful play with random moves mixed in.
class Monkey {
 public:
  Monkey(Game& game, uint64_t seed) : _game(game), _rng(seed) {}

  // One burst of moves for the state `s`.
  void Burst(const json& s) {
    Observe(s);
    const double now = _game.time();
    if (_chaosUntil > now) return Random(s, true);
    // Now and then a chaotic stretch, less often the fuller the cup and one at most per visit to
    // the dispenser: one that resets the attempt is followed by a calm one, so that attempts end.
    const bool dispenser = Text(s, "station") == "Dispenser";
    if (!dispenser) _calm = false;
    const json& cup = s.value("cup", json());
    const double fill = dispenser && cup.is_object() ? std::min(1.0, cup.value("amount", 0.0) / 100) : 0;
    if (!_calm && _rng.Chance(kChaosChance * (1 - 0.8 * fill))) {
      _calm = dispenser;
      _chaosUntil = now + _rng.Range(1, 6);
      return Random(s, true);
    }
    if (_rng.Chance(kNoiseChance)) return Random(s, false);
    Play(s);
  }

 private:
  // --- purposeful play ---

  void Play(const json& s) {
    // A settings or pause panel that a random tap opened is closed again: a player goes on playing.
    for (const auto& [panel, button] : kLeaveButtons) {
      for (const auto& [path, at] : Buttons(s).items()) {
        const bool ends = path.size() > button.size() && path.ends_with(button);
        if (path.rfind(panel, 0) != 0 || !ends) continue;
        _game.Do("tap ui " + path);
        _game.Do("frames 2");
        return;
      }
    }
    for (const char* panel : kResultPanels) {
      if (!PanelShown(s, panel)) continue;
      std::vector<std::string> buttons;
      for (const auto& [path, at] : Buttons(s).items())
        if (path.rfind(std::string(panel) + "/", 0) == 0) buttons.push_back(path);
      if (!buttons.empty()) _game.Do("tap ui " + _rng.Pick(buttons));
      _game.Do("wait " + Num(_rng.Range(0.2, 0.6)));
      return;
    }
    const std::string station = Text(s, "station");
    if (station == "Dispenser") return Pour(s);
    if (station == "FrontDesk" && HasButton(s, kStartBtn)) {
      _game.Do(std::string("tap ui ") + kStartBtn);
      _game.Do("wait 1");
      return;
    }
    _game.Do("wait " + Num(_rng.Range(0.3, 1.0)));  // customers walking, the hand-over, the loading scene
  }

  // At the dispenser: the ordered kinds up to their shares, the wished ice, Done when full.
  void Pour(const json& s) {
    const json& cup = s.value("cup", json());
    const json& order = s.value("order", json());
    if (!cup.is_object() || !order.is_object()) return void(_game.Do("wait 0.5"));
    if (cup.value("full", false)) {
      if (HasButton(s, kDoneBtn)) _game.Do(std::string("tap ui ") + kDoneBtn);
      return void(_game.Do("wait " + Num(_rng.Range(0.2, 0.6))));
    }
    const int level = Int(s, "level", 1);
    const int layout = Layout(level);
    // A layout where a lucky line once let some in may still defeat the monkey: after a while
    // without the cup gaining anything it moves on all the same.
    if (_stuckLayouts.count(layout) || _game.time() - _lastGain > kGiveUpSeconds) {
      _lastGain = _game.time();
      return LeaveLevel(level);
    }

    // An ordered kind that misses the cup gets one guide line under its nozzle per attempt.
    for (const json& k : order.at("kinds")) {
      const std::string ordered = k.at("kind");
      const json* outlet = Outlet(s, ordered);
      if (!Stuck(ordered) || _guided.count(ordered) || !outlet || !outlet->contains("screen")) continue;
      _guided.insert(ordered);
      _dry.erase(ordered);
      return GuideLine(outlet->at("screen")[0].get<double>());
    }
    const std::string kind = PourKind(s, cup, order);
    if (kind.empty()) {
      // Nothing reaches the cup. Lines may be in the way: start again without them, on a layout
      // where the cup did fill at any time (unless it is half full), on others once per level.
      const bool good = _goodLayouts.count(layout) > 0;
      if (good && cup.value("amount", 0.0) >= 50) {
        _dry.clear();  // too much to throw away: try the kinds again
        return void(_game.Do("wait 0.3"));
      }
      if (Int(s, "lines", 0) > 0 && (good || _clearedLevel != level) && HasButton(s, kRestartBtn)) {
        _game.Do(std::string("tap ui ") + kRestartBtn);
        _clearedLevel = level;
        _dry.clear();
        _guided.clear();
        return void(_game.Do("wait 0.3"));
      }
      if (!good) _stuckLayouts.insert(layout);
      return LeaveLevel(level);
    }
    const json* outlet = Outlet(s, kind);
    if (!outlet) return void(_game.Do("wait 0.5"));
    if (!outlet->value("open", false)) _game.Do("tap world Dispenser/Outlets/" + kind);
    _game.Do("wait " + Num(_rng.Range(0.4, 1.5)));
  }

  // Learns from two states in a row which kinds reach the cup: the seconds each kind has been
  // open since the cup last gained some of it. Forgotten when a new attempt begins (another
  // station or level, a reset cup).
  void Observe(const json& s) {
    const json& cup = s.value("cup", json());
    const int level = Int(s, "level", 1);
    const int absorbed = cup.is_object() ? cup.value("absorbed", 0) : 0;
    std::string open;
    for (const json& o : Field(s, "outlets"))
      if (o.value("open", false)) open = o.value("kind", "");
    if (Text(s, "station") != "Dispenser" || level != _level || absorbed > _absorbed)
      _lastGain = _game.time();
    if (Text(s, "station") != "Dispenser" || !cup.is_object() || level != _level || absorbed < _absorbed) {
      _dry.clear();
      _guided.clear();
      open.clear();
      if (level != _level) _clearedLevel = 0;
    }
    if (!open.empty() && open == _open) {
      const double amount = Amount(cup, open);
      _dry[open] = amount > _openAmount ? 0 : _dry[open] + (_game.time() - _seen);
      if (amount > _openAmount && open != "Ice") {
        _goodLayouts.insert(Layout(level));
        _stuckLayouts.erase(Layout(level));
      }
    }
    _level = level;
    _absorbed = absorbed;
    _open = open;
    _openAmount = open.empty() ? 0 : Amount(cup, open);
    _seen = _game.time();
  }
  bool Stuck(const std::string& kind) const {
    auto it = _dry.find(kind);
    return it != _dry.end() && it->second >= (kind == "Ice" ? kIceStuckSeconds : kStuckSeconds);
  }

  // A line from beside a nozzle's stream, two world units below it, down across it towards the
  // middle of the screen, where the layouts keep their cups: it turns a stream that falls past
  // the cup inwards (the first layout's last outlet needs just this).
  void GuideLine(double nozzleX) {
    const double inwards = nozzleX > kScreenW / 2 ? -1 : 1;
    const double x0 = std::clamp(nozzleX - inwards * 50, 2.0, kScreenW - 2.0);
    _game.Do("drag " + Point(x0, kNozzleY + 208) + " " + Point(x0 + inwards * 100, kNozzleY + 313) + " 0.3");
    _game.Do("wait 0.2");
  }

  static double Amount(const json& cup, const std::string& kind) {
    if (kind == "Ice") return cup.value("ice", false) ? 1 : 0;
    return cup.at("kinds").value(kind, 0.0);
  }

  // The kind to pour next, "" when none that is left reaches the cup.
  std::string PourKind(const json& s, const json& cup, const json& order) {
    // The wished ice once some liquid has shown that this layout lets things in.
    if (order.value("ice", false) && !cup.value("ice", false) && cup.value("amount", 0.0) >= 1 &&
        !Stuck("Ice"))
      return "Ice";
    std::string best;
    double bestGap = -1e9;
    for (const json& k : order.at("kinds")) {
      const std::string kind = k.at("kind");
      if (Stuck(kind)) continue;
      const double gap = k.at("share").get<double>() - Amount(cup, kind);
      if (gap > bestGap) bestGap = gap, best = kind;
    }
    if (!best.empty()) return best;
    if (!_open.empty() && _open != "Ice" && !Stuck(_open)) return _open;  // keep trying one kind
    // None of the ordered kinds gets in: any other drink fills the cup for a (wrong) verdict, but
    // after two kinds that do not reach the cup the level is taken to need lines.
    int stuck = 0;
    for (const auto& [k, seconds] : _dry) stuck += seconds >= kStuckSeconds && k != "Ice" ? 1 : 0;
    if (stuck >= 2) return "";
    std::vector<std::string> others;
    for (const json& o : Field(s, "outlets"))
      if (o.at("kind") != "Ice" && !Stuck(o.at("kind"))) others.push_back(o.at("kind"));
    return others.empty() ? "" : _rng.Pick(others);
  }

  const json* Outlet(const json& s, const std::string& kind) const {
    for (const json& o : Field(s, "outlets"))
      if (o.value("kind", "") == kind) return &o;
    return nullptr;
  }

  // A level whose cup no stream reaches without drawn lines: the developer keys move on, towards
  // the nearest level of a layout where the cup did fill (L only above level 1: level 0 has no
  // template, which the game reports as an error by design).
  void LeaveLevel(int level) {
    bool down = level > 1 && _rng.Chance(0.5);
    for (int step = 1; step <= kLayouts; ++step) {
      const bool below = level - step >= 1 && _goodLayouts.count(Layout(level - step));
      const bool above = _goodLayouts.count(Layout(level + step)) > 0;
      if (below || above) {
        down = below && (!above || _rng.Chance(0.5));
        break;
      }
    }
    _game.Do(down ? "key L" : "key N");
    _game.Do("wait 0.3");
  }
  static int Layout(int level) { return (level - 1) % kLayouts; }

  // --- random moves ---

  // One to four random moves; a `wild` burst may also reset the attempt (Restart, N/L/R) and draw
  // lines anywhere, a mild one only disturbs it.
  void Random(const json& s, bool wild) {
    _levelNow = Int(s, "level", 1);
    const int moves = 1 + _rng.Below(4);
    for (int i = 0; i < moves; ++i) {
      switch (_rng.Below(wild ? 8 : 6)) {
        case 0:
          TapButton(s, wild);
          break;
        case 1:
          TapOutlet(s);
          break;
        case 2:
          TapAt(_rng.Range(0, kScreenW), _rng.Range(0, kScreenH));
          break;
        case 3:
          Drag(wild);
          break;
        case 4:
          Scribble(wild);
          break;
        case 5:
          Wait();
          break;
        case 6:
          Key();
          break;
        default:
          Wait();
          break;
      }
    }
  }

  void TapAt(double x, double y) {
    _game.Do("press " + Point(x, y));
    _game.Do("frames " + std::to_string(1 + _rng.Below(3)));
    _game.Do("release " + Point(x, y));
    _game.Do("frames 1");
  }

  // A button of the last state, a little off its centre; mild bursts leave Restart alone.
  void TapButton(const json& s, bool wild) {
    std::vector<std::pair<double, double>> at;
    for (const auto& [path, xy] : Buttons(s).items())
      if (wild || path != kRestartBtn) at.emplace_back(xy.at(0).get<double>(), xy.at(1).get<double>());
    if (at.empty()) return Wait();
    const auto [x, y] = _rng.Pick(at);
    TapAt(x + _rng.Range(-8, 8), y + _rng.Range(-8, 8));
  }

  void TapOutlet(const json& s) {
    const json& outlets = Field(s, "outlets");
    if (outlets.empty() || !outlets[0].contains("screen")) return TapAt(_rng.Range(0, kScreenW), kNozzleY);
    const json& o = outlets[static_cast<size_t>(_rng.Below(static_cast<int>(outlets.size())))];
    TapAt(o["screen"][0].get<double>() + _rng.Range(-10, 10),
          o["screen"][1].get<double>() + _rng.Range(-10, 10));
  }

  // A straight line; mild ones stay above the nozzles, where no stream runs.
  void Drag(bool wild) {
    const double yMax = wild ? kScreenH : kNozzleY - 40;
    _game.Do("drag " + Point(_rng.Range(0, kScreenW), _rng.Range(0, yMax)) + " " +
             Point(_rng.Range(0, kScreenW), _rng.Range(0, yMax)) + " " + Num(_rng.Range(0.05, 0.8)));
  }

  // A held press that wanders in a few moves, one frame or more apart.
  void Scribble(bool wild) {
    const double yMax = wild ? kScreenH : kNozzleY - 40;
    double x = _rng.Range(0, kScreenW), y = _rng.Range(0, yMax);
    _game.Do("press " + Point(x, y));
    for (int i = 0, n = 1 + _rng.Below(6); i < n; ++i) {
      _game.Do("frames " + std::to_string(1 + _rng.Below(4)));
      x = std::clamp(x + _rng.Range(-120, 120), 0.0, double(kScreenW));
      y = std::clamp(y + _rng.Range(-120, 120), 0.0, yMax);
      _game.Do("move " + Point(x, y));
    }
    _game.Do("frames 1");
    _game.Do("release " + Point(x, y));
    _game.Do("frames 1");
  }

  void Wait() {
    if (_rng.Chance(0.5))
      _game.Do("frames " + std::to_string(1 + _rng.Below(10)));
    else
      _game.Do("wait " + Num(_rng.Range(0.1, 2)));
  }

  // N, R or C, and L above level 1 (level 0 has no template, which the game reports as an
  // error by design). The burst's own N and L presses count: the state is from before them.
  void Key() {
    std::vector<std::string> keys = {"N", "R", "C"};
    if (_levelNow > 1) keys.push_back("L");
    const std::string key = _rng.Pick(keys);
    _levelNow += key == "N" ? 1 : key == "L" ? -1 : 0;
    _game.Do("key " + key);
    _game.Do("frames 1");
  }

  Game& _game;
  Rng _rng;
  double _chaosUntil = 0;
  bool _calm = false;  // this visit to the dispenser has had its chaotic stretch
  // The last state seen (see Observe): its time, level, absorbed particles, the open kind and
  // how much of it the cup held; per kind, the seconds it poured without reaching the cup.
  double _seen = 0;
  double _lastGain = 0;  // when the cup last gained, or the attempt began
  int _level = 0, _absorbed = 0;
  std::string _open;
  double _openAmount = 0;
  std::map<std::string, double> _dry;
  std::set<std::string> _guided;  // ordered kinds that have had their guide line this attempt
  int _clearedLevel = 0;
  int _levelNow = 1;  // the level during a random burst, with its own N and L presses  // the level on which
                      // lines were last cleared to let a stream through
  // Layouts (level - 1 modulo their count) where nothing reached the cup, and where some did.
  std::set<int> _stuckLayouts, _goodLayouts;
};

// One line about a state, for --verbose.
std::string Summary(const json& s) {
  std::ostringstream out;
  out << Num(s.value("time", 0.0)) << " " << Text(s, "station") << " L" << Int(s, "level", 0);
  const json& cup = s.value("cup", json());
  if (cup.is_object())
    out << " cup " << Num(cup.value("amount", 0.0)) << (cup.value("ice", false) ? " ice" : "");
  for (const json& o : Field(s, "outlets"))
    if (o.value("open", false)) out << " open " << o.value("kind", "");
  out << " lines " << Int(s, "lines", 0) << " particles " << Int(s, "particles", 0) << " panels";
  for (const json& p : Field(s, "panels")) out << " " << p.get<std::string>();
  return out.str();
}

std::string Quote(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t'\"\\$`") == std::string::npos) return arg;
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// What the game wrote to stderr: from the first sanitizer report on (or its last lines).
std::string Excerpt(const fs::path& file, size_t lines) {
  std::ifstream in(file);
  std::vector<std::string> all;
  for (std::string line; std::getline(in, line);) all.push_back(line);
  size_t from = all.size() > lines ? all.size() - lines : 0;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].find("ERROR: ") != std::string::npos || all[i].find("runtime error:") != std::string::npos) {
      from = i;
      break;
    }
  }
  std::string out;
  for (size_t i = from; i < all.size() && i < from + lines; ++i) out += "  | " + all[i] + "\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  CLI::App app{
      "A seeded monkey player: random and purposeful input to the headless game, with invariant checks"};
  app.add_option("--seed", o.seed, "Seed of the moves and of the game (default 1)");
  app.add_option("--game-seconds", o.gameSeconds, "Game seconds to play (default 60)");
  app.add_option("--sodaline", o.sodaline, "The game program")->required();
  app.add_option("--assets", o.assets, "The game's assets folder (default: the game's own)");
  app.add_option("--work-dir", o.workDir,
                 "Folder for the run's data, event log and transcript (default: a new one)");
  app.add_flag("--expect-progress", o.expectProgress,
               "Fail unless the run reached a verdict, a result panel, a coin fly and a level change");
  app.add_flag("--verbose", o.verbose, "Print a line per burst: time, station, level, cup, open outlet");
  app.add_flag("--keep", o.keep, "Keep the run's folder after a run that passed");
  CLI11_PARSE(app, argc, argv);

  fs::path dir = o.workDir;
  if (dir.empty()) {
    std::string pattern =
        (fs::temp_directory_path() / ("sodaline-monkey-" + std::to_string(o.seed) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
      std::cerr << "monkey: cannot make a folder under " << fs::temp_directory_path() << "\n";
      return 1;
    }
    dir = pattern;
  } else {
    fs::remove_all(dir / "data");
    fs::create_directories(dir);
  }
  std::cout << "monkey: seed " << o.seed << ", " << o.gameSeconds << " game seconds, folder " << dir.string()
            << std::endl;

  Progress progress;
  int bursts = 0;
  long long coins = -1;
  std::string failure;
  std::string lastState;
  {
    Game game(o, dir);
    try {
      Monkey monkey(game, o.seed);
      game.Do("wait 0.5");
      json state = game.State();
      while (game.time() < o.gameSeconds) {
        monkey.Burst(state);
        ++bursts;
        state = game.State();
        lastState = state.dump();
        if (o.verbose) std::cout << Summary(state) << std::endl;
        const long long spentBefore = progress.spent;
        game.ReadEvents(progress);
        Check(state, coins, progress.spent - spentBefore);
        if (progress.errors) throw Failure("error in the event log: " + progress.firstError);
      }
      game.Quit();
      game.ReadEvents(progress);
      if (progress.errors) throw Failure("error in the event log: " + progress.firstError);
      if (o.expectProgress) {
        std::string missing;
        if (!progress.verdicts) missing += " verdict";
        if (!progress.resultPanels) missing += " result-panel";
        if (!progress.coinFlies) missing += " coin-fly";
        if (!progress.levelChanges) missing += " level-change";
        if (!missing.empty()) throw Failure("the run never reached:" + missing);
      }
    } catch (const json::exception& e) {
      failure = "at game time " + Num(game.time()) + ", burst " + std::to_string(bursts) +
                ": the state has an unexpected shape: " + e.what();
    } catch (const Failure& f) {
      failure = "at game time " + Num(game.time()) + ", burst " + std::to_string(bursts) + ": " + f.what();
    }
    std::printf(
        "monkey: %d bursts, %.1f game seconds, %d verdicts (%d right), %d result panels, %d coin flies, "
        "%d level changes\n",
        bursts, game.time(), progress.verdicts, progress.rightVerdicts, progress.resultPanels,
        progress.coinFlies, progress.levelChanges);
    if (!failure.empty()) {
      std::printf("monkey: FAILED %s\n", failure.c_str());
      if (!lastState.empty()) std::printf("monkey: last state: %s\n", lastState.c_str());
      const std::string err = Excerpt(game.stderrFile(), 60);
      if (!err.empty())
        std::printf("monkey: the game's stderr (%s):\n%s", game.stderrFile().c_str(), err.c_str());
      std::string again =
          Quote(fs::absolute(argv[0]).string()) + " --seed " + std::to_string(o.seed) + " --game-seconds " +
          std::to_string(static_cast<long>(std::floor(game.time())) + 1) + " --sodaline " + Quote(o.sodaline);
      if (o.expectProgress) again += " --expect-progress";
      if (!o.assets.empty()) again += " --assets " + Quote(o.assets);
      std::string replay = Quote(o.sodaline) + " --headless --seed " + std::to_string(o.seed) +
                           " --data-dir \"$(mktemp -d)\" --events replay.jsonl --script " +
                           Quote(game.transcript().string());
      if (!o.assets.empty()) replay += " --assets " + Quote(o.assets);
      std::printf("monkey: reproduce: %s\n", again.c_str());
      std::printf("monkey: transcript: %s\n", game.transcript().c_str());
      std::printf("monkey: replay it: %s\n", replay.c_str());
      std::printf("monkey: event log: %s\n", game.events().c_str());
    }
  }
  std::fflush(stdout);
  if (!failure.empty()) return 1;
  if (!o.keep) fs::remove_all(dir);
  return 0;
}
