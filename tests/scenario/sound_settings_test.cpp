// Sound, music, the settings and the pause, through the built program's automation protocol:
// the `audio` events of the event log at each moment of play, none on a channel whose switch is
// off, the switches kept across a restart of the program, and the pause holding the game clock.

#include "platform/store/store.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/automation.h"
#include "tools/drive/process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

constexpr const char* kStart = "ui GamePanel/FrontDeskScene/StartBtn";
constexpr const char* kDone = "ui GamePanel/DeverageDispenserScene/DoneBtn";
constexpr const char* kSettings = "ui GamePanel/FrontDeskScene/SettingsBtn";
constexpr const char* kPause = "ui GamePanel/DeverageDispenserScene/PauseBtn";
// Level one: a line from the right edge towards the right-hand wall is laid.
constexpr const char* kGoodLine = "drag 748 520 650 625 0.3";

class SoundSettingsTest : public ::testing::Test {
 protected:
  // Starts the program on the data folder `data` (kept between launches), after writing
  // `stored` into its store as an earlier run would have.
  void Launch(const std::map<std::string, int>& stored = {}, const std::string& data = "data") {
    child.reset();
    const std::filesystem::path dir = temp.dir() / data;
    std::filesystem::create_directories(dir);
    if (!stored.empty()) {
      platform::KeyValueStore store(dir / std::string(platform::KeyValueStore::kFileName));
      for (const auto& [key, value] : stored) store.SetInt(key, value);
    }
    ++_runs;
    _read = 0;
    child = std::make_unique<sldrive::Child>(std::vector<std::string>{
        SODALINE_BINARY, "--headless", "--automation", "--seed", "4", "--data-dir", dir.string(), "--assets",
        SODALINE_ASSETS_DIR, "--events", events().string()});
    ASSERT_TRUE(Send("until station FrontDesk timeout 10").at("ok"));
    ASSERT_TRUE(Send("wait 0.5").at("ok"));
  }
  json Send(const std::string& command) { return sltest::Ask(*child, command); }
  bool Do(const std::string& command) { return Send(command).at("ok").get<bool>(); }
  bool Tap(const std::string& target) { return Do("tap " + target); }
  json State() { return sltest::Probe(*child); }
  bool WaitFor(const std::function<bool(const json&)>& done, float seconds, float step = 0.5f) {
    return sltest::WaitUntil(*child, done, seconds, step);
  }
  // The audio events since the last call, as "call channel clip".
  std::vector<std::string> Audio() {
    std::vector<std::string> seen;
    std::ifstream in(events());
    size_t index = 0;
    for (std::string line; std::getline(in, line); ++index) {
      if (index < _read || line.empty()) continue;
      const json e = json::parse(line);
      if (e.at("type") == "audio")
        seen.push_back(e.at("call").get<std::string>() + " " + e.at("channel").get<std::string>() + " " +
                       e.at("clip").get<std::string>());
    }
    _read = index;
    return seen;
  }
  static bool Has(const std::vector<std::string>& seen, const std::string& what) {
    return std::find(seen.begin(), seen.end(), what) != seen.end();
  }
  static int Count(const std::vector<std::string>& seen, const std::string& what) {
    return static_cast<int>(std::count(seen.begin(), seen.end(), what));
  }
  static bool AnyOn(const std::vector<std::string>& seen, const std::string& channel) {
    for (const std::string& s : seen)
      if (s.find(" " + channel + " ") != std::string::npos) return true;
    return false;
  }
  // A stroke from inside the glass out through its right wall: its first segment is refused.
  bool RefusedLine() {
    const json glass = State().at("cup").at("screen");
    const std::string y = std::to_string((glass[1].get<double>() + glass[3].get<double>()) / 2);
    const double x = glass[2].get<double>();
    return Do("press " + std::to_string(x - 15) + " " + y) && Do("frames 1") &&
           Do("move " + std::to_string(x + 40) + " " + y) && Do("frames 1") &&
           Do("release " + std::to_string(x + 40) + " " + y) && Do("frames 1");
  }
  std::string Ordered() { return State().at("order").at("kinds")[0].at("kind"); }
  std::filesystem::path events() const { return temp.dir() / ("events" + std::to_string(_runs) + ".jsonl"); }

  sltest::TempAssets temp;
  std::unique_ptr<sldrive::Child> child;

 private:
  int _runs = 0;
  size_t _read = 0;
};

// A level attempt from the desk to the coins: each moment has its clip on its channel.
TEST_F(SoundSettingsTest, EachMomentOfALevelPlaysItsClip) {
  Launch();
  std::vector<std::string> seen = Audio();
  EXPECT_EQ(seen, (std::vector<std::string>{"play music frontdesk"}));
  const std::string kind = Ordered();
  const bool ice = State().at("order").at("ice");

  ASSERT_TRUE(Tap(kStart));
  ASSERT_TRUE(Do("wait 1.2"));  // the cross-fade has run
  seen = Audio();
  EXPECT_EQ(seen,
            (std::vector<std::string>{"play sound tap", "play music dispenser", "stop music frontdesk"}));

  ASSERT_TRUE(RefusedLine());
  EXPECT_EQ(Audio(), (std::vector<std::string>{"play sound line_refused"}));
  EXPECT_EQ(State().at("lines"), 0);
  ASSERT_TRUE(Do(kGoodLine));
  ASSERT_TRUE(Do("wait 0.2"));
  EXPECT_EQ(Audio(), (std::vector<std::string>{"play sound line_drawn"}));

  if (ice) {
    ASSERT_TRUE(Tap("world Dispenser/Outlets/Ice"));
    ASSERT_TRUE(WaitFor([](const json& s) { return s.at("cup").at("ice") == true; }, 6, 0.25f));
  }
  ASSERT_TRUE(Tap("world Dispenser/Outlets/" + kind));
  ASSERT_TRUE(Do("frames 1"));
  seen = Audio();
  EXPECT_TRUE(Has(seen, "play sound outlet_open"));
  EXPECT_EQ(Count(seen, "play sound pour"), 1);  // one stream, however long the pour
  ASSERT_TRUE(WaitFor([](const json& s) { return s.at("cup").at("full") == true; }, 60, 1));
  seen = Audio();
  EXPECT_EQ(Count(seen, "play sound pour"), 0);
  // Hundreds of drops land; the effect manager's repeat rule keeps far fewer of them.
  const int drops = Count(seen, "play sound drop");
  const int absorbed = State().at("cup").at("absorbed");
  EXPECT_GT(drops, 10);
  EXPECT_LT(drops, absorbed);

  ASSERT_TRUE(Tap(kDone));
  ASSERT_TRUE(Do("wait 1.2"));
  seen = Audio();
  EXPECT_TRUE(Has(seen, "play sound done"));
  EXPECT_TRUE(Has(seen, "play sound outlet_close"));  // Done closes the open outlet
  EXPECT_TRUE(Has(seen, "stop sound pour"));
  EXPECT_TRUE(Has(seen, "play music frontdesk"));
  EXPECT_TRUE(Has(seen, "stop music dispenser"));

  ASSERT_TRUE(Do("until panel_shown VictoryPanel timeout 10"));
  seen = Audio();
  EXPECT_TRUE(Has(seen, "play sound right"));
  EXPECT_TRUE(Has(seen, "play sound win"));
  EXPECT_FALSE(Has(seen, "play sound wrong"));
  ASSERT_TRUE(Do("wait 0.5"));
  ASSERT_TRUE(Tap("ui VictoryPanel/ContinueButton"));
  ASSERT_TRUE(Do("until panel_hidden VictoryPanel timeout 5"));
  EXPECT_GE(Count(Audio(), "play sound coin"), 1);
}

TEST_F(SoundSettingsTest, AWrongDrinkPlaysTheWrongVerdict) {
  Launch();
  const std::string kind = Ordered() == "Fanta" ? "Sprite" : "Fanta";
  ASSERT_TRUE(Tap(kStart));
  ASSERT_TRUE(Do("wait 1.2"));
  ASSERT_TRUE(Tap("world Dispenser/Outlets/" + kind));
  ASSERT_TRUE(WaitFor([](const json& s) { return s.at("cup").at("full") == true; }, 60, 1));
  Audio();
  ASSERT_TRUE(Tap(kDone));
  ASSERT_TRUE(Do("until panel_shown FailPanel timeout 10"));
  const std::vector<std::string> seen = Audio();
  EXPECT_TRUE(Has(seen, "play sound wrong"));
  EXPECT_FALSE(Has(seen, "play sound right"));
  EXPECT_FALSE(Has(seen, "play sound win"));
}

// With a switch off (stored by an earlier run) its channel stays silent through the same play,
// and the other channel is not touched.
TEST_F(SoundSettingsTest, NothingPlaysOnAChannelWhoseSwitchIsOff) {
  for (const std::string off : {"sound", "music"}) {
    SCOPED_TRACE(off);
    const std::string on = off == "sound" ? "music" : "sound";
    Launch({{off + "IsOn", 0}}, "data-" + off);
    EXPECT_EQ(State().at("settings").at(off), false);
    ASSERT_TRUE(Tap(kStart));
    ASSERT_TRUE(Do("wait 1.2"));
    ASSERT_TRUE(RefusedLine());
    ASSERT_TRUE(Do(kGoodLine));
    ASSERT_TRUE(Tap("world Dispenser/Outlets/" + Ordered()));
    ASSERT_TRUE(Do("wait 3"));
    const std::vector<std::string> seen = Audio();
    EXPECT_FALSE(AnyOn(seen, off)) << ::testing::PrintToString(seen);
    EXPECT_TRUE(AnyOn(seen, on)) << ::testing::PrintToString(seen);
  }
}

// The switches flip at once from the settings panel (music stops and comes back) and a new run
// of the program finds them as they were left.
TEST_F(SoundSettingsTest, TheSwitchesActAtOnceAndAreKeptAcrossARestart) {
  Launch();
  const json before = State();
  EXPECT_EQ(before.at("settings"), (json{{"sound", true}, {"music", true}, {"vibration", true}}));
  EXPECT_EQ(before.at("paused"), false);
  Audio();
  ASSERT_TRUE(Tap(kSettings));
  ASSERT_TRUE(Do("frames 2"));
  ASSERT_TRUE(Tap("ui SettingsPanel/Window/MusicToggle"));
  EXPECT_EQ(Audio(), (std::vector<std::string>{"play sound tap", "play sound tap", "stop music frontdesk"}));
  ASSERT_TRUE(Tap("ui SettingsPanel/Window/MusicToggle"));
  ASSERT_TRUE(Do("frames 2"));
  EXPECT_EQ(Audio(), (std::vector<std::string>{"play sound tap", "play music frontdesk"}));
  ASSERT_TRUE(Tap("ui SettingsPanel/Window/SoundToggle"));
  ASSERT_TRUE(Tap("ui SettingsPanel/Window/VibrationToggle"));
  // The tap of the sound switch is cut as sound goes off; the next tap is not heard.
  EXPECT_EQ(Audio(), (std::vector<std::string>{"play sound tap", "stop sound tap"}));
  ASSERT_TRUE(Tap("ui SettingsPanel/Window/CloseBtn"));
  EXPECT_EQ(State().at("settings"), (json{{"sound", false}, {"music", true}, {"vibration", false}}));
  ASSERT_TRUE(Do("quit"));

  Launch({}, "data");
  EXPECT_EQ(State().at("settings"), (json{{"sound", false}, {"music", true}, {"vibration", false}}));
  ASSERT_TRUE(Tap(kStart));
  ASSERT_TRUE(Do("wait 0.5"));
  ASSERT_TRUE(Tap("world Dispenser/Outlets/" + Ordered()));
  ASSERT_TRUE(Do("wait 1"));
  EXPECT_FALSE(AnyOn(Audio(), "sound"));
  // The haptics service's own switch: the outlet's soft impact is asked for but not played.
  std::ifstream in(events());
  bool softImpact = false;
  for (std::string line; std::getline(in, line);) {
    const json e = json::parse(line);
    if (e.at("type") == "haptics" && e.at("call") == "SoftImpact") {
      softImpact = true;
      EXPECT_EQ(e.at("played"), false);
    }
  }
  EXPECT_TRUE(softImpact);
}

// The pause holds the game clock: no liquid moves and the stream falls silent until Resume; the
// pause's Restart empties the cup and lets the clock run again.
TEST_F(SoundSettingsTest, ThePauseHoldsTheClockUntilResumeAndRestartsTheAttempt) {
  Launch();
  ASSERT_TRUE(Tap(kStart));
  ASSERT_TRUE(Do("wait 1"));
  ASSERT_TRUE(Tap("world Dispenser/Outlets/" + Ordered()));
  ASSERT_TRUE(Do("wait 3"));
  Audio();
  ASSERT_TRUE(Tap(kPause));
  ASSERT_TRUE(Do("frames 1"));
  const json paused = State();
  EXPECT_EQ(paused.at("paused"), true);
  EXPECT_EQ(Audio(), (std::vector<std::string>{"play sound tap", "stop sound pour"}));
  ASSERT_TRUE(Do("wait 2"));
  ASSERT_TRUE(Do("drag 100 700 300 750 0.3"));  // no line is drawn under the panel
  const json still = State();
  EXPECT_EQ(still.at("time"), paused.at("time"));
  EXPECT_EQ(still.at("cup").at("absorbed"), paused.at("cup").at("absorbed"));
  EXPECT_EQ(still.at("particleHash"), paused.at("particleHash"));
  EXPECT_EQ(still.at("lines"), 0);
  EXPECT_TRUE(Audio().empty());  // nothing but music plays in the pause (and it goes on)

  ASSERT_TRUE(Tap("ui PausePanel/Window/ResumeBtn"));
  ASSERT_TRUE(Do("wait 1"));
  const json resumed = State();
  EXPECT_EQ(resumed.at("paused"), false);
  EXPECT_GT(resumed.at("time").get<double>(), still.at("time").get<double>());
  EXPECT_GT(resumed.at("cup").at("absorbed").get<int>(), still.at("cup").at("absorbed").get<int>());
  EXPECT_TRUE(Has(Audio(), "play sound pour"));

  ASSERT_TRUE(Tap(kPause));
  ASSERT_TRUE(Tap("ui PausePanel/Window/RestartBtn"));
  ASSERT_TRUE(Do("frames 2"));
  const json restarted = State();
  EXPECT_EQ(restarted.at("paused"), false);
  EXPECT_EQ(restarted.at("cup").at("amount"), 0);
  for (const json& outlet : restarted.at("outlets")) EXPECT_EQ(outlet.at("open"), false);
  ASSERT_TRUE(Do("wait 0.5"));
  EXPECT_GT(State().at("time").get<double>(), restarted.at("time").get<double>());
}

}  // namespace
