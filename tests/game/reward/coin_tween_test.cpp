/*
 * Flies single coins towards a target in frames of fixed length and checks the curve, the flight
 * time, the landing call and the reuse of a landed coin. The completion passed to Move sets a flag
 * or counter in the test, which is read between frames or after them.
 */
#include "game/reward/coin_tween.h"

#include "platform/scene/engine.h"
#include "platform/scene/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_components.h"
#include "tests/support/frames.h"

#include <gtest/gtest.h>

namespace {

using platform::Vector3;

class CoinTweenTest : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.01f;
  void SetUp() override { platform::RegisterUiComponents(); }

  CoinTween& MakeCoin() {
    platform::SceneObject& o = engine.CreateObject("Coin");
    o.AddComponent<platform::Image>();
    return o.AddComponent<CoinTween>();
  }
  // Frames until the coin has called its completion (or `limit` seconds).
  float FlightSeconds(const bool& landed, float limit = 3) {
    float t = 0;
    // The limit turns a coin that never lands into a failed time check instead of an endless loop.
    while (!landed && t < limit) {
      engine.Frame(kDt);
      t += kDt;
    }
    return t;
  }

  platform::Engine engine;
  platform::SceneObject& target = engine.CreateObject("Target");
};

TEST_F(CoinTweenTest, BezierPointsAreTheQuadraticCurve) {
  const Vector3 a{0, 0, 0}, c{1, 2, 0}, b{2, 0, 4};
  EXPECT_EQ(CoinTween::GetBezierPos(0, a, c, b), a);
  EXPECT_EQ(CoinTween::GetBezierPos(1, a, c, b), b);
  EXPECT_EQ(CoinTween::GetBezierPos(0.5f, a, c, b), (Vector3{1, 1, 1}));
}

TEST_F(CoinTweenTest, FlightLengthFollowsTheSpeedFactor) {
  struct Case {
    const char* name;
    int index;
    float accelerate;
    float seconds;
  };
  // With accelerate at -1 the expected speed factor is 1 + 0.1 * index, so index 3 lands after 1 /
  // 1.3 = 0.77 s. An accelerate of 2 is the factor itself and halves the one-second flight.
  const Case kCases[] = {{"index 0", 0, -1, 1.0f},
                         {"index 3", 3, -1, 1 / 1.3f},
                         {"index 4", 4, -1, 1 / 1.4f},
                         {"factor 2", 0, 2, 0.5f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CoinTween& coin = MakeCoin();
    bool landed = false;
    coin.Move(c.index, {0, 0, 0}, {0, 50, 0}, &target.transform(), c.accelerate, [&] { landed = true; });
    EXPECT_NEAR(FlightSeconds(landed), c.seconds, kDt * 1.5f);
  }
}

TEST_F(CoinTweenTest, AMovingTargetIsReachedAndTheCoinFadesOutForReuse) {
  CoinTween& coin = MakeCoin();
  int landings = 0;
  Vector3 atLanding;
  coin.Move(0, {0, 0, 0}, {0, 100, 0}, &target.transform(), -1, [&] {
    ++landings;
    atLanding = coin.transform().position();
  });
  target.transform().SetPosition({100, 0, 0});
  for (int i = 0; i < 50; ++i) engine.Frame(kDt);
  target.transform().SetPosition({300, 200, 0});  // moves mid-flight
  // The first 50 frames end halfway through the one-second flight. These 60 reach 1.1 s, past the
  // landing but before the fade is over.
  for (int i = 0; i < 60; ++i) engine.Frame(kDt);
  EXPECT_EQ(landings, 1);
  // The last position set is the one of the frame before arrival: within one frame's step.
  EXPECT_NEAR(atLanding.x, 300, 10);
  EXPECT_NEAR(atLanding.y, 200, 10);
  EXPECT_FALSE(coin.flying());
  EXPECT_TRUE(coin.sceneObject().activeSelf());  // growing and fading
  sltest::RunFrames(engine, 0.35f, kDt);
  EXPECT_FALSE(coin.sceneObject().activeSelf());
  EXPECT_EQ(landings, 1);

  // The coin was switched off by its fade, so Move itself has to activate it and restore alpha and
  // scale; no frame runs before the checks.
  coin.Move(1, {0, 0, 0}, {0, 0, 0}, &target.transform(), -1, nullptr);  // reused: opaque, full size
  EXPECT_TRUE(coin.sceneObject().activeSelf());
  EXPECT_EQ(coin.image->color.a, 1);
  EXPECT_EQ(coin.transform().localScale(), (Vector3{1, 1, 1}));
}

}  // namespace
