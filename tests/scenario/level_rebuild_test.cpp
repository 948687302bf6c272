// Levels torn down and built again by the developer keys while liquid is pouring, through the
// built program: the old level's colliders go between two physics steps while particles are
// in flight against them. The run must end cleanly (in the sanitizer build a read of freed
// memory ends it with a report) and the probe must still describe a playable dispenser.

#include "tools/drive/process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// To the dispenser, then the first outlet opened by a press on it and three seconds of pouring.
constexpr const char* kPouring =
    "wait 2\ntap ui GamePanel/FrontDeskScene/StartBtn\nwait 1\npress 55 312\nrelease 55 312\nwait 3\nstate\n";

class LevelRebuildTest : public ::testing::Test {
 protected:
  // One launch with `input` on the automation protocol; its answers, once it has ended cleanly.
  std::vector<json> Play(const std::string& input) {
    std::string pattern = (std::filesystem::temp_directory_path() / "sodaline-rebuild-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    dataDir = pattern;
    const sldrive::ProcessResult r = sldrive::RunProcess(
        {SODALINE_BINARY, "--headless", "--automation", "--data-dir", dataDir.string()}, input);
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<json> answers;
    std::istringstream out(r.out);
    for (std::string line; std::getline(out, line);) {
      answers.push_back(json::parse(line));
      EXPECT_EQ(answers.back().value("ok", false), true) << line;
    }
    if (!answers.empty()) {
      EXPECT_EQ(answers.back().value("ended", ""), "quit");
    }
    return answers;
  }
  void TearDown() override {
    std::error_code ec;
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
  }

  // The probe answers among `answers`, in order.
  static std::vector<json> States(const std::vector<json>& answers) {
    std::vector<json> states;
    for (const json& a : answers)
      if (a.contains("state")) states.push_back(a.at("state"));
    return states;
  }

  // A probe of the dispenser at `level` whose particle counts add up and whose cup is in range.
  static void ExpectSaneDispenser(const json& s, int level) {
    EXPECT_EQ(s.at("station"), "Dispenser");
    EXPECT_EQ(s.at("level"), level);
    int particles = 0;
    for (const json& o : s.at("outlets")) {
      EXPECT_GE(o.at("particles").get<int>(), 0);
      particles += o.at("particles").get<int>();
    }
    EXPECT_EQ(s.at("particles"), particles);
    const json& cup = s.at("cup");
    EXPECT_GE(cup.at("absorbed").get<int>(), 0);
    EXPECT_GE(cup.at("amount").get<double>(), 0);
    EXPECT_LE(cup.at("amount").get<double>(), cup.at("capacity").get<double>());
  }

  std::filesystem::path dataDir;
};

// Four levels in a row skipped while the first one pours: each next level is built in the frame
// that destroys the one before.
TEST_F(LevelRebuildTest, SkippingLevelsWhilePouringEndsCleanly) {
  const std::vector<json> answers =
      Play(std::string(kPouring) +
           "key N\nframes 10\nkey N\nframes 10\nkey N\nframes 10\nkey N\nframes 10\nquit\n");
  const std::vector<json> states = States(answers);
  ASSERT_EQ(states.size(), 1u);
  ExpectSaneDispenser(states[0], 1);
  EXPECT_GT(states[0].at("particles").get<int>(), 0) << "the outlet pours before the levels change";
  // Each `frames 10` ran its ten frames after the level changed.
  std::vector<int> frames;
  for (size_t i = answers.size() - 9; i < answers.size() - 1; i += 2)
    frames.push_back(answers[i + 1].at("frame").get<int>() - answers[i].at("frame").get<int>());
  EXPECT_EQ(frames, std::vector<int>(4, 10));
}

TEST_F(LevelRebuildTest, TheDispenserStaysPlayableAfterLevelsAreRebuiltWhilePouring) {
  struct Case {
    const char* name;
    const char* key;
    int times;
    int level;  // the level shown at the end
  };
  for (const Case& c : {Case{"skipped", "N", 4, 5}, Case{"reloaded", "R", 8, 1}}) {
    SCOPED_TRACE(c.name);
    std::string input = kPouring;
    for (int i = 0; i < c.times; ++i) input += std::string("key ") + c.key + "\nframes 10\n";
    const std::vector<json> states = States(Play(input + "frames 30\nstate\nquit\n"));
    ASSERT_EQ(states.size(), 2u);
    EXPECT_GT(states[0].at("particles").get<int>(), 0);
    ExpectSaneDispenser(states[1], c.level);
  }
}

}  // namespace
