#include "game/level/game_clock.h"

#include "platform/render/sprite.h"
#include "platform/time/time.h"
#include "platform/ui/image.h"
#include "tests/game/game_scene_fixture.h"

#include <gtest/gtest.h>

namespace {

using GameClockTest = sltest::GameSceneTest;

// The engine's time scale is pause x speed: pausing stops the clock whatever the speed, and
// resuming brings back the speed that was on.
TEST_F(GameClockTest, TheTimeScaleIsThePauseTimesTheSpeed) {
  GameClock& clock = *GameClock::OrvoInstance();
  struct Step {
    const char* name;
    bool paused, fast;
    float scale;
  } const steps[] = {
      {"normal", false, false, 1},          {"fast", false, true, 3},
      {"paused while fast", true, true, 0}, {"still paused", true, false, 0},
      {"resumed, slow", false, false, 1},   {"paused, then fast", true, true, 0},
      {"resumed, fast", false, true, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    clock.SetPaused(s.paused);
    clock.SetFast(s.fast);
    EXPECT_EQ(clock.timeScale(), s.scale);
    EXPECT_EQ(platform::Time::timeScale(), s.scale);
  }
  // A fast second of frames moves the game clock by three seconds; the physics step stays.
  const float before = platform::Time::time();
  Run(1);
  EXPECT_NEAR(platform::Time::time() - before, 3, 0.06f);
  EXPECT_EQ(platform::Time::fixedDeltaTime(), 0.02f);
}

// The speed button toggles the fast clock and shows which it is; Done leaves it off for the
// front desk and the next attempt; Restart keeps it.
TEST_F(GameClockTest, TheSpeedButtonIsOnUntilPressedAgainOrDone) {
  Click("FrontDeskScene/StartBtn");
  Run(0.1f);
  const platform::Image& picture =
      *PanelChild("DeverageDispenserScene/SpeedBtn")->GetComponent<platform::Image>();
  const platform::Sprite* off = picture.sprite.Get();
  ASSERT_NE(off, nullptr);
  Click("DeverageDispenserScene/SpeedBtn");
  EXPECT_EQ(platform::Time::timeScale(), 3);
  EXPECT_NE(picture.sprite.Get(), off) << "the on picture";
  Click("DeverageDispenserScene/RestartBtn");
  EXPECT_EQ(platform::Time::timeScale(), 3) << "restart keeps the pace";
  Click("DeverageDispenserScene/SpeedBtn");
  EXPECT_EQ(platform::Time::timeScale(), 1);
  EXPECT_EQ(picture.sprite.Get(), off);

  Click("DeverageDispenserScene/SpeedBtn");
  Panel()->ShowDoneBtn(true);
  Click("DeverageDispenserScene/DoneBtn");
  EXPECT_EQ(platform::Time::timeScale(), 1) << "the front desk runs at its own pace";
  EXPECT_EQ(picture.sprite.Get(), off);
}

}  // namespace
