/*
 * Sends commands to the child and parses one answer line for each. Failures come back as values,
 * with no exception for a line that is not JSON. Probe and WaitUntil are built on Ask.
 */
#include "tools/drive/automation.h"

namespace sldrive {

std::optional<nlohmann::json> Ask(Child& game, const std::string& command,
                                  std::chrono::milliseconds timeout) {
  game.WriteLine(command);
  std::string line;
  if (!game.ReadLine(&line, timeout)) return std::nullopt;
  // With the last argument false, a malformed line gives a discarded value instead of throwing.
  nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
  if (answer.is_discarded()) return std::nullopt;
  return answer;
}

nlohmann::json Probe(Child& game) {
  const std::optional<nlohmann::json> answer = Ask(game, "state");
  return answer && answer->is_object() ? answer->value("state", nlohmann::json::object())
                                       : nlohmann::json::object();
}

bool WaitUntil(Child& game, const std::function<bool(const nlohmann::json&)>& done, float seconds,
               float step) {
  // The first look comes before any wait. With 1 second in steps of 0.25 the probe is taken at 0,
  // 0.25, 0.5, 0.75 and 1.
  for (float t = 0; t <= seconds; t += step) {
    if (done(Probe(game))) return true;
    const std::optional<nlohmann::json> answer = Ask(game, "wait " + std::to_string(step));
    if (!answer || !answer->value("ok", false)) return false;
  }
  return false;
}

}  // namespace sldrive
