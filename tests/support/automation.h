#pragma once

// The automation client of tools/drive in the tests' words: a command the game does not answer
// is a test failure.

#include "tools/drive/automation.h"

#include <nlohmann/json.hpp>

#include <string>

namespace sltest {

using sldrive::Probe;
using sldrive::WaitUntil;

// The answer to one command; an empty object (and a test failure) when the game gave none: it ended.
nlohmann::json Ask(sldrive::Child& game, const std::string& command);

}  // namespace sltest
