#pragma once
// A hint at the dispenser (a component singleton): for kCost coins, the lines of the stored
// solution of the level's layout ("hint" in Level/Solutions) shown as dashed ghost lines, over
// the layout and under the player's own lines. A hint is bought for one attempt: it stays
// through Restart, at no further cost, and goes when the level is left (Done) or another level
// object is built. While a finger draws a line the ghost lines fade to a faint trace; they come
// back in full when it is lifted. They are only drawn: no collider, so the liquid goes through them.
//
// Every request is written to the event log as one line of type "hint":
//   {"type": "hint", "result": "shown" | "again" | "noCoins" | "none", "level": 3, "layout": 3,
//    "cost": 200 (0 unless coins were taken), "lines": 2, "coins": <the count afterwards>}

#include "framework/core/events.h"
#include "framework/core/mono_singleton.h"
#include "platform/core/delegate.h"
#include "platform/math/vector.h"
#include "platform/tween/tween.h"

#include <vector>

class LevelBehaviour;
namespace platform {
class LineRenderer;
}

class LevelHint final : public OrvoFramework::MonoSingleton<LevelHint> {
  SL_COMPONENT(LevelHint)

 public:
  static constexpr int kCost = 200;  // coins
  // The ghost lines: world units along the line, the player's line width, a translucent white
  // that reads on the dispenser's warm background and under the blue of a drawn line.
  static constexpr float kDashLength = 0.22f, kGapLength = 0.14f, kWidth = 0.1f;
  static constexpr platform::Color kColor{1, 1, 1, 0.7f};
  static constexpr int kSortingOrder = 4;      // above the layout, below drawn lines (5)
  static constexpr float kFadeSeconds = 0.3f;  // real time, whatever the game's speed
  // While a finger draws, the ghost lines fade down to this share of their alpha: out of the
  // way of the line being drawn, yet still there to be traced.
  static constexpr float kDrawingAlpha = 0.3f;

  enum class Result {
    kShown,           // coins taken, lines shown
    kAlreadyShown,    // shown already for this attempt: nothing taken
    kNotEnoughCoins,  // fewer than kCost: nothing taken
    kNoHint,          // no level in play, or no stored lines for its layout: nothing taken
  };

  // What a tap on the hint button does.
  Result Request();
  // The ghost lines go (the attempt is over).
  void Clear();

  // Ghost lines are shown for the level in play.
  bool shown() const;
  int lineCount() const;
  // The fade factor of the ghost lines, 1 shown in full, 0 faded out.
  float alpha() const { return _alpha; }

  // Called with `shown()` whenever it changes.
  platform::Delegate<void(bool)> onShownChanged;

  // Registers for the return to the front desk.
  void Init() override;
  // Follows the level object and the finger.
  void OnFrame() override;

 private:
  void OnEnterFrontDesk(const OrvoFramework::EnterFrontDeskEvent&);
  void Build(platform::SceneObject& level, const std::vector<std::vector<platform::Vector2>>& lines);
  void SetAlpha(float alpha);
  void FadeTo(float alpha);

  std::vector<platform::Ref<platform::LineRenderer>> _ghosts;
  platform::Ref<LevelBehaviour> _level;  // the level object the hint was bought for
  float _alpha = 1;
  bool _fadedForDrawing = false;
  platform::Ref<platform::Tween> _fade;
  bool _registered = false;
  bool _announced = false;  // onShownChanged last said true
};
