#include "framework/ui/shake_button.h"
#include "framework/ui/ui_jump_tween.h"
#include "platform/scene/engine.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

using namespace OrvoFramework;
using platform::Vector3;

namespace {

class UIMotionTest : public ::testing::Test {
 protected:
  UIMotionTest() : canvas(engine.CreateObject("[UI]")) { canvas.AddComponent<platform::Canvas>(); }

  platform::RectTransform& Element(const char* name) {
    return platform::RectTransform::Ensure(engine.CreateObject(name, &canvas.transform()));
  }
  // Runs frames until the game clock reads `seconds`.
  void RunTo(double seconds, float dt) {
    while (engine.clock().time < seconds - 1e-6) engine.Frame(dt);
  }
  static float RotationZ(const platform::Transform& t) {
    const float z = t.eulerAngles().z;
    return z > 180 ? z - 360 : z;
  }
  static void ExpectScale(const platform::Transform& t, Vector3 expected, float tolerance) {
    EXPECT_NEAR(t.localScale().x, expected.x, tolerance);
    EXPECT_NEAR(t.localScale().y, expected.y, tolerance);
    EXPECT_NEAR(t.localScale().z, expected.z, tolerance);
  }

  platform::Engine engine;
  platform::SceneObject& canvas;
};

TEST_F(UIMotionTest, JumpTweenHopsTwiceAtTwoSecondsAndEveryThreeSecondsAfter) {
  platform::RectTransform& rect = Element("Hand");
  rect.SetAnchoredPosition({0, 10});
  UIJumpTween& jump = rect.sceneObject().AddComponent<UIJumpTween>();
  struct Sample {
    double time;
    float y;  // anchored y
    Vector3 scale;
    float tolerance;  // of both
  };
  const Sample kSamples[] = {
      {1.96, 10, {1, 1, 1}, 0},           // waiting for the first jump
      {2.3, 90, {0.8f, 1.15f, 1}, 0.5f},  // top of the first hop
      {2.5, 10, {1, 1, 1}, 2.0f},         // landed in between
      {2.8, 90, {0.8f, 1.15f, 1}, 0.5f},  // top of the second hop
      {3.0, 10, {1, 1, 1}, 0.1f},         // back in place; the scale still settles
      {3.2, 10, {1, 1, 1}, 1e-5f},       {4.96, 10, {1, 1, 1}, 1e-5f},  // resting until the next jump
      {5.3, 90, {0.8f, 1.15f, 1}, 0.5f},
  };
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(testing::Message() << "at " << s.time << " s");
    RunTo(s.time, 0.02f);
    EXPECT_NEAR(rect.anchoredPosition().y, s.y, s.tolerance);
    ExpectScale(rect, s.scale, s.tolerance);
  }
  // Cleared in mid-jump: that jump ends, no other begins.
  jump.active = false;
  RunTo(6.5, 0.02f);
  EXPECT_NEAR(rect.anchoredPosition().y, 10, 1e-4f);
  RunTo(8.5, 0.02f);
  EXPECT_NEAR(rect.anchoredPosition().y, 10, 1e-4f);
  ExpectScale(rect, {1, 1, 1}, 1e-5f);
}

// One cycle with the defaults: grow 0.3 s, wobble 0.6 s, shrink 0.1 s, rest 1 s.
struct ShakeSample {
  double time;  // into the cycle
  float z;      // degrees
  float scale;
};
constexpr ShakeSample kCycle[] = {
    {0.3, 0, 1.1f},   {0.35, -7, 1.1f}, {0.45, 7, 1.1f}, {0.55, -7, 1.1f}, {0.65, 7, 1.1f},
    {0.75, -7, 1.1f}, {0.85, 7, 1.1f},  {0.9, 0, 1.1f},  {1.0, 0, 1},      {1.9, 0, 1},
};

class ShakeButtonTest : public UIMotionTest {
 protected:
  // Checks one cycle that began at `start`.
  void ExpectCycle(double start, const platform::Transform& t) {
    for (const ShakeSample& s : kCycle) {
      SCOPED_TRACE(testing::Message() << s.time << " s into the cycle from " << start);
      RunTo(start + s.time, 0.01f);
      EXPECT_NEAR(RotationZ(t), s.z, 0.01f);
      ExpectScale(t, {s.scale, s.scale, s.scale}, 1e-4f);
    }
  }
  void PressKey(platform::Key key) {
    engine.input().QueueKey(key, true);
    engine.input().QueueKey(key, false);
  }
};

TEST_F(ShakeButtonTest, AutoShakeLoopsTwoSecondCyclesAndStartsAfreshAtEachActivation) {
  platform::RectTransform& button = Element("Button");
  button.sceneObject().AddComponent<ShakeButton>();
  ExpectCycle(0, button);
  ExpectCycle(2, button);

  RunTo(4.6, 0.01f);  // mid-wobble
  button.sceneObject().SetActive(false);
  button.sceneObject().SetActive(true);
  ExpectCycle(4.6, button);
  EXPECT_EQ(platform::tween::ActiveCount(), 1);  // the earlier sequence was ended
}

TEST_F(ShakeButtonTest, WithoutAutoShakeItRestsUntilRestartedAndKeysStopAndRestartIt) {
  platform::RectTransform& button = Element("Button");
  button.sceneObject().SetActive(false);
  ShakeButton& shake = button.sceneObject().AddComponent<ShakeButton>();
  shake.isEnableAutoShake = false;
  button.sceneObject().SetActive(true);
  RunTo(1.0, 0.01f);
  EXPECT_EQ(RotationZ(button), 0);
  ExpectScale(button, {1, 1, 1}, 0);

  shake._RestartShakeTween();  // no sequence yet: an endless shake begins
  ExpectCycle(1.0, button);
  ExpectCycle(3.0, button);

  RunTo(5.4, 0.01f);  // mid-wobble
  PressKey(platform::Key::kS);
  engine.Frame(0.01f);
  const double stopped = engine.clock().time;
  EXPECT_EQ(RotationZ(button), 0);
  ExpectScale(button, {1, 1, 1}, 0);
  RunTo(stopped + 1.0, 0.01f);
  EXPECT_EQ(RotationZ(button), 0);  // paused
  ExpectScale(button, {1, 1, 1}, 0);

  PressKey(platform::Key::kR);  // back to the start of the cycle
  engine.Frame(0.01f);
  ExpectCycle(engine.clock().time - 0.01, button);
}

}  // namespace
