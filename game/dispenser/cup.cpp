/*
 * Takes liquid one arrival at a time through AddWater, which updates the totals first and then
 * everything that shows them: colours, band, percentage text, trigger area and the panel. Init
 * brings the same state back to empty, both at the start and on each restart event. The attempt
 * record is told of both, so its count of absorbed particles starts over together with the cup's.
 */
#include "game/dispenser/cup.h"

#include "framework/core/event_manager.h"
#include "framework/core/events.h"
#include "framework/core/unregister_trigger.h"
#include "framework/ui/ui_manager.h"
#include "game/audio/game_sound.h"
#include "game/dispenser/haptic_pulse.h"
#include "game/dispenser/percent.h"
#include "game/level/attempt_record.h"
#include "game/level/game_panel.h"
#include "platform/render/liquid_container.h"
#include "platform/render/text_mesh.h"
#include "platform/scene/scene_object.h"
#include "platform/time/time.h"

#include <algorithm>

namespace {

// Vertical scale of the trigger area: at a reset, and the least it takes while filling.
constexpr float kTriggerAtReset = 0.1f;
constexpr float kTriggerWhileFilling = 0.01f;

}  // namespace

void Cup::VisitFields(platform::FieldVisitor& v) {
  v("text", text);
  v("maxNumber", maxNumber);
  v("liquidVolume", liquidVolume);
  v("triggerArea", triggerArea);
  v("number", number);
  v("haveIce", haveIce);
}

void Cup::OnStart() {
  GamePanel* panel = nullptr;
  if (OrvoFramework::UIManager* ui = OrvoFramework::UIManager::OrvoInstance()) ui->GetPanel(panel);
  _gamePanel = panel;
  Init();
  auto registration = OrvoFramework::EventManager::OrvoInstance()->Register<OrvoFramework::ReStartEvent>(
      OrvoFramework::EventHandler<OrvoFramework::ReStartEvent>(this, &Cup::OnReStart));
  // Ties the registration to the scene object's life, which is why the cup has no OnDestroy to
  // unregister in.
  OrvoFramework::UnRegisterExtension::UnRegisterWhenSceneObjectDestroyed(registration, sceneObject());
}

void Cup::OnReStart(const OrvoFramework::ReStartEvent&) { Init(); }

void Cup::OnFrame() { vibraInter += platform::Time::deltaTime(); }

float Cup::Fill() const { return maxNumber > 0 ? number / static_cast<float>(maxNumber) : 0.0f; }

void Cup::ShowAmount(float triggerMin) {
  if (liquidVolume) liquidVolume->level = Fill();
  if (text) text->text = PercentText(number);
  // With a capacity of 100, one particle of 0.1 gives a fill of 0.001, which is raised to 0.01
  // while filling; at 50 the scale is 0.5. The upper limit matters because the last arrival can
  // push the fill a little past 1.
  if (triggerArea) triggerArea->SetLocalScale({1, std::clamp(Fill(), triggerMin, 1.0f), 1});
}

void Cup::Init() {
  haveIce = false;
  number = 0;
  _absorbedNumber = 0;
  // An empty cup is a new attempt.
  if (AttemptRecord* record = AttemptRecord::OrvoInstance()) record->Begin();
  ShowAmount(kTriggerAtReset);
  if (liquidVolume) liquidVolume->ClearBands();
  currentHaveDrinkNumber.clear();
  for (DrinkName kind : kAllDrinkNames) currentHaveDrinkNumber.emplace(kind, 0.0f);
}

bool Cup::AddWater(float addNumber, DrinkName drinkName, platform::Color _color) {
  // Tests the amount before the addition, so the last accepted arrival may carry the total past
  // maxNumber, by less than addNumber. A cup with a capacity of 0 counts as full from the start.
  if (IsFull()) return false;
  const platform::Color c = CupLiquidColor(drinkName).value_or(_color);
  platform::LiquidContainer* liquid = liquidVolume.Get();
  if (liquid) {
    // The first arrival sets the colours outright, as there is nothing yet to mix with. Later ones
    // move them a tenth of the way: after ten arrivals of another colour about 35% of the old one
    // is left.
    if (number <= 0) {
      liquid->surfaceColor = liquid->bodyColor = c;
    } else {
      liquid->surfaceColor = platform::Color::Lerp(liquid->surfaceColor, c, kColorMix);
      liquid->bodyColor = platform::Color::Lerp(liquid->bodyColor, c, kColorMix);
    }
  }
  // The first particle gives no pulse, and the timer only grows in OnFrame, so several arrivals in
  // one frame give one pulse at most.
  if (number > 0 && vibraInter > kVibraInterval) {
    vibraInter = 0;
    PlayPourPulse();
  }
  number += addNumber;
  const float kindAmount = currentHaveDrinkNumber[drinkName] += addNumber;
  ++_absorbedNumber;
  if (AttemptRecord* record = AttemptRecord::OrvoInstance()) record->Absorbed();
  GameSound::Drop(_absorbedNumber);
  // The glass shows each kind as a band of the colour it was poured in, stacked in the order the
  // kinds first arrived, each as thick as the kind's amount.
  if (liquid) liquid->SetBand(static_cast<int>(drinkName), {_color.r, _color.g, _color.b, 1}, kindAmount);
  ShowAmount(kTriggerWhileFilling);
  if (_gamePanel) {
    _gamePanel->UpdateNeedDrinkNumber(drinkName, kindAmount);
    // Reached as full only by the arrival that fills the cup, since later ones are refused at the
    // top.
    if (IsFull()) _gamePanel->ShowDoneBtn(true);
  }
  return true;
}
