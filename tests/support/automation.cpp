#include "tests/support/automation.h"

#include <gtest/gtest.h>

namespace sltest {

nlohmann::json Ask(Child& game, const std::string& command) {
  game.WriteLine(command);
  std::string line;
  EXPECT_TRUE(game.ReadLine(&line)) << command;
  return line.empty() ? nlohmann::json::object() : nlohmann::json::parse(line);
}

nlohmann::json Probe(Child& game) {
  const nlohmann::json answer = Ask(game, "state");
  return answer.is_object() ? answer.value("state", nlohmann::json::object()) : nlohmann::json::object();
}

bool WaitUntil(Child& game, const std::function<bool(const nlohmann::json&)>& done, float seconds,
               float step) {
  for (float t = 0; t <= seconds; t += step) {
    if (done(Probe(game))) return true;
    if (!Ask(game, "wait " + std::to_string(step)).value("ok", false)) return false;
  }
  return false;
}

}  // namespace sltest
