#pragma once
// The game's tutorial: what each step of the framework's tutorial tracker (TutorialManager)
// teaches, when it shows and when it is done. It lives in the game scene beside the tracker.
//
//   Ready   level 1, at the desk: the hole mask darkens the screen around Start; done when
//           Start is tapped
//   Stage1  level 1, at the dispenser: the hand taps the outlet of the ordered kind; done when
//           that outlet opens
//   Stage2  level 1, once the cup is full: the hand taps Done; done when Done is tapped
//   State3  level 2 (the first level that needs a guide line), at the dispenser: the hand draws
//           a line that leads the liquid into the cup, again and again (the hand steps aside
//           while the player's finger is down); done when the player commits a line of their own
//   Over    the tutorial is over; nothing shows
//
// A step shows only while its moment lasts (the panel is hidden in between) and never takes a
// tap: the control it points at, and every other, works as without it. The Skip button on the
// tip completes the step on screen. A step of a level the player has already left behind (a
// player who reached level 3 has poured and drawn) is completed without being shown. Progress is
// the tracker's own: "TutorialSchedule" and "TutorialSchedule_<step>" in the store; at start the
// first step not yet completed is entered, so nothing is shown twice across runs.

#include "framework/ui/tutorial_manager.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

#include <optional>
#include <string>
#include <vector>

namespace OrvoFramework {
class EnterDeverageDispenserEvent;
class EnterFrontDeskEvent;
}  // namespace OrvoFramework
class GamePanel;
class TutorialPanel;
class WaterOutlet;

class GameTutorial final : public platform::Component {
  SL_COMPONENT(GameTutorial)

 public:
  using TutorialName = OrvoFramework::TutorialName;

  static constexpr int kFirstLevel = 1;  // Ready, Stage1 and Stage2
  static constexpr int kLineLevel = 2;   // State3: level 2's roof sheds the liquid past the cup
  // The demonstrated line on level 2, in world units of the dispenser's plane: from the right
  // edge under every nozzle right of the roof, passing below the roof's low end, to just above
  // the cup's right rim. Liquid of any outlet reaches the cup along it.
  static constexpr platform::Vector2 kLineFrom{3.55f, -1.73f};
  static constexpr platform::Vector2 kLineTo{-1.45f, -3.53f};

  // The step shown now, if any.
  std::optional<TutorialName> shownStep() const { return _shown; }

  // Hangs the steps on the tracker and enters the first step not yet completed.
  void OnStart() override;
  void OnDestroy() override;

 private:
  // The per-frame actions of the steps, run by the tracker while the step is current.
  void OnReadyFrame();
  void OnPourFrame();
  void OnServeFrame();
  void OnLineFrame();
  // The complete actions: the step's pieces go.
  void OnStepComplete();

  void OnStartTapped(const OrvoFramework::EnterDeverageDispenserEvent& e);
  void OnDoneTapped(const OrvoFramework::EnterFrontDeskEvent& e);
  void OnLineDrawn();
  void OnSkip();

  // Completes `step` when it is the current one.
  void Complete(TutorialName step);
  // Completes `step` without showing it once the player's level is past `level`; true then.
  bool Outgrown(TutorialName step, int level);
  // The panel, shown, with `step` recorded as shown; nullptr when it cannot be built.
  TutorialPanel* Show(TutorialName step);
  void HideShown();
  bool AtDispenser() const;
  bool IsCurrent(TutorialName step) const;

  std::optional<TutorialName> _shown;
  platform::Ref<TutorialPanel> _panel;
  std::vector<WaterOutlet*> _outlets;  // OnPourFrame's look-up and tip, kept between frames
  std::string _tip;
};
