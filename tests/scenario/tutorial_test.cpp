// The tutorial played through the built program: on level 1 it points at Start, at the ordered
// outlet and at Done, on level 2 a hand draws a guide line; each step shows once, also across a
// restart with the same data folder, can be skipped, and every tap it points at goes through.

#include "platform/store/store.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/automation.h"
#include "tests/support/png_pixels.h"
#include "tools/drive/process.h"
#include "tools/drive/ui_names.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

using nlohmann::json;

using sldrive::ui::kDoneBtn;
using sldrive::ui::kSkipBtn;
using sldrive::ui::kStartBtn;

namespace {

// The line the tutorial's hand draws on level 2 (750 x 1334): from the right edge, under the
// roof's low end, to above the cup's right rim.
constexpr const char* kTaughtLine = "drag 730 840 230 1020 0.6";

class TutorialTest : public ::testing::Test {
 protected:
  // Starts the program on the data folder `name` (at `level` when it is new), at the desk.
  void Launch(const std::string& name, int level = 1) {
    Stop();  // a running program ends first, so that the next one reads what it stored
    const auto data = temp.dir() / name;
    if (level != 1 && !std::filesystem::exists(data)) {
      std::filesystem::create_directories(data);
      platform::KeyValueStore(data / std::string(platform::KeyValueStore::kFileName)).SetInt("Level", level);
    }
    child = std::make_unique<sldrive::Child>(std::vector<std::string>{
        SODALINE_BINARY, "--headless", "--automation", "--seed", "3", "--data-dir", data.string(), "--assets",
        SODALINE_ASSETS_DIR, "--events", (temp.dir() / (name + ".jsonl")).string()});
    ASSERT_TRUE(Do("until station FrontDesk timeout 10"));
    ASSERT_TRUE(Do("wait 0.5"));
  }
  void TearDown() override { Stop(); }
  void Stop() {
    if (!child) return;
    child->WriteLine("quit");
    child->Wait();
    child.reset();
  }

  json Send(const std::string& command) { return sltest::Ask(*child, command); }
  bool Do(const std::string& command) {
    const json answer = Send(command);
    EXPECT_TRUE(answer.value("ok", false)) << command << ": " << answer.dump();
    return answer.value("ok", false);
  }
  json State() { return sltest::Probe(*child); }
  bool WaitFor(const std::function<bool(const json&)>& done, float seconds) {
    return sltest::WaitUntil(*child, done, seconds, 0.5f);
  }
  static bool Shows(const json& state, const std::string& panel) {
    const json& panels = state.at("panels");
    return std::find(panels.begin(), panels.end(), panel) != panels.end();
  }
  static bool OutletOpen(const json& state, const std::string& kind) {
    for (const json& o : state.at("outlets"))
      if (o.at("kind") == kind) return o.at("open");
    return false;
  }
  // The tutorial's keys in the program's store, read after it has ended.
  std::map<std::string, int> StoredSteps(const std::string& name) {
    Stop();
    platform::KeyValueStore store(temp.dir() / name / std::string(platform::KeyValueStore::kFileName));
    std::map<std::string, int> steps;
    for (const char* key : {"TutorialSchedule", "TutorialSchedule_Ready", "TutorialSchedule_Stage1",
                            "TutorialSchedule_Stage2", "TutorialSchedule_State3", "TutorialSchedule_Over"})
      if (store.HasKey(key)) steps[key] = store.GetInt(key, -1);
    return steps;
  }

  sltest::TempAssets temp;
  std::unique_ptr<sldrive::Child> child;
};

// Level 1 from a first launch: each step shows at its moment and ends when the player does what
// it points at, and that tap does what it always does. A wrong outlet first keeps the pointer on
// the ordered one (and makes the drink wrong, so that level 1 comes again after the restart).
TEST_F(TutorialTest, OnLevelOneItPointsAtStartTheOrderedOutletAndDoneOnceAcrossARestart) {
  Launch("first");
  json state = State();
  ASSERT_EQ(state.at("level"), 1);
  EXPECT_EQ(state.at("tutorial"), "Ready");
  EXPECT_TRUE(Shows(state, "TutorialPanel"));
  const std::string kind = state.at("order").at("kinds")[0].at("kind");
  const std::string other = kind == "CocaCola" ? "Fanta" : "CocaCola";

  ASSERT_TRUE(Do(std::string("tap ui ") + kStartBtn));
  ASSERT_TRUE(Do("wait 1.2"));
  state = State();
  EXPECT_EQ(state.at("station"), "Dispenser") << "Start went through the hole";
  EXPECT_EQ(state.at("tutorial"), "Stage1");

  ASSERT_TRUE(Do("tap world Dispenser/Outlets/" + other));
  state = State();
  EXPECT_TRUE(OutletOpen(state, other)) << "the other outlets work too";
  EXPECT_EQ(state.at("tutorial"), "Stage1") << "still pointing at " << kind;

  ASSERT_TRUE(Do("tap world Dispenser/Outlets/" + kind));
  state = State();
  EXPECT_TRUE(OutletOpen(state, kind));
  EXPECT_EQ(state.at("tutorial"), nullptr) << "nothing while the cup fills";
  EXPECT_FALSE(Shows(state, "TutorialPanel"));

  ASSERT_TRUE(WaitFor([](const json& s) { return s.at("buttons").contains(kDoneBtn); }, 60));
  ASSERT_TRUE(Do("frames 1"));
  EXPECT_EQ(State().at("tutorial"), "Stage2");
  ASSERT_TRUE(Do(std::string("tap ui ") + kDoneBtn));
  state = State();
  EXPECT_EQ(state.at("station"), "FrontDesk") << "Done went through";
  EXPECT_EQ(state.at("tutorial"), nullptr);
  ASSERT_TRUE(Do("until verdict timeout 5"));
  EXPECT_EQ(StoredSteps("first"), (std::map<std::string, int>{{"TutorialSchedule", 2},
                                                              {"TutorialSchedule_Ready", 1},
                                                              {"TutorialSchedule_Stage1", 1},
                                                              {"TutorialSchedule_Stage2", 1}}));

  // The same data folder again, still on level 1: nothing shows at any moment of the attempt.
  Launch("first");
  state = State();
  ASSERT_EQ(state.at("level"), 1);
  EXPECT_EQ(state.at("tutorial"), nullptr);
  EXPECT_FALSE(Shows(state, "TutorialPanel"));
  ASSERT_TRUE(Do(std::string("tap ui ") + kStartBtn));
  ASSERT_TRUE(Do("wait 1.2"));
  EXPECT_EQ(State().at("tutorial"), nullptr);
  ASSERT_TRUE(Do("tap world Dispenser/Outlets/" + kind));
  ASSERT_TRUE(WaitFor([](const json& s) { return s.at("buttons").contains(kDoneBtn); }, 60));
  ASSERT_TRUE(Do("frames 1"));
  EXPECT_EQ(State().at("tutorial"), nullptr);
}

// A restart between two steps goes on with the step after the last one completed, though the
// tracker itself enters the completed one; Skip ends the step on screen, and the next one still
// shows at its moment.
TEST_F(TutorialTest, SkipEndsTheStepOnScreenAndARestartGoesOnWithTheNextStep) {
  Launch("skip");
  ASSERT_EQ(State().at("tutorial"), "Ready");
  ASSERT_TRUE(Do(std::string("tap ui ") + kSkipBtn));
  json state = State();
  EXPECT_EQ(state.at("tutorial"), nullptr);
  EXPECT_FALSE(Shows(state, "TutorialPanel"));
  EXPECT_TRUE(state.at("buttons").contains(kStartBtn)) << "the order waits for Start as before";
  EXPECT_EQ(StoredSteps("skip"),
            (std::map<std::string, int>{{"TutorialSchedule", 0}, {"TutorialSchedule_Ready", 1}}));

  Launch("skip");
  EXPECT_EQ(State().at("tutorial"), nullptr) << "Ready does not come back";
  ASSERT_TRUE(Do(std::string("tap ui ") + kStartBtn));
  ASSERT_TRUE(Do("wait 1.2"));
  EXPECT_EQ(State().at("tutorial"), "Stage1");
  // Skipped at the dispenser: the press on Skip draws no line.
  ASSERT_TRUE(Do(std::string("tap ui ") + kSkipBtn));
  state = State();
  EXPECT_EQ(state.at("tutorial"), nullptr);
  EXPECT_EQ(state.at("lines"), 0);
  EXPECT_EQ(StoredSteps("skip").count("TutorialSchedule_Stage1"), 1u);
}

// Level 2: the hand draws the line over and over (it moves between two frames), steps aside
// while the finger is down, a tap is not a line, and the player's own line ends the step; the line it teaches
// leads the ordered liquid into the cup. The steps of level 1 are counted as learned.
TEST_F(TutorialTest, OnLevelTwoAHandDrawsAGuideLineUntilThePlayerDrawsOne) {
  Launch("line", 2);
  EXPECT_EQ(State().at("tutorial"), nullptr) << "nothing at the desk on level 2";
  const std::string kind = State().at("order").at("kinds")[0].at("kind");
  ASSERT_TRUE(Do(std::string("tap ui ") + kStartBtn));
  ASSERT_TRUE(Do("wait 1.2"));
  EXPECT_EQ(State().at("tutorial"), "State3");

  // The hand's skin colour, centre of its pixels in two frames 0.5 s apart.
  struct Spot {
    int pixels = 0;
    double x = 0, y = 0;
  };
  auto hand = [&](const std::string& file) {
    const auto shot = temp.dir() / file;
    EXPECT_TRUE(Do("screenshot " + shot.string()));
    if (const char* out = std::getenv("SODALINE_SHOTS"))
      std::filesystem::copy_file(shot, std::filesystem::path(out) / file,
                                 std::filesystem::copy_options::overwrite_existing);
    sltest::PngPixels png;
    EXPECT_TRUE(png.Load(shot)) << png.error();
    Spot spot;
    for (int y = 0; y < png.height; ++y)
      for (int x = 0; x < png.width; ++x) {
        const auto c = png.At(x, y);
        if (c[0] >= 250 && std::abs(c[1] - 217) <= 5 && std::abs(c[2] - 184) <= 5) {
          ++spot.pixels;
          spot.x += x;
          spot.y += y;
        }
      }
    if (spot.pixels) spot.x /= spot.pixels, spot.y /= spot.pixels;
    return spot;
  };
  const Spot a = hand("tutorial-hand-a.png");
  ASSERT_TRUE(Do("wait 0.5"));
  const Spot b = hand("tutorial-hand-b.png");
  ASSERT_GT(a.pixels, 2000) << "the hand shows";
  ASSERT_GT(b.pixels, 2000);
  EXPECT_GT(std::hypot(a.x - b.x, a.y - b.y), 40) << "and moves along the line";
  for (const Spot& s : {a, b}) {
    EXPECT_GT(s.y, 820) << "near the line, below the roof";
    EXPECT_LT(s.y, 1160);
  }

  ASSERT_TRUE(Do("press 400 700"));
  ASSERT_TRUE(Do("frames 2"));
  EXPECT_EQ(hand("tutorial-hand-held.png").pixels, 0) << "the hand steps aside while the finger is down";
  ASSERT_TRUE(Do("release 400 700"));
  ASSERT_TRUE(Do("frames 2"));
  EXPECT_EQ(State().at("tutorial"), "State3") << "a tap is no line";
  ASSERT_TRUE(Do(kTaughtLine));
  ASSERT_TRUE(Do("frames 2"));
  json state = State();
  EXPECT_EQ(state.at("lines"), 1);
  EXPECT_EQ(state.at("tutorial"), nullptr);
  ASSERT_TRUE(Do("tap world Dispenser/Outlets/" + kind));
  EXPECT_TRUE(WaitFor([&](const json& s) { return s.at("cup").at("kinds").value(kind, 0.0) > 2; }, 12))
      << kind << " reaches the cup along the taught line";
  EXPECT_EQ(StoredSteps("line"), (std::map<std::string, int>{{"TutorialSchedule", 3},
                                                             {"TutorialSchedule_Ready", 1},
                                                             {"TutorialSchedule_Stage1", 1},
                                                             {"TutorialSchedule_Stage2", 1},
                                                             {"TutorialSchedule_State3", 1}}));

  Launch("line");
  ASSERT_TRUE(Do(std::string("tap ui ") + kStartBtn));
  ASSERT_TRUE(Do("wait 1.2"));
  EXPECT_EQ(State().at("tutorial"), nullptr) << "not again after a restart";
}

}  // namespace
