/*
 * Sells the stored solution lines of the level in play for coins and draws them as ghost lines. A
 * request picks its result first, and only a granted one takes coins, builds the lines under the
 * level object and tells the subscribers. From then on the frame check compares the level object
 * the hint was bought for with the current one, and fades the lines as drawing starts and stops.
 * Leaving for the front desk or a change of level object ends in the same clean-up, which tells
 * the subscribers once.
 */
#include "game/level/level_hint.h"

#include "framework/core/event_manager.h"
#include "game/dispenser/draw_line.h"
#include "game/level/level_behaviour.h"
#include "game/level/level_manager.h"
#include "game/level/level_solutions.h"
#include "game/reward/game_manager.h"
#include "platform/log/event_log.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/engine.h"
#include "platform/tween/tweens.h"

#include <nlohmann/json.hpp>

namespace {

const char* ResultName(LevelHint::Result result) {
  switch (result) {
    case LevelHint::Result::kShown:
      return "shown";
    case LevelHint::Result::kAlreadyShown:
      return "again";
    case LevelHint::Result::kNotEnoughCoins:
      return "noCoins";
    case LevelHint::Result::kNoHint:
      return "none";
  }
  return "none";
}

}  // namespace

void LevelHint::Init() {
  if (_registered) return;
  _registered = true;
  // Kept for the singleton's whole life; a bound member is skipped once it is destroyed.
  OrvoFramework::EventManager::OrvoInstance()->Register<OrvoFramework::EnterFrontDeskEvent>(
      OrvoFramework::EventHandler<OrvoFramework::EnterFrontDeskEvent>(this, &LevelHint::OnEnterFrontDesk));
}

bool LevelHint::shown() const {
  if (!_level) return false;
  for (const platform::Ref<platform::LineRenderer>& ghost : _ghosts)
    if (ghost && !ghost->sceneObject().isDestroyRequested()) return true;
  return false;
}

// Counts every line built, though shown() asks for just one that is still live.
int LevelHint::lineCount() const { return shown() ? static_cast<int>(_ghosts.size()) : 0; }

LevelHint::Result LevelHint::Request() {
  LevelManager* levels = LevelManager::OrvoInstance();
  GameManager* wallet = GameManager::OrvoInstance();
  const int level = levels ? levels->levelNumber() : 0;
  const int layout = LevelManager::TemplateNumber(level);
  LevelBehaviour* current = levels ? levels->currentLevel.Get() : nullptr;
  const LayoutSolution* solution = LevelSolutions::Current().Find(layout);

  Result result = Result::kShown;
  // The order matters: a hint already on screen is not charged again, and a layout without lines
  // reports that even to a player short of coins. Reaching kShown proves that the level, the
  // solution and the wallet exist, which the block below relies on.
  if (shown())
    result = Result::kAlreadyShown;
  else if (!current || current->sceneObject().isDestroyRequested() || !solution || solution->hint.empty())
    result = Result::kNoHint;
  else if (!wallet || wallet->coinNumber.Value() < kCost)
    result = Result::kNotEnoughCoins;

  if (result == Result::kShown) {
    wallet->AddCoins(-kCost);
    Build(current->sceneObject(), solution->hint);
    _level = *current;
    _announced = true;
    if (!onShownChanged.Empty()) onShownChanged.Invoke(true);
  }
  platform::EmitEvent("hint", {{"result", ResultName(result)},
                               {"level", level},
                               {"layout", layout},
                               {"cost", result == Result::kShown ? kCost : 0},
                               {"lines", lineCount()},
                               {"coins", wallet ? wallet->coinNumber.Value() : 0}});
  return result;
}

void LevelHint::Build(platform::SceneObject& level,
                      const std::vector<std::vector<platform::Vector2>>& lines) {
  _ghosts.clear();
  _fadedForDrawing = false;
  // A fade left from an earlier hint would go on changing the alpha of the new lines, so it is
  // killed before the factor returns to 1.
  if (_fade) _fade->Kill();
  _alpha = 1;
  platform::Engine& engine = sceneObject().engine();
  for (const std::vector<platform::Vector2>& line : lines) {
    // Under the level object, so that it goes with it; its points are world points.
    platform::SceneObject& o = engine.CreateObject("HintLine", &level.transform());
    o.SetLayer(level.layer());
    auto& renderer = o.AddComponent<platform::LineRenderer>();
    renderer.useWorldSpace = true;
    renderer.startWidth = renderer.endWidth = kWidth;
    renderer.dashLength = kDashLength;
    renderer.gapLength = kGapLength;
    renderer.sortingOrder = kSortingOrder;
    renderer.SetPositionCount(static_cast<int>(line.size()));
    for (size_t i = 0; i < line.size(); ++i)
      renderer.SetPosition(static_cast<int>(i), {line[i].x, line[i].y, 0});
    _ghosts.emplace_back(renderer);
  }
  SetAlpha(1);
}

void LevelHint::Clear() {
  // Remembered before the flag is reset: a return to the desk with no hint announced runs through
  // here too and must not tell the subscribers.
  const bool was = _announced;
  _announced = false;
  for (const platform::Ref<platform::LineRenderer>& ghost : _ghosts)
    if (ghost) platform::Destroy(ghost->sceneObject());
  _ghosts.clear();
  _level.Reset();
  if (_fade) _fade->Kill();
  if (was && !onShownChanged.Empty()) onShownChanged.Invoke(false);
}

void LevelHint::OnEnterFrontDesk(const OrvoFramework::EnterFrontDeskEvent&) { Clear(); }

void LevelHint::SetAlpha(float alpha) {
  _alpha = alpha;
  platform::Color color = kColor;
  // The factor scales the base alpha: at kDrawingAlpha, 0.7 * 0.3 = 0.21.
  color.a = kColor.a * alpha;
  for (const platform::Ref<platform::LineRenderer>& ghost : _ghosts) {
    if (!ghost) continue;
    ghost->startColor = ghost->endColor = color;
  }
}

void LevelHint::FadeTo(float alpha) {
  if (_fade) _fade->Kill();
  // Starts from the present factor, so a finger lifted halfway, at 0.65, brings the lines back
  // from 0.65 without a jump.
  _fade =
      platform::tween::To([this] { return _alpha; }, [this](float a) { SetAlpha(a); }, alpha, kFadeSeconds)
          .SetTarget(*this)
          .SetUnscaledTime();
}

void LevelHint::OnFrame() {
  // Without a hint the searches below are spared.
  if (!_announced) return;
  // Another level object was built (or this one went): the hint was for that attempt.
  const LevelManager* levels = sceneObject().engine().FindObjectOfType<LevelManager>();
  if (!_level || !levels || levels->currentLevel.Get() != _level.Get() || !shown()) {
    Clear();
    return;
  }
  // Found, not made: a scene without lines to draw has no finger to fade for.
  const DrawLine* draw = sceneObject().engine().FindObjectOfType<DrawLine>();
  const bool drawing = draw && draw->isHolding;
  // Acts on a change alone; a fade started anew each frame would keep restarting its 0.3 seconds.
  if (drawing == _fadedForDrawing) return;
  _fadedForDrawing = drawing;
  FadeTo(drawing ? kDrawingAlpha : 1.0f);
}
