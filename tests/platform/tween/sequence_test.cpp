/*
 * Checks how a sequence lays child tweens, gaps and callbacks on one time line and plays them as a
 * unit through loops, yoyo, pause, restart and the loss of a target. The tests chain calls to
 * build a sequence, advance the engine, then compare transform values or recorded callback names
 * with times worked out by hand. Where a sequence may end during a test, a Ref watches it and
 * turns null once it is gone.
 */
#include "platform/tween/sequence.h"

#include "platform/scene/engine.h"
#include "platform/tween/tweens.h"
#include "tests/support/asset_fixture.h"
#include "tests/support/frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace platform;

namespace {

class SequenceTest : public ::testing::Test {
 protected:
  void Run(float seconds) { sltest::RunFrames(engine, seconds); }
  Transform& NewTransform() { return engine.CreateObject("t").transform(); }
  // The label is captured by value so that it outlives this call, while the list belongs to the
  // fixture and keeps the order of firing.
  Callback<void()> Record(std::string what) {
    return [this, what] { calls.push_back(what); };
  }

  Engine engine;
  std::vector<std::string> calls;
};

TEST_F(SequenceTest, AppendJoinInsertAndIntervalsPlaceTweensOnOneTimeLine) {
  Transform& a = NewTransform();
  Transform& b = NewTransform();
  Sequence& seq = tween::NewSequence();
  // Append starts at the current end, Join together with the tween before it, Insert at the given
  // time. The inserted rotation ends at 0.5, inside the time line, so the length stays 0.5 + 0.5 +
  // 0.5 = 1.5.
  seq.Append(tween::Move(a, {1, 0, 0}, 0.5f).SetEase(Ease::kLinear))                    // 0 .. 0.5
      .Join(tween::Scale(a, 3.0f, 0.25f).SetEase(Ease::kLinear))                        // 0 .. 0.25
      .AppendInterval(0.5f)                                                             // .. 1.0
      .Append(tween::Move(b, {0, 2, 0}, 0.5f).SetEase(Ease::kLinear))                   // 1.0 .. 1.5
      .Insert(0.25f, tween::LocalRotate(b, {0, 0, 90}, 0.25f).SetEase(Ease::kLinear));  // 0.25 .. 0.5
  EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);

  // At 0.25 s the move is half done, the joined scale has just ended and the inserted rotation is
  // only about to begin.
  Run(0.25f);
  EXPECT_NEAR(a.position().x, 0.5f, 1e-3f);
  EXPECT_NEAR(a.localScale().x, 3, 1e-3f);
  EXPECT_NEAR(b.localEulerAngles().z, 0, 1e-2f);
  Run(0.25f);
  EXPECT_NEAR(a.position().x, 1, 1e-3f);
  EXPECT_NEAR(b.localEulerAngles().z, 90, 1e-2f);
  Run(0.75f);
  EXPECT_NEAR(b.position().y, 1, 1e-3f);  // 0.25 s into the last move
  Run(0.25f);
  EXPECT_NEAR(b.position().y, 2, 1e-4f);
}

TEST_F(SequenceTest, OneLongFrameStillRunsCallbacksAndCompletionsInTimeOrder) {
  Transform& t = NewTransform();
  Sequence& seq = tween::NewSequence();
  // Built out of time order on purpose: "long" ends at 0.2, "short" at 0.05, "middle" fires at
  // 0.1, and the appended rotation runs 0.2 to 0.25, where "end" follows it.
  seq.Insert(0, tween::Move(t, {1, 0, 0}, 0.2f).OnComplete(Record("long")))
      .Join(tween::Scale(t, 2.0f, 0.05f).OnComplete(Record("short")))
      .InsertCallback(0, Record("start"))
      .InsertCallback(0.1f, Record("middle"))
      .Append(tween::LocalRotate(t, {0, 0, 45}, 0.05f).OnComplete(Record("last")))
      .AppendCallback(Record("end"));
  seq.OnComplete(Record("sequence"));
  // A single step past the whole 0.25 s, so the order has to come from the time line and not from
  // frame boundaries.
  engine.Frame(0.3f);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "short", "middle", "long", "last", "end", "sequence"}));
  EXPECT_EQ(t.position().x, 1);
  EXPECT_EQ(t.localScale().x, 2);
}

TEST_F(SequenceTest, RestartLoopsPutTheChildrenBackAndRunTheCallbacksAgain) {
  // A wobble: grow, swing left, swing right, come back upright, shrink, rest.
  Transform& t = NewTransform();
  Sequence& seq = tween::NewSequence();
  seq.AppendCallback(Record("loop"))
      .Append(tween::Scale(t, 1.1f, 0.3f).SetEase(Ease::kLinear))
      .Append(tween::LocalRotate(t, {0, 0, -7}, 0.05f).SetEase(Ease::kLinear))
      .Append(tween::LocalRotate(t, {0, 0, 7}, 0.1f).SetEase(Ease::kLinear))
      .Append(tween::LocalRotate(t, {0, 0, 0}, 0.05f).SetEase(Ease::kLinear))
      .Append(tween::Scale(t, 1.0f, 0.1f).SetEase(Ease::kLinear))
      .AppendInterval(0.4f);
  seq.SetLoops(-1);
  // The length is that of one loop, even with endless loops set.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);

  Run(0.35f);
  EXPECT_NEAR(t.localScale().x, 1.1f, 1e-4f);
  EXPECT_NEAR(t.localEulerAngles().z, 353, 1e-2f);  // -7
  Run(0.65f + 0.35f);                               // 1.35 s: the same point of the second loop
  EXPECT_NEAR(t.localScale().x, 1.1f, 1e-4f);
  EXPECT_NEAR(t.localEulerAngles().z, 353, 1e-2f);
  // 1.85 s is 0.85 into the second loop, inside the closing rest, so scale and angle are home
  // again. Two loops have begun, hence two "loop" entries.
  Run(0.5f);
  EXPECT_NEAR(t.localScale().x, 1, 1e-4f);
  EXPECT_NEAR(t.localEulerAngles().z, 0, 1e-2f);
  EXPECT_EQ(calls, (std::vector<std::string>{"loop", "loop"}));
}

TEST_F(SequenceTest, YoyoSequencePlaysBackwards) {
  Transform& t = NewTransform();
  Sequence& seq = tween::NewSequence();
  seq.Append(tween::Move(t, {1, 0, 0}, 0.5f).SetEase(Ease::kLinear))
      .Append(tween::Move(t, {1, 1, 0}, 0.5f).SetEase(Ease::kLinear));
  int completed = 0;
  seq.SetLoops(2, LoopType::kYoyo).OnComplete([&] { ++completed; });
  // 0.25 s into the way back matches 0.75 s of the way out: the second move is half undone while
  // the first still holds x at 1.
  Run(1.25f);
  EXPECT_NEAR(t.position().x, 1, 1e-3f);
  EXPECT_NEAR(t.position().y, 0.5f, 1e-3f);
  Run(0.5f);
  EXPECT_NEAR(t.position().x, 0.5f, 1e-3f);
  EXPECT_NEAR(t.position().y, 0, 1e-3f);
  Run(0.25f);
  EXPECT_NEAR(t.position().x, 0, 1e-4f);
  EXPECT_EQ(completed, 1);
}

TEST_F(SequenceTest, PauseAndRestartFromTheBeginning) {
  Transform& t = NewTransform();
  Sequence& seq = tween::NewSequence();
  seq.Append(tween::Move(t, {1, 0, 0}, 0.5f).SetEase(Ease::kLinear))
      .Append(tween::Move(t, {1, 2, 0}, 0.5f).SetEase(Ease::kLinear));
  Ref<Tween> handle(seq);
  Run(0.75f);
  handle->Pause();
  Run(0.5f);
  EXPECT_NEAR(t.position().y, 1, 1e-3f);
  // Both children write the same position, and the second one starts from {1, 0, 0}. Rewinding has
  // to finish with the first child, or x would be left at 1. No frame runs before the check, so
  // the rewind is immediate.
  handle->Restart();
  EXPECT_NEAR(t.position().x, 0, 1e-5f);  // the first child's start value wins
  EXPECT_NEAR(t.position().y, 0, 1e-5f);
  Run(0.25f);
  EXPECT_NEAR(t.position().x, 0.5f, 1e-3f);
  EXPECT_TRUE(handle->IsPlaying());
}

TEST_F(SequenceTest, DestroyedChildTargetKillsTheWholeSequence) {
  SceneObject& o = engine.CreateObject("o");
  Transform& other = NewTransform();
  Sequence& seq = tween::NewSequence();
  seq.Append(tween::Move(other, {1, 0, 0}, 0.5f))
      .Append(tween::Move(o.transform(), {1, 0, 0}, 0.5f))
      .AppendCallback(Record("callback"));
  seq.OnComplete(Record("complete"));
  Ref<Tween> handle(seq);
  Run(0.25f);
  // The lost target belongs to the second move, which has not begun yet; the first move is stopped
  // half way all the same.
  Destroy(o);
  Run(1.5f);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(handle);
  EXPECT_LT(other.position().x, 1);  // the sequence stopped where it was
}

TEST_F(SequenceTest, TweensJoinOnlyOneSequenceBeforeTheyStart) {
  sltest::LogCapture log;
  Transform& t = NewTransform();
  Tween& started = tween::Scale(t, 2.0f, 1);
  // One frame is enough for the scale to count as started, which is what gets it refused below.
  engine.Frame(0.05f);
  Tween& move = tween::Move(t, {1, 0, 0}, 0.5f);
  Sequence& first = tween::NewSequence();
  first.Append(move);
  Sequence& second = tween::NewSequence();
  second.Append(move);     // refused: it already belongs to the first
  second.Append(started);  // refused: it has started on its own
  EXPECT_FLOAT_EQ(second.Duration(), 0);
  EXPECT_FLOAT_EQ(first.Duration(), 0.5f);
  EXPECT_EQ(log.Count(LogLevel::kError, {"Sequence"}), 2u);
  Ref<Tween> empty(second);
  engine.Frame(0.05f);
  EXPECT_FALSE(empty);  // an empty sequence completes at once
}

}  // namespace
