/*
 * Fills one order row from its public fields: icon and name once in Show, amount and mark on each
 * UpdateProgress. Show, a restart and outside callers all change the amount through
 * UpdateProgress, so text and mark follow the same number. The standing is derived from the amount
 * and target on demand; only the last loaded mark is remembered.
 */
#include "game/level/show_need_drink_number_item.h"

#include "framework/core/event_manager.h"
#include "framework/core/events.h"
#include "framework/res/res_manager.h"
#include "game/dispenser/percent.h"
#include "platform/core/number_text.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <cmath>

using OrvoFramework::EventManager;
using OrvoFramework::ReStartEvent;

namespace {}  // namespace

void ShowNeedDrinkNumberItem::VisitFields(platform::FieldVisitor& v) {
  v("drinkName", drinkName);
  v("currentNumber", currentNumber);
  v("needNumber", needNumber);
  v("isNeedIceImage", isNeedIceImage);
  v("drinkIconImage", drinkIconImage);
  v("needNumberText", needNumberText);
  v("isShowCurrent", isShowCurrent);
  v("nameText", nameText);
  v("standingImage", standingImage);
}

void ShowNeedDrinkNumberItem::OnStart() {
  // Kept for the row's whole life, also while it waits in its pool: a bound member is skipped
  // once the row is destroyed.
  EventManager::OrvoInstance()->Register<ReStartEvent>(
      OrvoFramework::EventHandler<ReStartEvent>(this, &ShowNeedDrinkNumberItem::OnReStart));
}

void ShowNeedDrinkNumberItem::OnReStart(const ReStartEvent&) {
  currentNumber = 0;
  UpdateProgress(0);
}

// Set `drinkName`, `needNumber` and `isShowCurrent` before calling this; a later change to the
// target or mode appears only at the next UpdateProgress.
void ShowNeedDrinkNumberItem::Show() {
  if (drinkIconImage) {
    // The asset path uses DrinkNameText, while the label below uses DrinkDisplayName.
    const std::string path = "DrinkIcon/" + std::string(DrinkNameText(drinkName));
    drinkIconImage->sprite = OrvoFramework::ResManager::OrvoInstance()->Load<platform::Sprite>(path);
  }
  if (nameText) nameText->text = std::string(DrinkDisplayName(drinkName));
  currentNumber = 0;
  UpdateProgress(0);
}

std::string ShowNeedDrinkNumberItem::ProgressText(float current, float need, bool showCurrent) {
  if (!showCurrent) return TargetText(need);
  return PercentText(current) + "/\n" + TargetText(need);
}

std::string ShowNeedDrinkNumberItem::TargetText(float need) { return platform::NumberToText(need) + "%"; }

void ShowNeedDrinkNumberItem::UpdateProgress(float number) {
  currentNumber = number;
  if (needNumberText) needNumberText->text = ProgressText(currentNumber, needNumber, isShowCurrent);
  ShowStanding();
}

bool ShowNeedDrinkNumberItem::GetIsComplete() const {
  // The bound is exclusive: with a target of 30, an amount of 10.5 or 49.5 is complete, while 10
  // and 50 are not.
  return std::fabs(currentNumber - needNumber) < kCompleteTolerance;
}

ShowNeedDrinkNumberItem::Standing ShowNeedDrinkNumberItem::GetStanding() const {
  // Tested first, so an amount slightly above the target still counts as within: for a target of
  // 30, 45 is kWithin and 50 is kOver.
  if (GetIsComplete()) return Standing::kWithin;
  return currentNumber > needNumber ? Standing::kOver : Standing::kShort;
}

void ShowNeedDrinkNumberItem::ShowStanding() {
  if (!standingImage) return;
  const Standing standing = GetStanding();
  // At the front desk the row only states the target; short of it there is nothing to say yet.
  const bool shown = isShowCurrent && standing != Standing::kShort;
  if (standingImage->sceneObject().activeSelf() != shown) standingImage->sceneObject().SetActive(shown);
  // A hidden mark keeps its sprite and remembered standing, so going from within to short and back
  // shows the tick again without another load.
  if (!shown || (_markLoaded && _markStanding == standing)) return;
  _markLoaded = true;
  _markStanding = standing;
  const char* path = standing == Standing::kWithin ? kTickSprite : kWarningSprite;
  standingImage->sprite = OrvoFramework::ResManager::OrvoInstance()->Load<platform::Sprite>(path);
}
