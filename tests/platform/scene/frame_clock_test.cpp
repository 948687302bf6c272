// The clocks of a frame: a long frame (a stalled window, a breakpoint) moves the game clock by at
// most the maximum delta, while the real clock takes all of it.

#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "platform/time/time.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// What the game's code reads from the clock during a frame.
class ClockReader : public Component {
  SL_COMPONENT(ClockReader)
 public:
  float deltaTime = -1, time = -1;
  void OnFrame() override {
    deltaTime = Time::deltaTime();
    time = Time::time();
  }
};

TEST(FrameClock, ALongFrameMovesTheGameClockByAtMostTheMaximumDelta) {
  struct Case {
    const char* name;
    float realDelta, timeScale;
    bool cut;  // to the maximum delta
  };
  const Case kCases[] = {
      {"an ordinary frame", 0.25f, 1, false},
      {"a five-second stall", 5, 1, true},
      {"a stall at half speed", 5, 0.5f, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Engine engine;
    ClockReader& reader = engine.CreateObject("reader").AddComponent<ClockReader>();
    engine.Frame(0.02f);
    Time::SetTimeScale(c.timeScale);
    const FrameClock& clock = engine.clock();
    const double time = clock.time, unscaled = clock.unscaledTime;
    engine.Frame(c.realDelta);

    const float expected = (c.cut ? clock.maximumDeltaTime : c.realDelta) * c.timeScale;
    EXPECT_FLOAT_EQ(clock.deltaTime, expected);
    EXPECT_NEAR(clock.time - time, expected, 1e-6);
    EXPECT_FLOAT_EQ(reader.deltaTime, expected);
    EXPECT_NEAR(reader.time, clock.time, 1e-6);
    EXPECT_FLOAT_EQ(clock.unscaledDeltaTime, c.realDelta);
    EXPECT_NEAR(clock.unscaledTime - unscaled, c.realDelta, 1e-6);
  }
}

}  // namespace
