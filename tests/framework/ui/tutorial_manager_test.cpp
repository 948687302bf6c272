/*
 * Follows the tutorial's progress through completion, restarts and frames. Completing a step runs
 * its complete actions, enters the following step with that step's enter actions, and last writes
 * the completed step to the store; a new engine reads that number back to choose its first step.
 * The current step is thus kept in memory and the completed one in the store, and the two can
 * differ. Update actions belong to a step and run in frames while it is current.
 */
#include "framework/ui/tutorial_manager.h"

#include "platform/scene/engine.h"
#include "platform/store/store.h"
#include "tests/support/asset_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace OrvoFramework;
using platform::Store;

namespace {

// One store kept across runs: Restart() is an application restart.
class TutorialManagerTest : public ::testing::Test {
 protected:
  TutorialManagerTest() { Restart(); }

  TutorialManager& Restart() {
    // The old engine has to be gone before its successor is built; assigning straight away would
    // construct the second one while the first still exists.
    engine.reset();
    engine = std::make_unique<platform::Engine>();
    return tutorial();
  }
  TutorialManager& tutorial() { return *TutorialManager::OrvoInstance(); }

  platform::KeyValueStore store;  // in memory, current
  sltest::LogCapture logs;
  // Last member, so it is destroyed first, while the store and the log capture still exist.
  std::unique_ptr<platform::Engine> engine;
};

TEST_F(TutorialManagerTest, FirstLaunchEntersReadyAndStoresNothing) {
  EXPECT_EQ(tutorial().currentTutorialName, TutorialName::Ready);
  EXPECT_FALSE(Store::HasKey("TutorialSchedule"));
  for (TutorialName step : {TutorialName::Ready, TutorialName::Stage1, TutorialName::Over})
    EXPECT_FALSE(tutorial().GetTutorialIsComplete(step));
}

TEST_F(TutorialManagerTest, CompletingAStepRunsItsActionsEntersTheNextAndThenStoresProgress) {
  std::vector<std::string> seen;
  TutorialManager& t = tutorial();
  t.RegisterCompleteAction(TutorialName::Stage1, [&] { seen.push_back("complete Stage1"); });
  t.RegisterEnterAction(TutorialName::Stage2, [&] {
    // The new step is entered before the completed one is stored.
    seen.push_back("enter Stage2, stored " + std::to_string(Store::GetInt("TutorialSchedule", -1)));
  });
  t.RegisterEnterAction(TutorialName::Stage2, [&] { seen.push_back("second enter Stage2"); });

  t.CompleteTutorial(TutorialName::Stage1);
  // -1 is the fallback for a missing key, so nothing had been written when Stage2 was entered.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"complete Stage1", "enter Stage2, stored -1", "second enter Stage2"}));
  EXPECT_EQ(t.currentTutorialName, TutorialName::Stage2);
  EXPECT_EQ(Store::GetInt("TutorialSchedule", -1), 1);
  EXPECT_EQ(Store::GetInt("TutorialSchedule_Stage1", -1), 1);
  EXPECT_TRUE(t.GetTutorialIsComplete(TutorialName::Stage1));
  EXPECT_FALSE(t.GetTutorialIsComplete(TutorialName::Stage2));

  // The last step leads back to Ready in memory; its own number is what is stored.
  t.CompleteTutorial(TutorialName::Over);
  // Over was not the current step, Stage2 was: completion acts on the step it is given.
  EXPECT_EQ(t.currentTutorialName, TutorialName::Ready);
  EXPECT_EQ(Store::GetInt("TutorialSchedule", -1), 4);
  EXPECT_TRUE(Store::HasKey("TutorialSchedule_Over"));
}

TEST_F(TutorialManagerTest, ARestartEntersTheStepCompletedLast) {
  tutorial().CompleteTutorial(TutorialName::Stage1);
  tutorial().CompleteTutorial(TutorialName::Stage2);
  EXPECT_EQ(tutorial().currentTutorialName, TutorialName::State3);
  TutorialManager& again = Restart();
  // Memory had moved on to State3, but the store holds Stage2, the step completed last, so that
  // one is entered again.
  EXPECT_EQ(again.currentTutorialName, TutorialName::Stage2);
  EXPECT_TRUE(again.GetTutorialIsComplete(TutorialName::Stage1));
}

TEST_F(TutorialManagerTest, AStoredNumberThatIsNoStepStartsAtReadyWithAWarning) {
  Store::SetInt("TutorialSchedule", 9);
  EXPECT_EQ(Restart().currentTutorialName, TutorialName::Ready);
  EXPECT_EQ(logs.Count(platform::LogLevel::kWarning, {"TutorialSchedule", "9"}), 1u) << logs.Dump();
}

// Counts its per-frame calls.
class FrameCounter : public platform::Component {
  SL_COMPONENT(FrameCounter)
 public:
  void OnFrame() override { ++frames; }
  int frames = 0;
};

TEST_F(TutorialManagerTest, UpdateActionsRunOncePerFrameAfterThePerFrameUpdatesWhileTheirStepIsCurrent) {
  TutorialManager& t = tutorial();
  // Made after the tracker: its per-frame call comes later in the per-frame pass.
  FrameCounter& counter = engine->CreateObject("Counter").AddComponent<FrameCounter>();
  std::vector<int> readySaw;
  int stage1Frames = 0;
  t.RegisterUpdateAction(TutorialName::Stage1, [&] { ++stage1Frames; });
  // Records the counter at each call: 1, 2, 3 if the action follows the per-frame pass, but 0, 1,
  // 2 if it ran ahead of the counter's OnFrame.
  t.RegisterUpdateAction(TutorialName::Ready, [&] { readySaw.push_back(counter.frames); });
  for (int i = 0; i < 3; ++i) engine->Frame(0.02f);
  EXPECT_EQ(readySaw, (std::vector<int>{1, 2, 3}));  // this frame's update already ran
  EXPECT_EQ(stage1Frames, 0);

  t.StartTutorial(TutorialName::Stage1);
  for (int i = 0; i < 2; ++i) engine->Frame(0.02f);
  // The Ready action stays registered but is silent once Stage1 is current, so its three earlier
  // entries are all there are.
  EXPECT_EQ(readySaw.size(), 3u);
  EXPECT_EQ(stage1Frames, 2);
}

TEST_F(TutorialManagerTest, ATargetOtherThanReadyIsTheStepEntered) {
  TutorialManager& t = tutorial();
  // With one argument Stage1 leads to Stage2; the second argument sends it to Over instead.
  t.CompleteTutorial(TutorialName::Stage1, TutorialName::Over);
  EXPECT_EQ(t.currentTutorialName, TutorialName::Over);
  EXPECT_EQ(Store::GetInt("TutorialSchedule", -1), 1);  // what was completed is still Stage1
}

}  // namespace
