#pragma once
// The tutorial step tracker: a line of steps (TutorialName), the current one, actions hung on
// entering a step, on every frame while it is current and on completing it, and the progress
// in the persistent store:
//   "TutorialSchedule"          the number of the step completed last (absent: 0)
//   "TutorialSchedule_<step>"   1 once that step was completed (only its presence is read)
// At its one-time initialisation the tracker builds the five steps and enters the stored one:
// after a restart it enters the step that was completed last, not the one after it.
//
//   TutorialManager::OrvoInstance()->RegisterEnterAction(TutorialName::Stage1, [] { ... });
//   TutorialManager::OrvoInstance()->CompleteTutorial(TutorialName::Stage1);  // now in Stage2

#include "framework/core/mono_singleton.h"
#include "platform/core/delegate.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace OrvoFramework {

// The steps in order; the numbers are stored, the names are part of stored keys.
enum class TutorialName : int32_t { Ready = 0, Stage1 = 1, Stage2 = 2, State3 = 3, Over = 4 };

// The value name of a step ("Stage1"); "" for a number that is no step.
std::string_view TutorialNameText(TutorialName name);

// One step and its actions.
class TutorialInfo {
 public:
  using Action = platform::Delegate<void()>;

  TutorialName tutorialName = TutorialName::Ready;
  // The step that follows on completion; Ready for the last step.
  TutorialName NextTutorialName = TutorialName::Ready;
  Action UpdateAction;    // once per frame while the step is current
  Action EnterAction;     // when the step is entered
  Action CompleteAction;  // when the step is completed

  // Runs the enter actions (none registered: nothing).
  void Enter() { EnterAction.Invoke(); }
  // Runs the complete actions.
  void Complete() { CompleteAction.Invoke(); }
};

class TutorialManager final : public MonoSingleton<TutorialManager> {
  SL_COMPONENT(TutorialManager)

 public:
  static constexpr std::string_view kScheduleKey = "TutorialSchedule";
  static constexpr int kTutorialCount = 5;
  using Action = TutorialInfo::Action::CallbackType;

  TutorialName currentTutorialName = TutorialName::Ready;

  // Append `action` to the step's enter, per-frame or complete actions; they stay for the
  // tracker's life.
  void RegisterEnterAction(TutorialName tutorialName, Action action);
  void RegisterUpdateAction(TutorialName tutorialName, Action action);
  void RegisterCompleteAction(TutorialName tutorialName, Action action);

  // Makes the step current and runs its enter actions.
  void StartTutorial(TutorialName startTutorialName);
  // Runs the step's complete actions, enters the next step (or `targetTutorialName` when it is
  // not Ready), then stores the completed step's number at "TutorialSchedule" and 1 at its own
  // key. The new step's enter actions run before the progress is stored.
  void CompleteTutorial(TutorialName completeTutorialName,
                        TutorialName targetTutorialName = TutorialName::Ready);
  // True once the step was completed (its key is in the store).
  bool GetTutorialIsComplete(TutorialName tutorialName) const;

  // The key of a completed step: "TutorialSchedule_" + its value name.
  static std::string CompleteKey(TutorialName tutorialName);

  // Runs the current step's per-frame actions, after the frame's ordinary per-frame updates.
  void OnLateUpdate(float dt) override;

 protected:
  // Builds the steps and enters the stored one.
  void Init() override;

 private:
  // The step of that number; asserts for a number that is no step.
  TutorialInfo& Info(TutorialName tutorialName);

  std::map<int32_t, TutorialInfo> tutorialList;
};

}  // namespace OrvoFramework
