#pragma once

// Talking to the game under the automation protocol: one command a line, one JSON answer a line.

#include "tests/support/process.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace sltest {

// The answer to one command; an empty object (and a test failure) when the game gave none: it ended.
nlohmann::json Ask(Child& game, const std::string& command);

// The state probe ("state" of the answer); an empty object when there was none.
nlohmann::json Probe(Child& game);

// Waits `step` game seconds at a time until `done(probe)` holds; false once `seconds` have passed
// or a wait was refused.
bool WaitUntil(Child& game, const std::function<bool(const nlohmann::json&)>& done, float seconds,
               float step);

}  // namespace sltest
