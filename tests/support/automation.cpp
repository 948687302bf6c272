/*
 * Passes a command on to the drive client, records a missing answer as a test failure and lets the
 * test go on.
 */
#include "tests/support/automation.h"

#include <gtest/gtest.h>

namespace sltest {

nlohmann::json Ask(sldrive::Child& game, const std::string& command) {
  std::optional<nlohmann::json> answer = sldrive::Ask(game, command);
  EXPECT_TRUE(answer.has_value()) << command;
  return answer ? *answer : nlohmann::json::object();
}

}  // namespace sltest
