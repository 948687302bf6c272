/*
 * Runs the tutorial as a state machine whose state is currentTutorialName and whose steps live in
 * tutorialList, keyed by step number. Init fills the map and enters the stored step,
 * CompleteTutorial moves on and saves the progress, and OnLateUpdate serves the current step.
 * Registering, starting and completing go through Info, which asserts on a number not in the map,
 * so Init has to run before them.
 */
#include "framework/ui/tutorial_manager.h"

#include "platform/core/assert.h"
#include "platform/log/log.h"
#include "platform/store/store.h"

#include <array>

namespace OrvoFramework {
namespace {

// Indexed by step number, so the order must match TutorialName. Changing a text, such as "State3",
// would make completions already stored under "TutorialSchedule_State3" impossible to find.
constexpr std::array<std::string_view, TutorialManager::kTutorialCount> kNames = {"Ready", "Stage1", "Stage2",
                                                                                  "State3", "Over"};

}  // namespace

std::string_view TutorialNameText(TutorialName name) {
  const auto i = static_cast<int32_t>(name);
  return i >= 0 && i < TutorialManager::kTutorialCount ? kNames[static_cast<size_t>(i)] : std::string_view();
}

std::string TutorialManager::CompleteKey(TutorialName tutorialName) {
  return std::string(kScheduleKey) + "_" + std::string(TutorialNameText(tutorialName));
}

void TutorialManager::Init() {
  tutorialList.clear();
  for (int32_t k = 0; k < kTutorialCount; ++k) {
    TutorialInfo& info = tutorialList[k];
    info.tutorialName = static_cast<TutorialName>(k);
    // The last step keeps the default NextTutorialName, Ready.
    if (k < kTutorialCount - 1) info.NextTutorialName = static_cast<TutorialName>(k + 1);
  }
  int stored = platform::Store::GetInt(kScheduleKey, 0);
  if (!tutorialList.contains(stored)) {
    // A number no step has (an edited or foreign record): start from the beginning.
    platform::log::Warning("TutorialManager: \"" + std::string(kScheduleKey) + "\" holds " +
                           std::to_string(stored) + ", which is no tutorial step; starting at Ready");
    stored = 0;
  }
  // The steps have just been rebuilt and hold no actions yet, so this only sets the current step;
  // an enter action registered afterwards does not run for this entry.
  StartTutorial(static_cast<TutorialName>(stored));
}

TutorialInfo& TutorialManager::Info(TutorialName tutorialName) {
  auto it = tutorialList.find(static_cast<int32_t>(tutorialName));
  SL_ASSERT(it != tutorialList.end(), "no tutorial step has this number");
  return it->second;
}

void TutorialManager::RegisterEnterAction(TutorialName tutorialName, Action action) {
  Info(tutorialName).EnterAction.Add(std::move(action));
}

void TutorialManager::RegisterUpdateAction(TutorialName tutorialName, Action action) {
  Info(tutorialName).UpdateAction.Add(std::move(action));
}

void TutorialManager::RegisterCompleteAction(TutorialName tutorialName, Action action) {
  Info(tutorialName).CompleteAction.Add(std::move(action));
}

void TutorialManager::StartTutorial(TutorialName startTutorialName) {
  TutorialInfo& info = Info(startTutorialName);
  currentTutorialName = startTutorialName;
  info.Enter();
}

void TutorialManager::CompleteTutorial(TutorialName completeTutorialName, TutorialName targetTutorialName) {
  TutorialInfo& info = Info(completeTutorialName);
  info.Complete();
  // Ready doubles as "no target given". Completing Stage1 without a target enters Stage2, and with
  // the target Over it enters Over; completing Over without one enters Ready.
  StartTutorial(targetTutorialName == TutorialName::Ready ? info.NextTutorialName : targetTutorialName);
  platform::Store::SetInt(kScheduleKey, static_cast<int32_t>(completeTutorialName));
  platform::Store::SetInt(CompleteKey(completeTutorialName), 1);
}

bool TutorialManager::GetTutorialIsComplete(TutorialName tutorialName) const {
  return platform::Store::HasKey(CompleteKey(tutorialName));
}

void TutorialManager::OnLateUpdate(float) {
  // Looks the step up without Info because currentTutorialName is public: a number that is no step
  // makes the frame do nothing instead of asserting.
  auto it = tutorialList.find(static_cast<int32_t>(currentTutorialName));
  if (it != tutorialList.end()) it->second.UpdateAction.Invoke();
}

}  // namespace OrvoFramework
