#include "game/level/show_need_drink_number_item.h"

#include "framework/core/event_manager.h"
#include "framework/core/events.h"
#include "framework/res/res_manager.h"
#include "game/dispenser/percent.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <charconv>
#include <cmath>

using OrvoFramework::EventManager;
using OrvoFramework::ReStartEvent;

namespace {

// The shortest text that reads back as `value` ("30", "33.5"): a number's default format.
std::string NumberText(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

void ShowNeedDrinkNumberItem::VisitFields(platform::FieldVisitor& v) {
  v("drinkName", drinkName);
  v("currentNumber", currentNumber);
  v("needNumber", needNumber);
  v("isNeedIceImage", isNeedIceImage);
  v("drinkIconImage", drinkIconImage);
  v("needNumberText", needNumberText);
  v("isShowCurrent", isShowCurrent);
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

void ShowNeedDrinkNumberItem::Show() {
  if (drinkIconImage) {
    const std::string path = "DrinkIcon/" + std::string(DrinkNameText(drinkName));
    drinkIconImage->sprite = OrvoFramework::ResManager::OrvoInstance()->Load<platform::Sprite>(path);
  }
  currentNumber = 0;
  UpdateProgress(0);
}

std::string ShowNeedDrinkNumberItem::ProgressText(float current, float need, bool showCurrent) {
  if (!showCurrent) return NumberText(need) + "%";
  return PercentText(current) + "/\n" + NumberText(need) + "%";
}

void ShowNeedDrinkNumberItem::UpdateProgress(float number) {
  currentNumber = number;
  if (needNumberText) needNumberText->text = ProgressText(currentNumber, needNumber, isShowCurrent);
}

bool ShowNeedDrinkNumberItem::GetIsComplete() const {
  return std::fabs(currentNumber - needNumber) < kCompleteTolerance;
}
