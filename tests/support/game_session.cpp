/*
 * Starts the game as a child process and drives it in lockstep: each command line written is
 * followed by reading one answer line. Waiting is done in game time, by alternating state probes
 * with short wait commands. What happened during a run is read from the event log file rather than
 * from the answers. Serve builds on these methods to play one order from the desk to the result
 * panel.
 */
#include "tests/support/game_session.h"

#include "tools/drive/ui_names.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

using nlohmann::json;

namespace sltest {

using sldrive::ui::kStartBtn;

namespace {

std::vector<std::string> Arguments(const std::filesystem::path& dataDir,
                                   const std::filesystem::path& eventsFile,
                                   const std::vector<std::string>& extra) {
  std::vector<std::string> args = {SODALINE_BINARY,  "--headless", "--automation",     "--data-dir",
                                   dataDir.string(), "--events",   eventsFile.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

}  // namespace

GameSession::GameSession(const std::filesystem::path& dataDir, const std::filesystem::path& eventsFile,
                         const std::vector<std::string>& extra)
    : _events(eventsFile), _child(Arguments(dataDir, eventsFile, extra)) {}

// Wait reaps the process and clears its id, so the destructor of `_child`, which runs next, has
// nothing left to kill.
GameSession::~GameSession() {
  _child.WriteLine("quit");
  _child.Wait();
}

json GameSession::Do(const std::string& command) {
  _child.WriteLine(command);
  std::string line;
  // The 60 seconds are real time, unlike the game seconds of the wait commands.
  if (!_child.ReadLine(&line, std::chrono::seconds(60))) {
    ADD_FAILURE() << "no answer to " << command;
    return json::object();
  }
  json answer = json::parse(line);
  // A refused command fails the test but its answer is still returned, so Tap can read `ok` from
  // it.
  EXPECT_TRUE(answer.value("ok", false)) << command << ": " << line;
  return answer;
}

json GameSession::State() { return Do("state").value("state", json::object()); }

bool GameSession::WaitFor(const std::function<bool(const json&)>& done, float seconds) {
  // The condition is looked at before the first wait and once more after the last. With 1 second
  // that makes four waits and five looks.
  for (float t = 0; t < seconds; t += 0.25f) {
    if (done(State())) return true;
    Do("wait 0.25");
  }
  return done(State());
}

bool GameSession::WaitForButton(const std::string& path, float seconds) {
  return WaitFor([&](const json& s) { return s.contains("buttons") && s["buttons"].contains(path); },
                 seconds);
}

bool GameSession::Tap(const std::string& target) { return Do("tap " + target).value("ok", false); }

std::vector<json> GameSession::Events(const std::string& type) const {
  std::vector<json> out;
  // The file is opened afresh for each call, so events logged since the previous call are
  // included.
  std::ifstream in(_events);
  for (std::string line; std::getline(in, line);) {
    json e = json::parse(line);
    if (e.at("type") == type) out.push_back(e);
  }
  return out;
}

std::vector<json> GameSession::StoreWrites(const std::string& key) const {
  std::vector<json> out;
  for (const json& e : Events("store"))
    if (e.at("key") == key) out.push_back(e.at("value"));
  return out;
}

// The order is read before Start is tapped, because the choice of outlets below depends on it.
json Serve(GameSession& game, const Pour& pour) {
  EXPECT_TRUE(game.WaitForButton(kStartBtn, 20)) << "no customer at the desk";
  const json order = game.State().at("order");
  EXPECT_EQ(order.at("kinds").size(), 1u);
  const std::string ordered = order.at("kinds")[0].at("kind");
  // Some kind that was not ordered: Fanta for an order of CocaCola, CocaCola for everything else.
  const std::string other = ordered == "CocaCola" ? "Fanta" : "CocaCola";
  game.Tap(std::string("ui ") + kStartBtn);
  game.Do("wait 1.2");
  for (const std::string& line : pour.lines) {
    game.Do(line);
    game.Do("wait 0.2");
  }
  if (pour.besideSeconds > 0) {
    game.Tap("world Dispenser/Outlets/" + other);
    game.Do("wait " + std::to_string(pour.besideSeconds));
    // A second tap on the same outlet closes it again.
    game.Tap("world Dispenser/Outlets/" + other);
  }
  const std::string kind = pour.right ? ordered : other;
  // The last outlet pours beside the cup on level one; a line from the right edge to the
  // right-hand wall brings its stream back.
  if (kind == "UalleLight") game.Do("drag 748 520 650 625 0.3");
  // Ice goes in before the drink and only for a right cup; a wrong one is already wrong by its
  // kind.
  if (pour.right && order.at("ice")) {
    game.Tap("world Dispenser/Outlets/Ice");
    EXPECT_TRUE(game.WaitFor([](const json& s) { return s.at("cup").at("ice") == true; }, 6));
  }
  game.Tap("world Dispenser/Outlets/" + kind);  // closes the ice outlet: one at a time
  EXPECT_TRUE(game.WaitFor([](const json& s) { return s.at("cup").at("full") == true; }, 90));
  game.Do("wait 0.5");
  game.Tap("ui GamePanel/DeverageDispenserScene/DoneBtn");
  // The panel awaited depends on the pour, so an unexpected verdict runs into the timeout and Do
  // reports the refusal.
  game.Do(std::string("until panel_shown ") + (pour.right ? "VictoryPanel" : "FailPanel") + " timeout 10");
  return order;
}

}  // namespace sltest
