#pragma once
// Talking to the game under the automation protocol: one command a line, one JSON answer a line.
// Shared by the tests (tests/support/automation.h adds test failures), the monkey and the solver.

#include "tools/drive/process.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace sldrive {

// The answer to one command; none when the game gave none within `timeout` (it ended or hung) or
// the line was not JSON.
std::optional<nlohmann::json> Ask(Child& game, const std::string& command,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(30));

// The state probe ("state" of the answer); an empty object when there was none.
nlohmann::json Probe(Child& game);

// Waits `step` game seconds at a time until `done(probe)` holds; false once `seconds` have passed
// or a wait was refused.
bool WaitUntil(Child& game, const std::function<bool(const nlohmann::json&)>& done, float seconds,
               float step);

}  // namespace sldrive
