/*
 * Checks timers that a manager updates once per frame against the game clock or the real clock. A
 * registered timer first waits, then joins the running list, completes when its clock reaches the
 * end, and is removed with an OnKill report of its elapsed time. Its record then goes back to a
 * pool, so a pointer to a finished timer may later refer to another one. The fixture moves time
 * only through whole engine frames, which makes the exact comparisons of clock readings possible.
 */
#include "framework/core/time_orvo.h"
#include "framework/core/timer_manager.h"
#include "platform/scene/engine.h"
#include "platform/time/time.h"

#include <gtest/gtest.h>

#include <vector>

using namespace OrvoFramework;
using platform::Engine;
using platform::Time;

namespace {

class Owner : public platform::Component {
  SL_COMPONENT(Owner)
};

// Frames of a quarter second: exact in binary, so clock readings compare exactly.
constexpr float kStep = 0.25f;

class TimerTest : public ::testing::Test {
 protected:
  // Runs frames until their sum reaches the given time, so 3 seconds take 12 frames. A time that
  // is not a multiple of the step is rounded up to a whole frame.
  void Advance(float seconds) {
    for (float t = 0; t < seconds; t += kStep) engine.Frame(kStep);
  }
  TimerManager& timers() { return *TimerManager::OrvoInstance(); }
  Engine engine;
};

TEST_F(TimerTest, ATimerCompletesAtTheFirstPassAtItsEndAndIsRemovedAtTheNext) {
  Advance(10);
  ASSERT_EQ(Time::time(), 10.0f);
  std::vector<float> completed, killed;
  timers().RegisterTimer(2, [&] { completed.push_back(Time::time()); }).OnKill([&](float elapsed) {
    killed.push_back(Time::time());
    EXPECT_EQ(elapsed, 2.0f);
  });
  Advance(3);
  // Registered at 10 for 2 seconds, it completes in the frame that reads 12. The kill report
  // follows one frame later, at 12.25, still with an elapsed time of 2.
  EXPECT_EQ(completed, (std::vector<float>{12.0f}));
  EXPECT_EQ(killed, (std::vector<float>{12.25f}));
}

TEST_F(TimerTest, AtTimeScaleZeroOnlyRealClockTimersRun) {
  int game = 0, real = 0;
  timers().RegisterTimer(1, [&] { ++game; });
  timers().RegisterTimer(1, [&] { ++real; }).SetUseRealTime();
  TimeOrvo::StopTime();
  Advance(3);
  // The game clock stood still for these 3 seconds, so the timer has its whole second left and
  // completes during the one after StartTime.
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  TimeOrvo::StartTime();
  Advance(1);
  EXPECT_EQ(game, 1);
}

TEST_F(TimerTest, AnOwnerDestroyedFirstEndsTheTimerWithoutCompletion) {
  Owner& owner = engine.CreateObject("owner").AddComponent<Owner>();
  int completed = 0;
  std::vector<float> killed;
  OrvoTimer* t = TimerExtensions::AttachTimer(owner, 5, [&] { ++completed; });
  ASSERT_NE(t, nullptr);
  t->OnKill([&](float elapsed) { killed.push_back(elapsed); });
  Advance(1);
  engine.Destroy(owner.sceneObject());  // carried out at the end of the next frame
  Advance(6);
  EXPECT_EQ(completed, 0);
  // The clock is at 1 when destruction is requested. The owner still exists in the pass at 1.25
  // and is removed at the end of that frame; the pass at 1.5 finds it gone and reports that time.
  EXPECT_EQ(killed, (std::vector<float>{1.5f}));
}

TEST_F(TimerTest, KillWithCompletionCompletesOnceThenReportsTheFullDuration) {
  int completed = 0;
  std::vector<float> killed;
  OrvoTimer& t =
      timers().RegisterTimer(4, [&] { ++completed; }).OnKill([&](float e) { killed.push_back(e); });
  Advance(1);
  t.Kill(true);
  Advance(5);
  EXPECT_EQ(completed, 1);
  // Killed after 1 second, but a kill with completion reports the full 4. The frames after it must
  // not complete the timer again.
  EXPECT_EQ(killed, (std::vector<float>{4.0f}));
}

TEST_F(TimerTest, PausingPushesTheEndBackByThePausedTime) {
  float completedAt = -1;
  std::vector<float> pauses;
  OrvoTimer& t = timers().RegisterTimer(5, [&] { completedAt = Time::time(); });
  t.OnPause([&](float elapsed) { pauses.push_back(elapsed); });
  Advance(1);
  t.Pause();
  t.Pause();  // already paused: no second report
  Advance(3);
  t.Resume();
  Advance(5);
  EXPECT_EQ(pauses, (std::vector<float>{1.0f}));
  // Paused from 1 to 4, so the end moves from 5 to 5 + 3 = 8.
  EXPECT_EQ(completedAt, 8.0f);
}

TEST_F(TimerTest, LoopsRunTheCountedNumberOfTimesAndEndlessStaysEndless) {
  int counted = 0, endless = 0;
  OrvoTimer& c = timers().RegisterTimer(1, [&] { ++counted; }).SetLoops(3).AddLoopNumber(2);
  OrvoTimer& e = timers().RegisterTimer(1, [&] { ++endless; }).SetLoops().AddLoopNumber(2);
  EXPECT_EQ(c.loops(), 5);
  // -1 marks an endless timer. Adding 2 must not turn it into 1, which would be a counted loop.
  EXPECT_EQ(e.loops(), -1);
  Advance(8);
  EXPECT_EQ(counted, 5);
  EXPECT_EQ(endless, 8);
}

TEST_F(TimerTest, TimersAreFoundByTheIdentityOfTheirIdIncludingThoseNotYetRunning) {
  // Both hold 0 on purpose: ids are matched by address, so equal contents must not make them the
  // same id.
  int idA = 0, idB = 0;
  OrvoTimer& running = timers().RegisterTimer(9, nullptr).SetId(&idA);
  // One frame moves the first timer to the running list; those registered below are still waiting
  // when they are looked up.
  Advance(kStep);
  OrvoTimer& waiting = timers().RegisterTimer(9, nullptr).SetId(&idA);
  timers().RegisterTimer(9, nullptr).SetId(&idB);
  EXPECT_EQ(timers().GetTimers(&idA), (std::vector<OrvoTimer*>{&running, &waiting}));
  timers().PauseTimer(&idA);
  EXPECT_TRUE(running.isPaused());
  EXPECT_TRUE(waiting.isPaused());
  timers().KillTimer(&idA);
  // A killed timer is no longer found, even though no pass has run since.
  EXPECT_TRUE(timers().GetTimers(&idA).empty());
  EXPECT_EQ(timers().GetTimers(&idB).size(), 1u);
  int other = 0;
  timers().KillTimer(&other);  // matches nothing: nothing happens
  EXPECT_EQ(timers().GetTimers(&idB).size(), 1u);
}

// A record given back twice would be handed out twice: two live timers sharing one record.
TEST_F(TimerTest, AKilledRecordReachesThePoolOnlyOnce) {
  // Killed while still waiting to join the running list.
  timers().KillTimer(&timers().RegisterTimer(1, nullptr));
  Advance(kStep);
  OrvoTimer* x = &timers().RegisterTimer(1, nullptr);
  OrvoTimer* y = &timers().RegisterTimer(1, nullptr);
  // If the killed record had been returned both by the kill and by the pass, these two requests
  // would get the same one.
  EXPECT_NE(x, y);

  // Killed from a callback before the pass reaches it; the callback also registers a timer.
  int kills = 0, lateUpdates = 0;
  OrvoTimer* victim = nullptr;
  timers().RegisterTimer(1, [&] {
    timers().KillTimer(victim);
    timers().RegisterTimer(1, nullptr).OnUpdate([&](float) { ++lateUpdates; });
  });
  // Set before the pass that runs the callback above. Being registered after the killer, the
  // victim is still ahead in the list when it is killed.
  victim = &timers().RegisterTimer(5, nullptr).OnKill([&](float) { ++kills; });
  Advance(1);
  // The pass comes to the killed victim later on and must not report it a second time.
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(lateUpdates, 0);  // first updated by the pass after the one that registered it
  Advance(kStep);
  EXPECT_EQ(lateUpdates, 1);
  OrvoTimer* p = &timers().RegisterTimer(1, nullptr);
  OrvoTimer* q = &timers().RegisterTimer(1, nullptr);
  EXPECT_NE(p, q);
}

TEST_F(TimerTest, CancelAllKillsRunningAndWaitingTimers) {
  std::vector<int> killed;
  timers().RegisterTimer(3, nullptr).OnKill([&](float) { killed.push_back(1); });
  Advance(kStep);
  timers().RegisterTimer(3, nullptr).OnKill([&](float) { killed.push_back(2); });
  timers().CancelAllTimers();
  // Running timers are killed first, then waiting ones, and the reports come within the call
  // itself.
  EXPECT_EQ(killed, (std::vector<int>{1, 2}));
  int completed = 0;
  timers().RegisterTimer(1, [&] { ++completed; });
  Advance(2);
  // The manager stays usable after a cancel: a timer registered later runs as usual.
  EXPECT_EQ(completed, 1);
}

}  // namespace
