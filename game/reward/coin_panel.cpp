/*
 * Keeps two counters current by listening: the wallet pushes its coin count into one, and a stars
 * event makes the other read LevelStars::Total() again. Both are also filled once at start, so
 * neither waits for a first change.
 */
#include "game/reward/coin_panel.h"

#include "framework/core/event_manager.h"
#include "framework/core/unregister_trigger.h"
#include "game/level/level_stars.h"
#include "game/reward/game_manager.h"
#include "platform/ui/rect_transform.h"

#include <string>

platform::Transform* CoinPanel::CoinTran() const {
  platform::Ref<platform::Image> icon = CoinIcon_Ima();
  return icon ? &icon->transform() : nullptr;
}

platform::Transform* CoinPanel::DiamondTran() const {
  platform::Ref<platform::Image> icon = DiamondIcon_Ima();
  return icon ? &icon->transform() : nullptr;
}

void CoinPanel::OnStart() {
  auto registration = OrvoFramework::EventManager::OrvoInstance()->Register<StarsChangedEvent>(
      OrvoFramework::EventHandler<StarsChangedEvent>(this, &CoinPanel::OnStarsChanged));
  // Ties the registration to the scene object's life, because the handler points at this panel.
  OrvoFramework::UnRegisterExtension::UnRegisterWhenSceneObjectDestroyed(registration, sceneObject());
  // Comes before the wallet check, so the star total shows even without a GameManager.
  ShowStarTotal();
  GameManager* gm = GameManager::OrvoInstance();
  if (!gm) return;
  gm->coinNumber.RegisterOnValueChange(this, &CoinPanel::OnCoinNumberChanged).TriggerOnValueChange();
}

std::string CoinPanel::shownStarTotal() const {
  platform::Ref<platform::Text> number = DiamondNumber_Tex();
  return number ? number->text : std::string();
}

void CoinPanel::OnStarsChanged(const StarsChangedEvent&) { ShowStarTotal(); }

void CoinPanel::ShowStarTotal() {
  if (platform::Ref<platform::Text> number = DiamondNumber_Tex())
    number->text = std::to_string(LevelStars::Total());
}

bool CoinPanel::OnCoinNumberChanged(int, int current) {
  platform::Ref<platform::Text> number = CoinNumber_Tex();
  platform::Ref<platform::Image> icon = CoinIcon_Ima();
  platform::Ref<platform::Image> background = CoinNumberBg_Ima();
  // With any of the three widgets absent, neither the text nor the width changes.
  if (!number || !icon || !background) return true;
  number->text = std::to_string(current);
  // The value passed in, not coinNumber.Value(): the wallet still holds the old count here.
  const float width = number->preferredWidth() + icon->rectTransform().rect().width;
  // The background spans number and icon together: a 60 wide number and a 40 wide icon give 100.
  background->rectTransform().SetSizeWithCurrentAnchors(platform::RectAxis::kHorizontal, width);
  return true;
}
