/*
 * Plays one game from a prepared save to its verdict. Open writes the store, starts the game and
 * returns the order on show; EnterDispenser moves on to the pouring station; lines are then drawn
 * and outlets tapped. PlayOrder pours an order by polling the cup in small steps of game time and
 * ends with Finish, which taps Done and reads the verdict from the event log. MeasureStreams
 * instead reports how much of each stream lands in the cup. Everything after Open relies on the
 * child it started, and the game clock is picked up from the answers as they pass through Ask.
 */
#include "tools/solver/game_run.h"

#include "platform/store/store.h"
#include "tools/drive/automation.h"
#include "tools/drive/ui_names.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <mutex>
#include <sstream>

namespace solver {

using sldrive::ui::kDoneBtn;
using sldrive::ui::kStartBtn;

namespace {

using nlohmann::json;

// The outlets from left to right.
constexpr std::array<const char*, kNozzles> kOutletKinds = {
    "CocaCola", "CocaColaLight", "Fanta", "Sprite", "Ice", "Sinkist", "Onanpai", "RedBull", "UalleLight"};
// Tutorial steps a returning player has finished (framework/ui/tutorial_manager.h).
constexpr std::array<const char*, 4> kTutorialSteps = {"Ready", "Stage1", "Stage2", "State3"};
// The index of the last name in kTutorialSteps.
constexpr int kLastTutorialStep = 3;

constexpr double kPoll = 0.1;         // game seconds between looks at the cup
constexpr double kStallSeconds = 12;  // a stream that adds nothing for this long misses
// Ice pours until a cube is in the cup, this long at most: cubes that follow push the first ones
// along lines they would stop on alone.
constexpr double kIceSeconds = 20;
// With a share of 40, pouring stops at 38.
constexpr float kCloseBefore = 2;          // a kind's outlet closes this many points before its share
constexpr double kMeasureSeconds = 3;      // a stream's share is measured over this long
constexpr float kParticlesPerSecond = 30;  // three particles every 0.1 s

// The store is a process-wide current object: one run prepares its folder at a time.
std::mutex g_storeMutex;

// The cup is absent or null in some states, and `value` throws on anything but an object, hence
// the check before looking inside. A missing cup or kind counts as 0.
float Amount(const json& s, const std::string& kind) {
  const json cup = s.value("cup", json());
  if (!cup.is_object()) return 0;
  const json kinds = cup.value("kinds", json::object());
  return kinds.contains(kind) ? kinds[kind].get<float>() : 0.0f;
}
float Total(const json& s) {
  const json cup = s.value("cup", json());
  return cup.is_object() ? cup.value("amount", 0.0f) : 0.0f;
}
bool Full(const json& s) {
  const json cup = s.value("cup", json());
  return cup.is_object() && cup.value("full", false);
}
bool CupIced(const json& s) {
  const json cup = s.value("cup", json());
  return cup.is_object() && cup.value("ice", false);
}
// An outlet the probe does not list counts as closed.
bool OutletOpen(const json& s, const std::string& kind) {
  for (const json& o : s.value("outlets", json::array()))
    if (o.value("kind", "") == kind) return o.value("open", false);
  return false;
}

// Gives nothing when the state carries no order object, which lets Open go on polling until one
// appears.
std::optional<Order> OrderOf(const json& s) {
  const json order = s.value("order", json());
  if (!order.is_object()) return std::nullopt;
  Order o;
  o.ice = order.value("ice", false);
  for (const json& k : order.value("kinds", json::array()))
    o.kinds.emplace_back(k.value("kind", ""), k.value("share", 0.0f));
  return o;
}

}  // namespace

// Pours ice until a cube is in the cup; false when none gets there.
bool PourIce(GameRun& run) {
  // Works by polling: the outlet is opened, then the cup is looked at every 0.1 s, for about 200
  // looks at most. A wait that fails counts as a look without a cube.
  if (!run.ToggleOutlet("Ice")) return false;
  bool iced = false;
  for (double t = 0; t < kIceSeconds && !iced; t += kPoll) iced = run.Wait(kPoll) && CupIced(run.State());
  // A tap toggles, so tapping an outlet that has already closed would open it again.
  if (OutletOpen(run.State(), "Ice")) run.ToggleOutlet("Ice");
  return iced;
}

// Shares are rounded to whole numbers, giving for example "CocaCola:60,Fanta:40 +ice".
std::string Order::Text() const {
  std::ostringstream out;
  for (size_t i = 0; i < kinds.size(); ++i)
    out << (i ? "," : "") << kinds[i].first << ":" << static_cast<int>(std::lround(kinds[i].second));
  out << (ice ? " +ice" : " no ice");
  return out.str();
}

const std::array<const char*, kNozzles>& OutletKinds() { return kOutletKinds; }

// The position in kOutletKinds is the nozzle number, counted from 0 at the left, so "Ice" is 4. An
// unknown kind gives -1.
int NozzleOf(const std::string& kind) {
  for (size_t i = 0; i < kOutletKinds.size(); ++i)
    if (kind == kOutletKinds[i]) return static_cast<int>(i);
  return -1;
}

bool PrepareStore(const std::filesystem::path& dataDir, int level, std::string* error) {
  std::error_code ec;
  // Whatever the folder held is deleted, so each run starts from the values set below and nothing
  // else.
  std::filesystem::remove_all(dataDir, ec);
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    *error = dataDir.string() + ": " + ec.message();
    return false;
  }
  // Declared before the store, the lock is released only after the store has been destroyed.
  std::lock_guard<std::mutex> lock(g_storeMutex);
  platform::KeyValueStore store(dataDir / std::string(platform::KeyValueStore::kFileName));
  store.SetInt("Level", level);
  for (const char* step : kTutorialSteps) store.SetInt(std::string("TutorialSchedule_") + step, 1);
  store.SetInt("TutorialSchedule", kLastTutorialStep);
  // Asked after the last value was set, so that a store that cannot keep its values is reported
  // before a game is started on it.
  if (!store.persistent()) {
    *error = dataDir.string() + ": the store could not be written";
    return false;
  }
  return true;
}

GameRun::GameRun(Setup setup) : _setup(std::move(setup)) {}
GameRun::~GameRun() = default;

// Every answer that carries a time, at the top level or inside the state, moves `_time` forward to
// it. Other answers leave the last known time in place. The limit of 120 seconds is real time.
std::optional<json> GameRun::Ask(const std::string& command) {
  if (!_child) return std::nullopt;
  std::optional<json> answer = sldrive::Ask(*_child, command, std::chrono::seconds(120));
  if (answer && answer->contains("time") && (*answer)["time"].is_number())
    _time = (*answer)["time"].get<double>();
  if (answer && answer->contains("state") && (*answer)["state"].is_object())
    _time = (*answer)["state"].value("time", _time);
  return answer;
}

// The store must be written before the child starts, since the game is pointed at that folder on
// its command line.
std::optional<Order> GameRun::Open(std::string* error) {
  const std::filesystem::path data = _setup.folder / "data";
  if (!PrepareStore(data, _setup.level, error)) return std::nullopt;
  std::vector<std::string> args = {_setup.sodaline.string(),
                                   "--headless",
                                   "--automation",
                                   "--assets",
                                   _setup.assets.string(),
                                   "--data-dir",
                                   data.string(),
                                   "--seed",
                                   std::to_string(_setup.seed),
                                   "--events",
                                   (_setup.folder / "events.jsonl").string()};
  if (!_setup.record.empty()) args.insert(args.end(), {"--record", _setup.record.string()});
  _child = std::make_unique<sldrive::Child>(args, (_setup.folder / "stderr.txt").string());
  std::optional<Order> order;
  const bool shown = sldrive::WaitUntil(
      *_child,
      [&](const json& s) {
        // The button and the order must be present in the same probe. The order is kept from that
        // probe, so no further one is needed.
        if (!s.value("buttons", json::object()).contains(kStartBtn)) return false;
        order = OrderOf(s);
        return order.has_value();
      },
      20, 0.1f);
  if (!shown) *error = "no order at the desk within 20 s (" + (_setup.folder / "stderr.txt").string() + ")";
  return shown ? order : std::nullopt;
}

bool GameRun::EnterDispenser(std::string* error) {
  const std::optional<json> tapped = Ask(std::string("tap ui ") + kStartBtn);
  if (!tapped || !tapped->value("ok", false)) {
    *error = "Start could not be tapped";
    return false;
  }
  const bool there = sldrive::WaitUntil(
      *_child,
      [](const json& s) {
        return s.value("station", "") == "Dispenser" && s.contains("cup") && s["cup"].is_object();
      },
      10, 0.05f);
  if (!there) *error = "the dispenser did not show";
  // WaitUntil talks to the child directly and not through GameRun::Ask, so this probe also brings
  // `_time` up to date. Finish counts the fill time from the moment stored here.
  _dispenserAt = State().value("time", 0.0);
  return there;
}

bool GameRun::Draw(const Line& line) {
  if (line.size() < 2) return false;
  // The count of lines before the stroke is what tells an accepted line from a refused one at the
  // end.
  const int before = State().value("lines", 0);
  auto at = [&](const char* verb, Vector2 w) {
    const Vector2 p = WorldToScreen(w);
    std::ostringstream c;
    c << verb << " " << p.x << " " << p.y;
    // Each pointer command gets a frame of its own, so that the game sees every point of the line
    // in turn.
    return Ask(c.str()).has_value() && Ask("frames 1").has_value();
  };
  bool ok = at("press", line.front());
  for (size_t i = 1; ok && i < line.size(); ++i) ok = at("move", line[i]);
  ok = ok && at("release", line.back());
  // An answered release does not prove that the line was kept; only a count exactly one higher
  // does. Refused lines add nothing to the drawn length.
  if (!ok || State().value("lines", 0) != before + 1) return false;
  _drawn += LineLength(line);
  return true;
}

bool GameRun::Tap(Vector2 screen) {
  std::ostringstream press, release;
  press << "press " << screen.x << " " << screen.y;
  release << "release " << screen.x << " " << screen.y;
  // Press and release are both sent before the single frame runs, unlike in Draw.
  return Ask(press.str()).has_value() && Ask(release.str()).has_value() && Ask("frames 1").has_value();
}

// Finds the outlet's place on screen in a fresh probe and taps there. The tap flips the outlet
// whatever its state, so callers that need it closed check OutletOpen first. False means that the
// kind is not listed, has no screen position or the tap went unanswered.
bool GameRun::ToggleOutlet(const std::string& kind) {
  for (const json& o : State().value("outlets", json::array())) {
    if (o.value("kind", "") != kind || !o.contains("screen")) continue;
    return Tap({o["screen"][0].get<float>(), o["screen"][1].get<float>()});
  }
  return false;
}

bool GameRun::Wait(double seconds) {
  const std::optional<json> answer = Ask("wait " + std::to_string(seconds));
  return answer && answer->value("ok", false);
}

json GameRun::State() {
  const std::optional<json> answer = Ask("state");
  return answer ? answer->value("state", json::object()) : json::object();
}

// Takes the figures from a last probe before Done is tapped, then looks for the verdict. Both ways
// out call Quit, so the run cannot be used afterwards. Entering the dispenser at 12 s and
// finishing at 52.5 s gives a fill time of 40.5 s.
void GameRun::Finish(Outcome* outcome) {
  const json s = State();
  outcome->fillTime = s.value("time", 0.0) - _dispenserAt;
  outcome->lineLength = _drawn;
  // The attempt's own figures, when the game reports them.
  if (s.contains("attempt") && s["attempt"].is_object()) {
    // The present value is the default, so the caller's estimate stands when the attempt has no
    // such figure.
    outcome->wasted = s["attempt"].value("wasted", outcome->wasted);
    outcome->lineLength = s["attempt"].value("lineLength", outcome->lineLength);
    outcome->figuresFromGame = true;
  }
  const std::optional<json> done = Ask(std::string("tap ui ") + kDoneBtn);
  if (!done || !done->value("ok", false)) {
    outcome->why = "Done could not be tapped";
    Quit();
    return;
  }
  // The answer is not looked at, because the log read below decides whether there was a verdict.
  Ask("until verdict timeout 15");
  std::ifstream events(_setup.folder / "events.jsonl");
  std::string line;
  while (std::getline(events, line)) {
    // Lines that do not parse are skipped without an exception; the game is still running and may
    // be in the middle of writing one.
    const json e = json::parse(line, nullptr, false);
    if (e.is_discarded() || e.value("type", "") != "verdict") continue;
    outcome->played = true;
    outcome->right = e.value("right", false);
    if (!outcome->right) outcome->why = "wrong drink: " + e.value("reason", std::string("?"));
  }
  if (!outcome->played) outcome->why = "no verdict";
  Quit();
}

// True only for an exit with code 0 and no signal. Resetting the child makes later Asks return
// nothing and a second Quit return false.
bool GameRun::Quit() {
  if (!_child) return false;
  _child->WriteLine("quit");
  _child->CloseInput();
  const auto [code, signal] = _child->Wait();
  _child.reset();
  return code == 0 && signal == 0;
}

// Pours the kinds in the order's sequence, each up to just below its share and the last until the
// cup is full. For shares of 60 and 40 the first ends at 58 and the second fills the rest.
Outcome PlayOrder(GameRun& run, const Order& order, double longestFill) {
  Outcome outcome;
  double openSeconds = 0;  // liquid outlets open, for the estimate of what was poured
  const float startAmount = Total(run.State());
  const double started = run.time();
  // Failing leaves the game running: only the path through Finish quits it.
  auto fail = [&](const std::string& why) {
    outcome.why = why;
    return outcome;
  };
  // Ice first, until a cube is in: once the cup is full, refused droplets heap on its mouth and
  // keep the cubes off the glass.
  if (order.ice && !PourIce(run)) return fail("no ice cube reached the cup");
  for (size_t i = 0; i < order.kinds.size(); ++i) {
    const auto& [kind, share] = order.kinds[i];
    const bool last = i + 1 == order.kinds.size();
    if (!run.ToggleOutlet(kind)) return fail("no outlet " + kind);
    float seen = Total(run.State());
    double still = 0;
    for (;;) {
      if (!run.Wait(kPoll)) return fail("the game stopped answering");
      // Measured on the game's clock from the start of the whole pour, ice included, not for each
      // kind.
      if (run.time() - started > longestFill) {
        outcome.slow = true;
        return fail("the cup was not full after " + std::to_string(int(longestFill)) + " s");
      }
      openSeconds += kPoll;
      const json s = run.State();
      if (last ? Full(s) : Amount(s, kind) >= share - kCloseBefore) break;
      const float total = Total(s);
      // Any rise in the total starts the count again, so a stream is given up only after 12 s, or
      // about 120 looks, without gain.
      still = total > seen ? 0 : still + kPoll;
      seen = std::max(seen, total);
      if (still >= kStallSeconds) return fail(kind + " does not reach the cup");
    }
    // Only the last outlet is tapped shut. Between kinds the tap on the next outlet takes over, as
    // the game keeps one open at a time.
    if (last) run.ToggleOutlet(kind);
  }
  const json s = run.State();
  // Ten particles make one point of the cup. With outlets open for 40 s, 1200 particles were
  // poured; a gain of 100 points absorbed 1000 of them, which leaves 200 wasted.
  const int absorbed = static_cast<int>(std::lround((Total(s) - startAmount) * 10));
  outcome.wasted = std::max(0, static_cast<int>(std::lround(openSeconds * kParticlesPerSecond)) - absorbed);
  run.Finish(&outcome);
  return outcome;
}

// Returns one share from 0 to 1 for each kind, in the order given. Ice is all or nothing: 1 when a
// cube arrives, else 0. The drinks poured stay in the cup, so each measurement works with
// differences in the total.
std::vector<float> MeasureStreams(GameRun& run, const std::vector<std::string>& kinds) {
  std::vector<float> shares;
  for (const std::string& kind : kinds) {
    if (kind == "Ice") {
      shares.push_back(PourIce(run) ? 1.0f : 0.0f);
      continue;
    }
    if (!run.ToggleOutlet(kind)) {
      shares.push_back(0);
      continue;
    }
    float share = 0;
    {
      // From the first particle the cup takes, what it takes over a while, against what was poured.
      const float before = Total(run.State());
      float first = before;
      // Skips the time the stream needs to reach the cup, which would otherwise count as loss. A
      // failed wait puts `first` back to `before`, so it never looks like an arrival.
      for (double t = 0; t < kStallSeconds && first <= before; t += kPoll)
        first = run.Wait(kPoll) ? Total(run.State()) : before;
      // In 3 s an outlet pours 90 particles. A gain of 4.5 points is 45 of them, a share of 0.5.
      if (first > before && run.Wait(kMeasureSeconds))
        share = std::min(1.0f, (Total(run.State()) - first) * 10 /
                                   static_cast<float>(kMeasureSeconds * kParticlesPerSecond));
    }
    shares.push_back(share);
    // Closed before the next kind is measured, and only if still open, since the tap would
    // otherwise open it.
    if (OutletOpen(run.State(), kind)) run.ToggleOutlet(kind);
  }
  return shares;
}

}  // namespace solver
