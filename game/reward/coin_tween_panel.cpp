/*
 * Flies coins across the screen and reports each landing to whoever asked. Both request styles
 * resolve a target through TargetOr, take coins from the pool through GetTweenList, and hand
 * CoinTween::Move a bezier control point and an arrival callback. The overloads taking an anchored
 * position only convert it to world space and forward. OnCreate must have run before a request,
 * because it fills the pool, the template and the layout references; the default target is looked
 * up later, in OnStart.
 */
#include "game/reward/coin_tween_panel.h"

#include "framework/res/res_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/reward/coin_panel.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/template.h"

using platform::Transform;
using platform::Vector2;
using platform::Vector3;

namespace {
constexpr const char* kCoinTemplatePath = "UI/CoinTween";
}

void CoinTweenPanel::OnCreate() {
  coinTweenTemplate = OrvoFramework::ResManager::OrvoInstance()->Load<platform::Template>(kCoinTemplatePath);
  std::vector<CoinTween*> found;
  sceneObject().GetComponentsInChildren(found, true);
  // Coins already placed in the layout enter the pool first, so GetTweenList considers them before
  // those it has created.
  for (CoinTween* c : found) coinTweens.emplace_back(c);
  tweenParentTrans = transform().Find("Coins");
  bezierControlPoint = transform().Find("BezierControlPoint");
  if (Transform* temp = transform().Find("TempRect")) tempRect = platform::RectTransform::Of(*temp);
  for (Transform* t = &transform(); t; t = t->parent()) {
    if (auto* canvas = t->sceneObject().GetComponent<platform::Canvas>()) {
      canvasRenderMode = canvas->renderMode();
      break;
    }
  }
  if (!coinTweenTemplate)
    platform::log::Error(std::string("CoinTweenPanel: no coin template at ") + kCoinTemplatePath);
}

void CoinTweenPanel::OnStart() {
  CoinPanel* panel = nullptr;
  if (OrvoFramework::UIManager* ui = OrvoFramework::UIManager::OrvoInstance()) ui->GetPanel(panel);
  coinPanel = panel;
}

// An explicit target wins. The fallback is the counter icon, and the result is null when OnStart
// has not found the coin panel.
Transform* CoinTweenPanel::TargetOr(Transform* targetTrans) const {
  if (targetTrans) return targetTrans;
  return coinPanel ? coinPanel->CoinTran() : nullptr;
}

void CoinTweenPanel::ShowCoins(Vector3 startPos, Transform* targetTrans, int coinAmount, int type,
                               CoinAction _onReceivedCoin, Action onComplete, float duration) {
  Transform* target = TargetOr(targetTrans);
  transform().SetAsLastSibling();  // above every panel, the one that asked included
  // May return fewer than five coins when the template or its parent is absent, so the split below
  // uses the real list size.
  std::vector<CoinTween*> list = GetTweenList(kCoinsPerRequest);
  onReceivedCoin = _onReceivedCoin;
  const int n = static_cast<int>(list.size());
  // Has to stay ahead of the split, which divides by n.
  if (n == 0) return;
  // Truncating division; the remainder (with the amount's sign) goes to coin 0.
  const int share = coinAmount / n;
  // With 103 coins and n = 5, share is 20 and finalShare is 20 + 3 = 23, so 4 * 20 + 23 = 103.
  // With -7, share is -1 and finalShare is -1 - 2 = -3, which again adds up to -7.
  const int finalShare = share + coinAmount % n;
  for (int i = 0; i < n; ++i) {
    // The callbacks are captured by value, so this batch keeps reporting to its own caller even
    // after a later request has replaced the onReceivedCoin member.
    Action arrival = [i, share, finalShare, _onReceivedCoin, onComplete] {
      if (i == 0) {
        if (_onReceivedCoin) _onReceivedCoin(finalShare);
        if (onComplete) onComplete();
      } else if (_onReceivedCoin) {
        _onReceivedCoin(share);
      }
    };
    // The control point is drawn anew for each coin, which is what spreads a batch over different
    // curves when the type is not 0.
    list[i]->Move(i, startPos, GetBezierPosByType(type), target, -1, arrival, duration);
  }
}

// Lets the layout do the conversion: TempRect is moved to the anchored position and its resulting
// world position is read back. Its place is scratch state, overwritten by each call. Without it,
// the panel's own position is the start.
Vector3 CoinTweenPanel::AnchorToWorld(Vector2 anchorPos) {
  if (!tempRect) return transform().position();
  tempRect->SetAnchoredPosition(anchorPos);
  return tempRect->position();
}

void CoinTweenPanel::ShowCoins(Vector2 anchorPos, Transform* targetTrans, int coinAmount, int type,
                               CoinAction _onReceivedCoin, Action onComplete, float duration) {
  const Vector3 start = AnchorToWorld(anchorPos);
  onReceivedCoin = _onReceivedCoin;
  ShowCoins(start, targetTrans, coinAmount, type, _onReceivedCoin, onComplete, duration);
}

CoinTween* CoinTweenPanel::ShowSingleCoin(Vector3 startPos, Transform* targetTrans, int coinAmount, int type,
                                          float acce, CoinAction _onReceivedCoin, Action onComplete,
                                          float duration) {
  Transform* target = TargetOr(targetTrans);
  onReceivedCoin = _onReceivedCoin;
  std::vector<CoinTween*> list = GetTweenList(1);
  if (list.empty()) return nullptr;
  // The coin may land after the panel is gone. The reference is tested then, so the share is
  // dropped while onComplete still runs.
  platform::Ref<CoinTweenPanel> self(this);
  Action arrival = [self, coinAmount, onComplete] {
    if (self) self->IncreaseCoin(coinAmount);
    if (onComplete) onComplete();
  };
  list[0]->Move(0, startPos, GetBezierPosByType(type), target, acce, arrival, duration);
  return list[0];
}

CoinTween* CoinTweenPanel::ShowSingleCoin(Vector2 anchorPos, Transform* targetTrans, int coinAmount, int type,
                                          float acce, CoinAction _onReceivedCoin, Action onComplete,
                                          float duration) {
  return ShowSingleCoin(AnchorToWorld(anchorPos), targetTrans, coinAmount, type, acce, _onReceivedCoin,
                        onComplete, duration);
}

void CoinTweenPanel::IncreaseCoin(int coin) {
  if (onReceivedCoin) onReceivedCoin(coin);
}

// Collects idle coins first and creates new ones only for the shortfall. If three of five pooled
// coins are in flight, a request for five takes the two idle ones and instantiates three, leaving
// a pool of eight.
std::vector<CoinTween*> CoinTweenPanel::GetTweenList(int count) {
  std::vector<CoinTween*> result;
  for (const platform::Ref<CoinTween>& c : coinTweens) {
    if (static_cast<int>(result.size()) >= count) break;
    // Being inactive in the hierarchy is what marks a coin as free. Pool entries whose coin no
    // longer exists are passed over.
    if (c && !c->sceneObject().activeInHierarchy()) result.push_back(c.Get());
  }
  while (static_cast<int>(result.size()) < count) {
    if (!coinTweenTemplate || !tweenParentTrans) break;  // logged at creation
    platform::SceneObject& made = platform::Instantiate(*coinTweenTemplate, tweenParentTrans.Get());
    CoinTween* coin = made.GetComponent<CoinTween>();
    if (!coin) {
      platform::log::Error(std::string("CoinTweenPanel: the template ") + kCoinTemplatePath +
                           " has no CoinTween");
      // The instance is destroyed because nothing would own it, and the loop stops because the
      // same template would fail again.
      platform::Destroy(made);
      break;
    }
    coinTweens.emplace_back(coin);
    result.push_back(coin);
  }
  return result;
}

// Starts from the BezierControlPoint object, or from the panel if there is none, and adds a random
// offset chosen by type. Types outside 1 to 5 add nothing.
Vector3 CoinTweenPanel::GetBezierPosByType(int typeIndex) {
  const Vector3 p = bezierControlPoint ? bezierControlPoint->position() : transform().position();
  // Screen-space-with-camera canvases measure in world units; overlay and world-space ones in
  // pixels, where the offsets are a hundred times larger. This platform's canvases are overlays.
  const float u = 100;
  float dx = 0, dy = 0;
  switch (typeIndex) {
    case 1:
      // Float bounds give a continuous horizontal offset, while the integer bounds for dy give
      // whole steps. A dy of -2 moves the point 200 units down after scaling by u.
      dx = platform::Random::Range(1.5f, -1.5f);
      dy = static_cast<float>(platform::Random::Range(-2, 0));
      break;
    case 2:
      dx = static_cast<float>(platform::Random::Range(3, -3));
      dy = static_cast<float>(platform::Random::Range(-3, 0));
      break;
    case 3:
      dx = static_cast<float>(platform::Random::Range(6, -6));
      dy = static_cast<float>(platform::Random::Range(-3, 3));
      break;
    case 4:
      dx = static_cast<float>(platform::Random::Range(6, -6));
      dy = static_cast<float>(platform::Random::Range(-3, 0));
      break;
    case 5:
      dx = static_cast<float>(platform::Random::Range(7, -6));
      dy = static_cast<float>(platform::Random::Range(-8, 0));
      break;
    default:
      break;
  }
  return p + Vector3{u * dx, u * dy, 0};
}

void CoinTweenPanel::OnTweenCompleted(int index, int finalCoin, int timeCoin, Action returnAction) {
  if (index != 0) {
    IncreaseCoin(timeCoin);
    return;
  }
  IncreaseCoin(finalCoin);
  if (returnAction) returnAction();
}
