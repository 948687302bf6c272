#include "tests/support/game_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

using nlohmann::json;

namespace sltest {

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

GameSession::~GameSession() {
  _child.WriteLine("quit");
  _child.Wait();
}

json GameSession::Do(const std::string& command) {
  _child.WriteLine(command);
  std::string line;
  if (!_child.ReadLine(&line, std::chrono::seconds(60))) {
    ADD_FAILURE() << "no answer to " << command;
    return json::object();
  }
  json answer = json::parse(line);
  EXPECT_TRUE(answer.value("ok", false)) << command << ": " << line;
  return answer;
}

json GameSession::State() { return Do("state").value("state", json::object()); }

bool GameSession::WaitFor(const std::function<bool(const json&)>& done, float seconds) {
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

}  // namespace sltest
