#pragma once
// The coin-fly layer: opened at start-up and never hidden, it owns a growing pool of flying
// coins (CoinTween, from the template "UI/CoinTween") and flies them from a start point to a
// target, handing each landing coin's share of an amount to the caller.
//
// ShowCoins flies five coins; coin i flies at 1 + 0.1 i, so coin 0, which carries the remainder
// of the split and the completion, lands last. Coins are reused once their fade has ended and
// are never destroyed.

#include "framework/ui/orvo_base_panel.h"
#include "framework/ui/panel_widget.h"
#include "game/reward/coin_tween.h"
#include "platform/core/delegate.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

#include <vector>

namespace platform {
class Template;
}
class CoinPanel;

class CoinTweenPanelProperty : public OrvoFramework::OrvoBasePanel {
 protected:
  OrvoFramework::PanelWidget<platform::RectTransform> Coins_Rec{*this, "Coins"};
  OrvoFramework::PanelWidget<platform::RectTransform> BezierControlPoint_Rec{*this, "BezierControlPoint"};
  OrvoFramework::PanelWidget<platform::RectTransform> TempRect_Rec{*this, "TempRect"};
};

class CoinTweenPanel final : public CoinTweenPanelProperty {
  SL_COMPONENT(CoinTweenPanel)

 public:
  using CoinAction = platform::Callback<void(int)>;
  using Action = platform::Callback<void()>;

  static constexpr int kCoinsPerRequest = 5;

  // The per-coin callback of the latest request.
  CoinAction onReceivedCoin;

  // Flies five coins from `startPos` (world) to `targetTrans` (the coin counter's icon when
  // null), splitting `coinAmount` among them; `_onReceivedCoin` gets each share as it lands,
  // `onComplete` runs after the last landing. `type` 0 curves every coin through the control
  // point; 1 to 5 scatter it.
  void ShowCoins(platform::Vector3 startPos, platform::Transform* targetTrans, int coinAmount, int type,
                 CoinAction _onReceivedCoin = nullptr, Action onComplete = nullptr, float duration = 1.0f);
  // The same from an anchored position in the panel's layout.
  void ShowCoins(platform::Vector2 anchorPos, platform::Transform* targetTrans, int coinAmount, int type,
                 CoinAction _onReceivedCoin = nullptr, Action onComplete = nullptr, float duration = 1.0f);
  // One coin carrying the whole amount at speed factor `acce`; returns it.
  CoinTween* ShowSingleCoin(platform::Vector3 startPos, platform::Transform* targetTrans, int coinAmount,
                            int type, float acce, CoinAction _onReceivedCoin = nullptr,
                            Action onComplete = nullptr, float duration = 1.0f);
  CoinTween* ShowSingleCoin(platform::Vector2 anchorPos, platform::Transform* targetTrans, int coinAmount,
                            int type, float acce, CoinAction _onReceivedCoin = nullptr,
                            Action onComplete = nullptr, float duration = 1.0f);

  // Every coin the panel owns, in the order found or created.
  const std::vector<platform::Ref<CoinTween>>& coins() const { return coinTweens; }

  // Takes the place of the base creation hook (the panel has no buttons).
  void OnCreate() override;
  void OnStart() override;

 private:
  void IncreaseCoin(int coin);
  std::vector<CoinTween*> GetTweenList(int count);
  platform::Vector3 GetBezierPosByType(int typeIndex);
  void OnTweenCompleted(int index, int finalCoin, int timeCoin, Action returnAction);
  platform::Transform* TargetOr(platform::Transform* targetTrans) const;
  platform::Vector3 AnchorToWorld(platform::Vector2 anchorPos);

  platform::Ref<platform::Template> coinTweenTemplate;
  platform::Ref<platform::Transform> tweenParentTrans;
  std::vector<platform::Ref<CoinTween>> coinTweens;
  platform::Ref<platform::RectTransform> tempRect;
  platform::CanvasRenderMode canvasRenderMode = platform::CanvasRenderMode::kScreenSpaceOverlay;
  platform::Ref<platform::Transform> bezierControlPoint;
  platform::Ref<CoinPanel> coinPanel;
};
