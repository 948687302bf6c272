/*
 * Checks single tweens: the values they reach, easing, delays, loops, rotation modes, punches,
 * paths, and control through a Ref. A test creates objects in the fixture's engine, starts tweens
 * on them, advances time in frames and compares the target's state with a value worked out by
 * hand. Tweens read their start value when they begin, not when they are made, and a killed or
 * finished one is released on a later advance, so some checks need one more frame.
 */
#include "platform/scene/engine.h"
#include "platform/tween/tweens.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_tweens.h"
#include "tests/support/frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

class TweenTest : public ::testing::Test {
 protected:
  void Run(float seconds) { sltest::RunFrames(engine, seconds); }
  Transform& NewTransform(const char* name = "t") { return engine.CreateObject(name).transform(); }

  Engine engine;
};

// Compares component by component, so a failure names the axis that is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Runs one table over the tween kinds. The target sits under a parent scaled by 2, so the
// world-space move to x = 4 must end at local x = 2, while the local move must ignore the parent's
// scale.
TEST_F(TweenTest, EachKindReachesItsEndValueAndIsHalfWayAtHalfTimeWhenLinear) {
  struct Case {
    std::string name;
    std::function<Tween&(SceneObject&)> make;
    std::function<float(SceneObject&)> read;  // one coordinate that the tween changes
    // The start is what a fresh object reads before the tween, for example 1 for scale and alpha;
    // with the end it gives the expected middle, such as (1 + 3) / 2 = 2.
    float start, end;
  };
  const std::vector<Case> cases = {
      {"move",
       [](SceneObject& o) -> Tween& {
         return tween::Move(o.transform(), {4, 0, 0}, 1);
       },
       [](SceneObject& o) { return o.transform().position().x; }, 0, 4},
      {"local move under a scaled parent",
       [](SceneObject& o) -> Tween& {
         return tween::LocalMove(o.transform(), {0, 2, 0}, 1);
       },
       [](SceneObject& o) { return o.transform().localPosition().y; }, 0, 2},
      {"scale", [](SceneObject& o) -> Tween& { return tween::Scale(o.transform(), 3.0f, 1); },
       [](SceneObject& o) { return o.transform().localScale().y; }, 1, 3},
      {"rotate",
       [](SceneObject& o) -> Tween& {
         return tween::Rotate(o.transform(), {0, 0, 90}, 1);
       },
       [](SceneObject& o) { return o.transform().eulerAngles().z; }, 0, 90},
      {"anchored position",
       [](SceneObject& o) -> Tween& {
         return tween::AnchorPos(RectTransform::Ensure(o), {-50, 20}, 1);
       },
       [](SceneObject& o) { return RectTransform::Of(o.transform())->anchoredPosition().x; }, 0, -50},
      {"fade", [](SceneObject& o) -> Tween& { return tween::Fade(o.AddComponent<Image>(), 0.25f, 1); },
       [](SceneObject& o) { return o.GetComponent<Image>()->color.a; }, 1, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& parent = engine.CreateObject("parent");
    parent.transform().SetLocalScale({2, 2, 2});
    SceneObject& o = engine.CreateObject("o", &parent.transform());
    c.make(o).SetEase(Ease::kLinear);
    Run(0.5f);
    EXPECT_NEAR(c.read(o), (c.start + c.end) / 2, 1e-3f);
    Run(0.5f);
    EXPECT_NEAR(c.read(o), c.end, 1e-4f);
    // Destroying the parent takes the child along, and the extra frame lets that happen before the
    // next case builds its own pair.
    Destroy(parent);
    engine.Frame(0.02f);
  }
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndEaseCurvesShapeTheWay) {
  Transform& a = NewTransform();
  Transform& b = NewTransform();
  Transform& c = NewTransform();
  // No ease is set here, so the result shows the default.
  tween::Move(a, {1, 0, 0}, 1);
  tween::Move(b, {1, 0, 0}, 1).SetEase(Ease::kInQuad);
  tween::Move(c, {1, 0, 0}, 1).SetEase(Ease::kOutBack);
  Run(0.5f);
  EXPECT_NEAR(a.position().x, 0.75f, 1e-4f);  // out-quad: 1 - (1 - t)^2
  EXPECT_NEAR(b.position().x, 0.25f, 1e-4f);
  float peak = 0;
  // 25 frames of 0.02 s cover the second half. The highest value is kept frame by frame because
  // the overshoot is gone by the end.
  for (int i = 0; i < 25; ++i) {
    engine.Frame(0.02f);
    peak = std::max(peak, c.position().x);
  }
  EXPECT_GT(peak, 1.01f);  // back overshoots before it settles
  EXPECT_FLOAT_EQ(c.position().x, 1);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenTheDelayEnds) {
  Transform& t = NewTransform();
  tween::Move(t, {10, 0, 0}, 1).SetDelay(0.5f).SetEase(Ease::kLinear);
  Run(0.3f);
  EXPECT_EQ(t.position().x, 0);
  t.SetPosition({6, 0, 0});  // moved by someone else before the tween starts
  // Uses up the rest of the 0.5 s delay, so the next 0.5 s is exactly half of the move: (6 + 10) /
  // 2 = 8.
  Run(0.2f);
  Run(0.5f);
  EXPECT_NEAR(t.position().x, 8, 1e-3f);  // half way from 6, not from 0
}

TEST_F(TweenTest, LoopKinds) {
  struct Case {
    LoopType type;
    float afterOneAndAHalfLoops;
    float atTheEnd;  // after three loops
  };
  // Linear move of +2 over 1 s per loop.
  const Case cases[] = {{LoopType::kRestart, 1, 2}, {LoopType::kYoyo, 1, 2}, {LoopType::kIncremental, 3, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Transform& t = NewTransform();
    int completed = 0;
    tween::Move(t, {2, 0, 0}, 1).SetEase(Ease::kLinear).SetLoops(3, c.type).OnComplete([&] { ++completed; });
    Run(1.5f);
    EXPECT_NEAR(t.position().x, c.afterOneAndAHalfLoops, 1e-3f);
    Run(1.5f);
    EXPECT_NEAR(t.position().x, c.atTheEnd, 1e-3f);
    EXPECT_EQ(completed, 1);
    // Time past the end must not fire the completion a second time.
    Run(0.5f);
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(TweenTest, YoyoComesBackOnOddLoops) {
  Transform& t = NewTransform();
  tween::Move(t, {2, 0, 0}, 1).SetEase(Ease::kLinear).SetLoops(2, LoopType::kYoyo);
  // A quarter of the way back from 2: 2 - 0.25 * 2 = 1.5.
  Run(1.25f);
  EXPECT_NEAR(t.position().x, 1.5f, 1e-3f);
  Run(0.75f);
  EXPECT_NEAR(t.position().x, 0, 1e-4f);
}

TEST_F(TweenTest, EndlessIncrementalRotationKeepsTurningAtAnEvenRate) {
  // 30 degrees per half second about the screen axis, for ever.
  Transform& t = NewTransform();
  Ref<Tween> spin =
      tween::LocalRotate(t, {0, 0, 30}, 0.5f).SetEase(Ease::kLinear).SetLoops(-1, LoopType::kIncremental);
  // 60 degrees per second: 1.25 s gives 75, and 6.25 s gives 375, which reads as 15 after a full
  // turn.
  Run(1.25f);
  EXPECT_NEAR(t.localEulerAngles().z, 75, 1e-2f);
  Run(5.0f);  // 6.25 s: 375 degrees in all
  EXPECT_NEAR(t.localEulerAngles().z, 15, 1e-2f);
  EXPECT_TRUE(spin && spin->IsPlaying());
}

TEST_F(TweenTest, RotationTakesTheShortWayUnlessAskedNotTo) {
  Transform& a = NewTransform();
  Transform& b = NewTransform();
  a.SetLocalEulerAngles({0, 0, 350});
  b.SetLocalEulerAngles({0, 0, 350});
  tween::LocalRotate(a, {0, 0, 10}, 1).SetEase(Ease::kLinear);
  // This mode takes the angles as plain numbers, so 350 to 10 is a turn of -340 and half way is
  // 180. The default turns by +20 through 360.
  tween::LocalRotate(b, {0, 0, 10}, 1, RotateMode::kFastBeyond360).SetEase(Ease::kLinear);
  Run(0.5f);
  EXPECT_NEAR(a.localEulerAngles().z, 0, 1e-2f);    // 350 -> 360 -> 10
  EXPECT_NEAR(b.localEulerAngles().z, 180, 1e-2f);  // 350 back down to 10
}

TEST_F(TweenTest, RelativeRotationTurnsAboutTheLocalAxisFromWhereItIs) {
  Transform& t = NewTransform();
  t.SetLocalEulerAngles({0, 90, 0});
  tween::LocalRotate(t, {-20, 0, 0}, 0.1f, RotateMode::kLocalAxisAdd).SetEase(Ease::kLinear);
  Run(0.2f);
  // The added turn is multiplied on the right, which makes it act about the object's own x axis
  // after the 90 degree yaw; on the left it would turn about the parent's. The rotations are
  // compared by the angle between them, as Euler angles can spell one rotation in several ways.
  Quaternion expected = Quaternion::Euler(0, 90, 0) * Quaternion::AngleAxis(-20, Vector3::Right());
  EXPECT_LT(Quaternion::Angle(t.localRotation(), expected), 0.01f);
}

TEST_F(TweenTest, RelativeMoveAddsToTheStart) {
  Transform& t = NewTransform();
  t.SetPosition({1, 1, 0});
  // The end value is an offset here: {1, 1, 0} + {0, 80, 0} = {1, 81, 0}.
  tween::Move(t, {0, 80, 0}, 0.3f).SetRelative();
  Run(0.4f);
  ExpectNear(t.position(), {1, 81, 0});
}

TEST_F(TweenTest, PunchScaleSwingsOutAndSettlesBack) {
  Transform& t = NewTransform();
  int completed = 0;
  tween::PunchScale(t, {0.5f, 0.5f, 0}, 0.5f, 1, 1).SetEase(Ease::kLinear).OnComplete([&] { ++completed; });
  float peak = 1, low = 1;
  // 30 frames of 0.02 s are 0.6 s, a little past the 0.5 s punch, so the settled value and the
  // completion are covered too.
  for (int i = 0; i < 30; ++i) {
    engine.Frame(0.02f);
    peak = std::max(peak, t.localScale().x);
    low = std::min(low, t.localScale().x);
  }
  // The full punch is 1 + 0.5. The tolerance leaves room for the top falling between two frames.
  EXPECT_NEAR(peak, 1.5f, 0.03f);
  EXPECT_GE(low, 1.0f);  // one swing out and back: never below the start
  ExpectNear(t.localScale(), {1, 1, 1});
  EXPECT_EQ(completed, 1);

  // More vibrato swings back past the start by the elasticity.
  tween::PunchScale(t, {1, 1, 1}, 1, 4, 0.5f).SetEase(Ease::kLinear);
  low = 1;
  for (int i = 0; i < 55; ++i) {
    engine.Frame(0.02f);
    low = std::min(low, t.localScale().x);
  }
  // With a punch of 1 and an elasticity of 0.5, a backward swing could reach 1 - 0.5 = 0.5 at
  // most; the swings die down, so the lowest point stays above that.
  EXPECT_LT(low, 0.75f);
  EXPECT_GT(low, 0.5f);
  ExpectNear(t.localScale(), {1, 1, 1});
}

TEST_F(TweenTest, ControlPauseRestartCompleteAndKill) {
  Transform& t = NewTransform();
  int completed = 0;
  Ref<Tween> move = tween::Move(t, {1, 0, 0}, 1).SetEase(Ease::kLinear).OnComplete([&] { ++completed; });
  Run(0.5f);
  move->Pause();
  // Time spent paused does not count: after Play, 0.25 s more brings x to 0.75, not further.
  Run(0.5f);
  EXPECT_NEAR(t.position().x, 0.5f, 1e-3f);
  EXPECT_TRUE(move->IsActive());
  EXPECT_FALSE(move->IsPlaying());
  move->Play();
  Run(0.25f);
  EXPECT_NEAR(t.position().x, 0.75f, 1e-3f);
  move->Restart();
  EXPECT_NEAR(t.position().x, 0, 1e-6f);  // back to the start at once
  Run(0.5f);
  EXPECT_NEAR(t.position().x, 0.5f, 1e-3f);

  move->Kill();
  // Kill makes the tween inactive at once, but the object lives until the next advance, so the Ref
  // can still be used here.
  EXPECT_FALSE(move->IsActive());
  Run(0.5f);
  EXPECT_NEAR(t.position().x, 0.5f, 1e-3f);
  EXPECT_EQ(completed, 0);
  EXPECT_FALSE(move);  // freed at the next advance

  Ref<Tween> other = tween::Move(t, {3, 0, 0}, 1).OnComplete([&] { ++completed; });
  engine.Frame(0.02f);
  // Killing with true first jumps to the end value and fires OnComplete, unlike the plain Kill
  // above, which left x at 0.5 and the count at 0.
  other->Kill(true);
  EXPECT_EQ(t.position().x, 3);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, CompletedTweenWithoutAutoKillCanBeRestarted) {
  Transform& t = NewTransform();
  int completed = 0;
  // Without auto-kill the finished tween stays allocated, so the Ref is still valid for Restart.
  Ref<Tween> move = tween::Move(t, {1, 0, 0}, 0.2f).SetAutoKill(false).OnComplete([&] { ++completed; });
  Run(0.4f);
  // Has to stop the test on failure, since the lines below go through the Ref.
  ASSERT_TRUE(move);
  EXPECT_TRUE(move->IsComplete());
  EXPECT_FALSE(move->IsPlaying());
  move->Restart();
  Run(0.4f);
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(t.position().x, 1);
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenSilently) {
  SceneObject& o = engine.CreateObject("o");
  int calls = 0;
  Ref<Tween> move =
      tween::Move(o.transform(), {1, 0, 0}, 1).OnComplete([&] { ++calls; }).OnUpdate([&] { ++calls; });
  Ref<Tween> fade = tween::Fade(o.AddComponent<Image>(), 0, 1).OnComplete([&] { ++calls; });
  engine.Frame(0.02f);
  // The one frame may already have called OnUpdate, so the count is taken now and must not change
  // after the target is gone.
  int before = calls;
  Destroy(o);
  Run(1.5f);
  EXPECT_EQ(calls, before);
  EXPECT_FALSE(move);
  EXPECT_FALSE(fade);
  EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
  Transform& a = NewTransform();
  Transform& b = NewTransform();
  tween::Move(a, {1, 0, 0}, 0.5f);
  tween::Move(b, {1, 0, 0}, 0.5f).SetUnscaledTime();
  // Scaled time stands still from here on, yet frames still pass, and the unscaled tween runs on
  // those.
  engine.clock().timeScale = 0;
  Run(1);
  EXPECT_EQ(a.position().x, 0);
  EXPECT_EQ(b.position().x, 1);
}

TEST_F(TweenTest, KillTweensOfStopsOnlyThatTargetsTweens) {
  Transform& a = NewTransform();
  Transform& b = NewTransform();
  int completed = 0;
  tween::Move(a, {1, 0, 0}, 1).OnComplete([&] { ++completed; });
  tween::Scale(a, 2.0f, 1);
  tween::Move(b, {1, 0, 0}, 1);
  // Returns how many tweens were stopped. Passing true completes them on the spot, so both end
  // values can be read without a frame; only the move has a callback, hence one completion.
  EXPECT_EQ(tween::KillTweensOf(a, true), 2);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(a.position().x, 1);
  EXPECT_EQ(a.localScale().x, 2);
  // Killed tweens leave the active count on an advance, so a frame is needed before only the move
  // of b remains.
  engine.Frame(0.02f);
  EXPECT_EQ(tween::ActiveCount(), 1);
}

TEST_F(TweenTest, TweensChainedByCompletionKeepTheirTotalLengthAtAnyFrameRate) {
  // Three 0.3 s legs, each made when the previous one completes, at 0.07 s frames: the last
  // ends in the frame that passes 0.9 s (the 13th), not a frame later per leg.
  Transform& t = NewTransform();
  // The first leg ends at 0.3 s inside the frame that reaches 0.35 s, and the 0.05 s left over
  // must go to the next leg. If legs began on frame boundaries, they would end at 0.35, 0.70 and
  // 1.05 s, in the 15th frame.
  tween::Move(t, {1, 0, 0}, 0.3f).SetEase(Ease::kLinear).OnComplete([&] {
    tween::Move(t, {1, 1, 0}, 0.3f).SetEase(Ease::kLinear).OnComplete([&] {
      tween::Move(t, {0, 1, 0}, 0.3f).SetEase(Ease::kLinear);
    });
  });
  for (int i = 0; i < 12; ++i) engine.Frame(0.07f);
  EXPECT_GT(t.position().x, 0.05f);  // 0.84 s: the last leg is under way
  engine.Frame(0.07f);
  ExpectNear(t.position(), {0, 1, 0});
}

TEST_F(TweenTest, GenericTweenReadsItsStartThroughTheGetter) {
  float value = 5;
  int updates = 0;
  tween::To([&] { return value; }, [&](float v) { value = v; }, 7, 0.5f).SetEase(Ease::kLinear).OnUpdate([&] {
    ++updates;
  });
  Run(0.25f);
  EXPECT_NEAR(value, 6, 1e-3f);
  Run(0.5f);
  EXPECT_EQ(value, 7);
  // The 0.5 s tween gets 10 updates although the frames go on to 0.75 s.
  EXPECT_EQ(updates, 10);  // once per frame, and none after the end
}

// ---- paths -------------------------------------------------------------------------------------

TEST_F(TweenTest, LinearPathMovesAtAnEvenSpeedThroughItsWaypoints) {
  Transform& t = NewTransform();
  // The path begins at the object's own position, so the list holds only the points after it. The
  // total length of 4 in 1 s puts the first corner at 0.25 s, and 0.75 s is length 3, two units up
  // the second leg.
  const Vector3 points[] = {{1, 0, 0}, {1, 3, 0}};  // lengths 1 and 3 from the origin
  tween::Path(t, points, 1).SetEase(Ease::kLinear);
  Run(0.25f);
  ExpectNear(t.position(), {1, 0, 0}, 1e-3f);
  Run(0.5f);
  ExpectNear(t.position(), {1, 2, 0}, 1e-3f);
  Run(0.25f);
  ExpectNear(t.position(), {1, 3, 0});
}

TEST_F(TweenTest, CatmullRomPathPassesThroughEveryWaypointAndFacesAlongIt) {
  Transform& t = NewTransform();
  const Vector3 points[] = {{2, 1, 0}, {4, 0, 1}, {6, 2, 2}};
  PathOptions options{.type = PathType::kCatmullRom, .resolution = 10, .faceAlongPath = true};
  tween::Path(t, points, 2, options).SetEase(Ease::kLinear);
  // Starts out huge so that the first measured distance replaces it.
  std::vector<float> closest(3, 1e9f);
  Vector3 previous = t.position();
  float worstFacing = 1;
  for (int i = 0; i < 200; ++i) {
    engine.Frame(0.01f);
    for (size_t k = 0; k < 3; ++k)
      closest[k] = std::min(closest[k], Vector3::Distance(t.position(), points[k]));
    Vector3 step = t.position() - previous;
    // A step this short has no reliable direction, so it is left out of the facing check.
    if (step.Length() > 1e-4f)
      worstFacing = std::min(worstFacing, Vector3::Dot(t.forward(), step.Normalized()));
    previous = t.position();
  }
  for (float d : closest) EXPECT_LT(d, 0.05f);
  ExpectNear(t.position(), points[2]);
  // A dot product of 0.95 allows about 18 degrees, as the step is a chord over the last frame
  // while forward is taken at its end.
  EXPECT_GT(worstFacing, 0.95f);  // forward points where it goes
}

}  // namespace
