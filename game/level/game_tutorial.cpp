#include "game/level/game_tutorial.h"

#include "framework/core/event_manager.h"
#include "framework/core/events.h"
#include "framework/ui/ui_manager.h"
#include "game/dispenser/draw_line.h"
#include "game/dispenser/drink_name.h"
#include "game/dispenser/player_control.h"
#include "game/dispenser/water_outlet.h"
#include "game/frontdesk/game_scenes_manager.h"
#include "game/level/game_panel.h"
#include "game/level/level_manager.h"
#include "game/level/tutorial_panel.h"
#include "platform/render/camera.h"
#include "platform/render/text_mesh.h"
#include "platform/scene/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <string>
#include <vector>

using OrvoFramework::EnterDeverageDispenserEvent;
using OrvoFramework::EnterFrontDeskEvent;
using OrvoFramework::EventHandler;
using OrvoFramework::EventManager;
using OrvoFramework::TutorialManager;
using OrvoFramework::UIManager;
using platform::Vector2;

namespace {

using TutorialName = OrvoFramework::TutorialName;

// Extra room around a control that the hole or the halo leaves, canvas units.
constexpr Vector2 kStartMargin{40, 40};
constexpr Vector2 kDoneMargin{50, 50};
constexpr Vector2 kKnobHalo{112, 112};
// Where the tip card goes: above Start, below Done, and under the machine on the left (clear of
// the order card on the right), canvas units.
constexpr float kTipAboveStart = 190, kTipBelowDone = 235, kTipBelowKnob = 285, kTipFromTop = 445;
constexpr float kTipHalfWidth = 220, kTipEdge = 16;
// The knob of an outlet, which the player sees as the tap to press.
constexpr const char* kKnobPath = "HandleMount/Handle/Art/BadgeFill";

GamePanel* FindGamePanel() {
  GamePanel* panel = nullptr;
  if (UIManager* ui = UIManager::OrvoInstance()) ui->GetPanel(panel);
  return panel;
}

// The rect of the game panel's child at `path` while it is on screen.
platform::RectTransform* ShownRect(const char* path) {
  GamePanel* panel = FindGamePanel();
  platform::Transform* child = panel ? panel->transform().Find(path) : nullptr;
  if (!child || !child->sceneObject().activeInHierarchy()) return nullptr;
  return platform::RectTransform::Of(*child);
}

int CurrentLevel() {
  LevelManager* levels = LevelManager::OrvoInstance();
  return levels ? levels->levelNumber() : 0;
}

platform::Camera* DispenserCamera(platform::Engine& engine) {
  if (auto* control = engine.FindObjectOfType<PlayerControl>())
    if (platform::Camera* camera = control->_camera.Get()) return camera;
  return nullptr;
}

Vector2 ToScreen(platform::Camera& camera, platform::Vector3 world) {
  const platform::Vector3 s = camera.WorldToScreenPoint(world);
  return {s.x, s.y};
}

// Appends the name on the outlet's label, on one line ("Coca Cola"), or the kind's own name.
void AppendOutletName(std::string& out, WaterOutlet& outlet) {
  if (platform::Transform* label = outlet.transform().Find("Label"))
    if (auto* mesh = label->sceneObject().GetComponent<platform::TextMesh>(); mesh && !mesh->text.empty()) {
      const size_t from = out.size();
      out += mesh->text;
      std::replace(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '\n', ' ');
      return;
    }
  out += DrinkNameText(outlet.drinkName);
}

// The tip card's centre x that keeps it inside the panel, at its left edge.
float TipLeft(TutorialPanel& panel) { return -panel.HalfSize().x + kTipEdge + kTipHalfWidth; }

}  // namespace

void GameTutorial::OnStart() {
  TutorialManager* tracker = TutorialManager::OrvoInstance();
  if (!tracker) return;
  tracker->RegisterUpdateAction(TutorialName::Ready, {this, &GameTutorial::OnReadyFrame});
  tracker->RegisterUpdateAction(TutorialName::Stage1, {this, &GameTutorial::OnPourFrame});
  tracker->RegisterUpdateAction(TutorialName::Stage2, {this, &GameTutorial::OnServeFrame});
  tracker->RegisterUpdateAction(TutorialName::State3, {this, &GameTutorial::OnLineFrame});
  for (TutorialName step :
       {TutorialName::Ready, TutorialName::Stage1, TutorialName::Stage2, TutorialName::State3})
    tracker->RegisterCompleteAction(step, {this, &GameTutorial::OnStepComplete});
  EventManager::OrvoInstance()->Register<EnterDeverageDispenserEvent>(
      EventHandler<EnterDeverageDispenserEvent>(this, &GameTutorial::OnStartTapped));
  EventManager::OrvoInstance()->Register<EnterFrontDeskEvent>(
      EventHandler<EnterFrontDeskEvent>(this, &GameTutorial::OnDoneTapped));
  DrawLine::finishDraw.Add(this, &GameTutorial::OnLineDrawn);

  // The tracker enters the step completed last (its stored schedule); go on from the first one
  // that is not completed yet.
  auto step = static_cast<int>(tracker->currentTutorialName);
  const int over = static_cast<int>(TutorialName::Over);
  while (step < over && tracker->GetTutorialIsComplete(static_cast<TutorialName>(step))) ++step;
  if (step != static_cast<int>(tracker->currentTutorialName))
    tracker->StartTutorial(static_cast<TutorialName>(std::min(step, over)));
}

void GameTutorial::OnDestroy() {
  DrawLine::finishDraw.Remove(this, &GameTutorial::OnLineDrawn);
  EventManager::OrvoInstance()->UnRegister<EnterDeverageDispenserEvent>(
      EventHandler<EnterDeverageDispenserEvent>(this, &GameTutorial::OnStartTapped));
  EventManager::OrvoInstance()->UnRegister<EnterFrontDeskEvent>(
      EventHandler<EnterFrontDeskEvent>(this, &GameTutorial::OnDoneTapped));
}

bool GameTutorial::IsCurrent(TutorialName step) const {
  const TutorialManager* tracker = TutorialManager::OrvoInstance();
  return tracker && tracker->currentTutorialName == step;
}

bool GameTutorial::AtDispenser() const {
  const GameScenesManager* scenes = GameScenesManager::OrvoInstance();
  return scenes && scenes->currentGameScene == GameScenes::DeverageDispenserScene;
}

void GameTutorial::Complete(TutorialName step) {
  if (!IsCurrent(step)) return;
  // The complete action hides the step's pieces before the tracker moves on.
  TutorialManager::OrvoInstance()->CompleteTutorial(step);
}

bool GameTutorial::Outgrown(TutorialName step, int level) {
  const int current = CurrentLevel();
  if (current <= level) return false;
  Complete(step);
  return true;
}

TutorialPanel* GameTutorial::Show(TutorialName step) {
  UIManager* ui = UIManager::OrvoInstance();
  TutorialPanel* panel = ui ? ui->ShowPanel<TutorialPanel>(false, false) : nullptr;
  if (!panel) return nullptr;
  if (_panel.Get() != panel) {
    _panel = panel;
    panel->onSkip.Add(this, &GameTutorial::OnSkip);
  }
  _shown = step;
  return panel;
}

void GameTutorial::HideShown() {
  if (!_shown) return;
  _shown.reset();
  if (UIManager* ui = UIManager::OrvoInstance()) ui->HidePanel<TutorialPanel>();
}

void GameTutorial::OnStepComplete() { HideShown(); }

void GameTutorial::OnSkip() {
  if (_shown) Complete(*_shown);
}

void GameTutorial::OnReadyFrame() {
  if (Outgrown(TutorialName::Ready, kFirstLevel)) return;
  platform::RectTransform* start = ShownRect("FrontDeskScene/StartBtn");
  if (CurrentLevel() != kFirstLevel || AtDispenser() || !start) return HideShown();
  TutorialPanel* panel = Show(TutorialName::Ready);
  if (!panel) return;
  const Vector2 at = platform::UiScreenCenter(*start);
  const Vector2 local = panel->ToLocal(at);
  panel->PointAt(at, start->size() + kStartMargin, true, "Tap START to go to the soda machine.",
                 {0, local.y + kTipAboveStart});
}

void GameTutorial::OnStartTapped(const EnterDeverageDispenserEvent&) {
  if (CurrentLevel() == kFirstLevel) Complete(TutorialName::Ready);
}

void GameTutorial::OnPourFrame() {
  if (Outgrown(TutorialName::Stage1, kFirstLevel)) return;
  GamePanel* game = FindGamePanel();
  platform::Engine& engine = sceneObject().engine();
  platform::Camera* camera = DispenserCamera(engine);
  if (CurrentLevel() != kFirstLevel || !AtDispenser() || !game || !camera ||
      game->showNeedDrinkNumberItemList.empty() || !game->showNeedDrinkNumberItemList.front())
    return HideShown();
  const DrinkName kind = game->showNeedDrinkNumberItemList.front()->drinkName;
  // The list and the tip are kept from frame to frame: a frame of this step allocates nothing.
  _outlets.clear();
  engine.FindObjectsOfType(_outlets);
  const auto it =
      std::find_if(_outlets.begin(), _outlets.end(), [&](WaterOutlet* o) { return o->drinkName == kind; });
  if (it == _outlets.end()) return HideShown();
  WaterOutlet& outlet = **it;
  if (outlet.opening) return Complete(TutorialName::Stage1);

  TutorialPanel* panel = Show(TutorialName::Stage1);
  if (!panel) return;
  platform::Transform* knob = outlet.transform().Find(kKnobPath);
  const Vector2 at = ToScreen(*camera, (knob ? *knob : outlet.transform()).position());
  _tip.assign("Tap ");
  AppendOutletName(_tip, outlet);
  _tip += " to pour it into the cup.";
  if (game->isNeedIce) _tip += " They want ice: tap Ice too.";
  panel->PointAt(at, kKnobHalo, false, _tip, {TipLeft(*panel), panel->ToLocal(at).y - kTipBelowKnob});
}

void GameTutorial::OnServeFrame() {
  if (Outgrown(TutorialName::Stage2, kFirstLevel)) return;
  platform::RectTransform* done = ShownRect("DeverageDispenserScene/DoneBtn");
  if (CurrentLevel() != kFirstLevel || !AtDispenser() || !done) return HideShown();
  TutorialPanel* panel = Show(TutorialName::Stage2);
  if (!panel) return;
  const Vector2 at = platform::UiScreenCenter(*done);
  panel->PointAt(at, done->size() + kDoneMargin, false, "The cup is full: tap DONE to serve it.",
                 {0, panel->ToLocal(at).y - kTipBelowDone});
}

void GameTutorial::OnDoneTapped(const EnterFrontDeskEvent&) {
  if (CurrentLevel() == kFirstLevel) Complete(TutorialName::Stage2);
}

void GameTutorial::OnLineFrame() {
  if (Outgrown(TutorialName::State3, kLineLevel)) return;
  platform::Camera* camera = DispenserCamera(sceneObject().engine());
  if (CurrentLevel() != kLineLevel || !AtDispenser() || !camera) return HideShown();
  TutorialPanel* panel = Show(TutorialName::State3);
  if (!panel) return;
  // The hand steps aside while the player's own finger is down (the tip and Skip stay, so that a
  // press on Skip can end as a click); it comes back if that makes no line.
  const DrawLine* drawing = DrawLine::OrvoInstance();
  panel->RestHand(drawing && drawing->isHolding);
  const Vector2 from = ToScreen(*camera, {kLineFrom.x, kLineFrom.y, 0});
  const Vector2 to = ToScreen(*camera, {kLineTo.x, kLineTo.y, 0});
  panel->ShowLine(from, to, "Draw a line with your finger: the soda runs along it into the cup.",
                  {TipLeft(*panel), panel->HalfSize().y - kTipFromTop});
}

void GameTutorial::OnLineDrawn() {
  if (CurrentLevel() == kLineLevel && AtDispenser()) Complete(TutorialName::State3);
}
