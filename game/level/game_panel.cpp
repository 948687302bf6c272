/*
 * Runs the game's main panel: the customer's order, shown at the desk and again at the dispenser,
 * and the buttons that drive an attempt. Start clears the scene, switches station, announces it,
 * shows the level and fills the dispenser rows; UpdateNeedDrinkNumber then feeds amounts into
 * those rows; Done switches back and sends the event on which the front desk reads GetIsComplete.
 * Both order areas draw their rows from one pool, so filling one empties the other. The ice wish
 * stored when the desk shows an order is reused at the dispenser, so the desk has to come first.
 */
#include "game/level/game_panel.h"

#include "framework/audio/audio_path.h"
#include "framework/core/event_manager.h"
#include "framework/core/events.h"
#include "framework/pool/object_pool.h"
#include "framework/pool/object_pool_manager.h"
#include "framework/res/res_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/audio/game_sound.h"
#include "game/dispenser/draw_line.h"
#include "game/dispenser/ice.h"
#include "game/dispenser/water_ball.h"
#include "game/dispenser/water_outlet_manager.h"
#include "game/frontdesk/customer_manager.h"
#include "game/frontdesk/game_scenes_manager.h"
#include "game/level/game_clock.h"
#include "game/level/level_hint.h"
#include "game/level/level_manager.h"
#include "game/level/level_select_panel.h"
#include "game/level/pause_panel.h"
#include "game/level/settings_panel.h"
#include "platform/render/sprite.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tweens.h"

using OrvoFramework::EventManager;
using OrvoFramework::ObjectPoolManager;
using platform::Ref;
using platform::Transform;
using platform::Vector2;
using platform::Vector3;

void GamePanel::VisitFields(platform::FieldVisitor& v) { v("isNeedIce", isNeedIce); }

void GamePanel::OnCreate() {
  GamePanelProperty::OnCreate();
  // One pool of one row template serves both order areas; it lives on the panel's own object.
  _objectPool = sceneObject().AddComponent<OrvoFramework::ObjectPool>();
  _objectPool->Init({SHOWNEEDDRINKNUMBER, SHOWNEEDDRINKNUMBER, kRowPoolId});
}

void GamePanel::ButtonRegister() {
  if (auto b = StartBtn_Btn()) b->onClick.Add(this, &GamePanel::OnStartBtnBtnClick);
  if (auto b = DoneBtn_Btn()) b->onClick.Add(this, &GamePanel::OnDoneBtnBtnClick);
  if (auto b = RestartBtn_Btn()) b->onClick.Add(this, &GamePanel::OnRestartBtnBtnClick);
  if (auto b = SettingsBtn_Btn()) b->onClick.Add(this, &GamePanel::OnSettingsBtnBtnClick);
  if (auto b = PauseBtn_Btn()) b->onClick.Add(this, &GamePanel::OnPauseBtnBtnClick);
  if (auto b = UndoBtn_Btn()) b->onClick.Add(this, &GamePanel::OnUndoBtnBtnClick);
  if (auto b = SpeedBtn_Btn()) b->onClick.Add(this, &GamePanel::OnSpeedBtnBtnClick);
  RegisterHintButton();
  RegisterLevelsBtn();
}

// Each showing starts at the front-desk area, whichever area was open when the panel was hidden.
void GamePanel::Show() {
  GamePanelProperty::Show();
  ShowFrontDeskScenePanel();
}

void GamePanel::Hide() { GamePanelProperty::Hide(); }

void GamePanel::Adapt(OrvoFramework::DeviceInfo::DeviceDPIType dpiType) {
  GamePanelProperty::Adapt(dpiType);
  if (dpiType != OrvoFramework::DeviceInfo::DeviceDPIType::iPad) return;
  if (auto area = CustomerDemandD_Rec()) {
    area->SetAnchoredPosition(kDemandDPositionIPad);
    area->SetLocalScale(Vector3::One() * kDemandDScaleIPad);
  }
}

void GamePanel::SetActive(Transform* t, bool active) {
  if (t) t->sceneObject().SetActive(active);
}

void GamePanel::ShowFrontDeskScenePanel() {
  SetActive(DeverageDispenserScene_Rec().Get(), false);
  SetActive(FrontDeskScene_Rec().Get(), true);
}

void GamePanel::ShowDeverageDispenserScenePanel() {
  SetActive(DeverageDispenserScene_Rec().Get(), true);
  SetActive(FrontDeskScene_Rec().Get(), false);
}

void GamePanel::ShowStartBtn(bool active) {
  if (auto b = StartBtn_Btn()) b->sceneObject().SetActive(active);
  // Level select comes and goes with Start, so it is hidden once an attempt begins.
  ShowLevelsBtn(active);
}

void GamePanel::ShowDoneBtn(bool active) {
  if (auto b = DoneBtn_Btn()) b->sceneObject().SetActive(active);
}

void GamePanel::ShowRestartBtn(bool active) {
  if (auto b = RestartBtn_Btn()) b->sceneObject().SetActive(active);
}

void GamePanel::HideCustomerDemand() { SetActive(CustomerDemandF_Rec().Get(), false); }

void GamePanel::ShowIceWish(Transform& area) {
  // The order rows carry the same component, so this runs after the old rows are back in the pool
  // and before new ones are spawned; otherwise the lookup could find a row instead of the area's
  // own indicator.
  ShowNeedDrinkNumberItem* indicator = area.sceneObject().GetComponentInChildren<ShowNeedDrinkNumberItem>();
  if (!indicator || !indicator->isNeedIceImage) return;
  indicator->isNeedIceImage->sprite = OrvoFramework::ResManager::OrvoInstance()->Load<platform::Sprite>(
      isNeedIce ? "DrinkIcon/True" : "DrinkIcon/False");
}

void GamePanel::SpawnRows(Transform& area, const NeedDrinkDic& needDrink, const RowLayout& layout,
                          std::vector<Ref<ShowNeedDrinkNumberItem>>* rows) {
  if (!_objectPool) return;
  int k = 0;
  for (const auto& [kind, share] : needDrink) {
    // k counts entries, not spawned rows: the third entry sits two rowStep below firstRow, and an
    // entry whose spawn fails leaves its place empty instead of pulling the rest up.
    const Vector3 at{layout.firstRow.x, layout.firstRow.y - layout.rowStep * static_cast<float>(k++), 0};
    Transform* spawned = _objectPool->SpawnObject(at, platform::Quaternion::Identity(), &area);
    ShowNeedDrinkNumberItem* row =
        spawned ? spawned->sceneObject().GetComponent<ShowNeedDrinkNumberItem>() : nullptr;
    if (!row) continue;
    // A pooled row may last have served the other area, so the layout values are written again on
    // every spawn.
    if (row->drinkIconImage)
      row->drinkIconImage->transform().SetLocalScale({layout.iconScale, layout.iconScale, 0});
    if (row->needNumberText) {
      row->needNumberText->fontSize = layout.fontSize;
      if (auto* rect = dynamic_cast<platform::RectTransform*>(&row->needNumberText->transform()))
        rect->SetAnchoredPosition(layout.textPos);
    }
    if (row->nameText) {
      row->nameText->fontSize = layout.nameFontSize;
      if (auto* rect = dynamic_cast<platform::RectTransform*>(&row->nameText->transform())) {
        rect->SetAnchoredPosition(layout.namePos);
        rect->SetSizeDelta(layout.nameSize);
      }
    }
    row->isShowCurrent = layout.isShowCurrent;
    row->drinkName = kind;
    row->needNumber = share;
    row->Show();
    // Only the dispenser passes a list; front-desk rows are for display and neither take amounts
    // nor count in the verdict.
    if (rows) rows->emplace_back(row);
  }
}

void GamePanel::ShowCustomerDemand_FrontDeskScene(const NeedDrinkDic& needDrink, bool needIce) {
  if (_objectPool) _objectPool->DeSpawnObjectAll();
  // Kept for the dispenser, whose order call gets no ice flag and reads this member in
  // ShowIceWish.
  isNeedIce = needIce;
  Ref<platform::RectTransform> area = CustomerDemandF_Rec();
  if (!area) return;
  area->sceneObject().SetActive(true);
  ShowIceWish(*area);
  // The background grows with the order: three kinds give a height of 3 * kFrontBgPerKind +
  // kFrontBgBase.
  const float kinds = static_cast<float>(needDrink.size());
  if (auto bg = Bg_Ima()) {
    if (auto* rect = dynamic_cast<platform::RectTransform*>(&bg->transform()))
      rect->SetSizeDelta({kFrontBgWidth, kinds * kFrontBgPerKind + kFrontBgBase});
  }
  SpawnRows(*area, needDrink,
            {kFrontFirstRow, kFrontRowStep, kFrontIconScale, kFrontFontSize, kFrontTextPos, false,
             kFrontNamePos, kFrontNameSize, kFrontNameFontSize},
            nullptr);
}

void GamePanel::ShowCustomerDemand_DeverageDispenserScene(const NeedDrinkDic& needDrink) {
  Ref<platform::RectTransform> area = CustomerDemandD_Rec();
  if (!area) return;
  // The card first appears where the front-desk one was, gives one punch, then slides to its own
  // place, so the order seems to travel along with the player.
  if (Ref<platform::RectTransform> front = CustomerDemandF_Rec()) area->SetPosition(front->position());
  Ref<platform::RectTransform> slide = area;
  platform::tween::PunchScale(*area, kDemandPunch, kDemandPunchSeconds, 1, 1).OnComplete([slide] {
    if (slide)
      platform::tween::AnchorPos(*slide, kDemandDPosition, kDemandSlideSeconds, false)
          .SetEase(platform::Ease::kLinear);
  });

  // The references go before their rows return to the pool, because the pool hands the same
  // objects out again and an old reference would then update the wrong row.
  showNeedDrinkNumberItemList.clear();
  if (_objectPool) _objectPool->DeSpawnObjectAll();
  ShowIceWish(*area);
  const float kinds = static_cast<float>(needDrink.size());
  if (auto bg = CustomerDemandDBg_Ima()) {
    if (auto* rect = dynamic_cast<platform::RectTransform*>(&bg->transform()))
      rect->SetSizeDelta({kDispenserBgWidth, kinds * kDispenserBgPerKind + kDispenserBgBase});
  }
  SpawnRows(*area, needDrink,
            {kDispenserFirstRow, kDispenserRowStep, kDispenserIconScale, kDispenserFontSize,
             kDispenserTextPos, true, kDispenserNamePos, kDispenserNameSize, kDispenserNameFontSize},
            &showNeedDrinkNumberItemList);
}

// The kinds of an order are distinct, so at most one row matches; a kind that was not ordered
// changes nothing here.
void GamePanel::UpdateNeedDrinkNumber(DrinkName drinkName, float number) {
  for (const Ref<ShowNeedDrinkNumberItem>& row : showNeedDrinkNumberItemList)
    if (row && row->drinkName == drinkName) row->UpdateProgress(number);
}

// Complete means every row: 2 of 3 gives false. A row that no longer exists is counted in the size
// but not as complete, so it also gives false, while an empty list gives true.
bool GamePanel::GetIsComplete() const {
  size_t complete = 0;
  for (const Ref<ShowNeedDrinkNumberItem>& row : showNeedDrinkNumberItemList)
    if (row && row->GetIsComplete()) ++complete;
  return complete == showNeedDrinkNumberItemList.size();
}

void GamePanel::OnStartBtnBtnClick() {
  ObjectPoolManager* pools = ObjectPoolManager::OrvoInstance();
  // Liquid and ice of an earlier attempt go first, so that none is left to fall into the new
  // level's cup.
  if (pools) {
    pools->DeSpawnAll(WaterBall::kTemplatePath);
    pools->DeSpawnAll(Ice::kTemplatePath);
  }
  GameScenesManager* scenes = GameScenesManager::OrvoInstance();
  if (scenes) scenes->EnterDeverageDispenserScene();
  // Each attempt starts at normal speed, and Done resets it too, so fast forward does not carry
  // over into the hand-over.
  SetFast(false);
  ShowStartBtn(false);
  ShowDoneBtn(false);
  HideCustomerDemand();
  EventManager::OrvoInstance()->Send<OrvoFramework::EnterDeverageDispenserEvent>();
  if (LevelManager* levels = LevelManager::OrvoInstance()) levels->ShowLevel();

  // The queue sits beside the front-desk station, not in it: it is still active now.
  Transform* stations = scenes && scenes->frontDesk ? scenes->frontDesk->transform().parent() : nullptr;
  CustomerManager* customers =
      stations ? stations->sceneObject().GetComponentInChildren<CustomerManager>() : nullptr;
  // Index 0 is the customer at the desk, whose order was on show; without one the dispenser rows
  // are left as they were.
  if (customers && !customers->customerList.empty() && customers->customerList.front())
    ShowCustomerDemand_DeverageDispenserScene(customers->customerList.front()->needDrinkDic);
}

// The level's cup and the amounts in the rows are left alone, because the verdict still has to
// read them. Ice is not cleared either; that waits for Start or Restart.
void GamePanel::OnDoneBtnBtnClick() {
  GameSound::Effect(OrvoFramework::SEPath::DONE);
  ShowDoneBtn(false);
  SetFast(false);
  if (GameScenesManager* scenes = GameScenesManager::OrvoInstance()) scenes->EnterFrontDeskScene();
  if (DrawLine* lines = DrawLine::OrvoInstance()) lines->ClearAll();
  if (ObjectPoolManager* pools = ObjectPoolManager::OrvoInstance())
    pools->DeSpawnAll(WaterBall::kTemplatePath);
  if (WaterOutletManager* outlets = WaterOutletManager::OrvoInstance()) outlets->CloseAllOutlet();
  EventManager::OrvoInstance()->Send<OrvoFramework::EnterFrontDeskEvent>();
}

// Starts over without leaving the dispenser: the same clearing as Done, plus the ice, and the
// speed setting is kept.
void GamePanel::OnRestartBtnBtnClick() {
  ShowDoneBtn(false);
  if (DrawLine* lines = DrawLine::OrvoInstance()) lines->ClearAll();
  if (ObjectPoolManager* pools = ObjectPoolManager::OrvoInstance()) {
    pools->DeSpawnAll(WaterBall::kTemplatePath);
    pools->DeSpawnAll(Ice::kTemplatePath);
  }
  if (WaterOutletManager* outlets = WaterOutletManager::OrvoInstance()) outlets->CloseAllOutlet();
  EventManager::OrvoInstance()->Send<OrvoFramework::ReStartEvent>();
}

void GamePanel::OnSettingsBtnBtnClick() {
  if (OrvoFramework::UIManager* ui = OrvoFramework::UIManager::OrvoInstance()) ui->ShowPanel<SettingsPanel>();
}

void GamePanel::OnPauseBtnBtnClick() {
  if (OrvoFramework::UIManager* ui = OrvoFramework::UIManager::OrvoInstance()) ui->ShowPanel<PausePanel>();
}

void GamePanel::OnUndoBtnBtnClick() {
  if (DrawLine* lines = DrawLine::OrvoInstance()) lines->UndoLastLine();
}

void GamePanel::OnSpeedBtnBtnClick() {
  const GameClock* clock = GameClock::OrvoInstance();
  SetFast(!(clock && clock->fast()));
}

// The icon is changed here and not in the click handler, so the automatic resets on Start and Done
// update it as well.
void GamePanel::SetFast(bool fast) {
  if (GameClock* clock = GameClock::OrvoInstance()) clock->SetFast(fast);
  if (auto image = SpeedBtn_Ima())
    image->sprite = OrvoFramework::ResManager::OrvoInstance()->Load<platform::Sprite>(fast ? kSpeedOnSprite
                                                                                           : kSpeedOffSprite);
}

// ---- the hint ------------------------------------------------------------------------------------

void GamePanel::RegisterHintButton() {
  if (auto b = HintBtn_Btn()) b->onClick.Add(this, &GamePanel::OnHintBtnBtnClick);
  // The tick follows the hint's own event, so it changes however the hint was turned on or off;
  // the call below sets the first state, with the price shown.
  if (LevelHint* hint = LevelHint::OrvoInstance()) hint->onShownChanged.Add(this, &GamePanel::ShowHintBought);
  ShowHintBought(false);
}

void GamePanel::OnHintBtnBtnClick() {
  LevelHint* hint = LevelHint::OrvoInstance();
  if (!hint) return;
  // Request decides and does the work; this only gives the answer a sound or a message. The price
  // changes to the tick through onShownChanged, not here.
  switch (hint->Request()) {
    case LevelHint::Result::kShown:
      GameSound::Effect(OrvoFramework::SEPath::COIN);
      break;
    case LevelHint::Result::kAlreadyShown:
      break;
    case LevelHint::Result::kNotEnoughCoins:
      GameSound::Effect(OrvoFramework::SEPath::LINE_REFUSED);
      ShowHintMessage("Not enough coins: a hint costs " + std::to_string(LevelHint::kCost));
      break;
    case LevelHint::Result::kNoHint:
      ShowHintMessage("No hint for this level");
      break;
  }
}

void GamePanel::ShowHintBought(bool bought) {
  SetActive(Price_Rec().Get(), !bought);
  if (auto tick = Bought_Ima()) tick->sceneObject().SetActive(bought);
}

void GamePanel::ShowHintMessage(const std::string& text) {
  Ref<platform::RectTransform> message = HintMessage_Rec();
  if (!message) return;
  if (auto label = HintMessageText_Tex()) label->text = text;
  // An earlier fade would go on lowering the alpha and hide the new message too soon.
  if (_hintMessageFade) _hintMessageFade->Kill();
  message->sceneObject().SetActive(true);
  auto* group = message->sceneObject().GetComponent<platform::CanvasGroup>();
  if (!group) return;
  group->alpha = 1;
  Ref<platform::CanvasGroup> faded = *group;
  // Runs on unscaled time: on the game clock, a pause would freeze the message and fast forward
  // would cut it to a third of its time. The text stands in full for kHintMessageSeconds, then
  // fades for kHintMessageFadeSeconds.
  _hintMessageFade = platform::tween::To([faded] { return faded ? faded->alpha : 0.0f; },
                                         [faded](float a) {
                                           if (faded) faded->alpha = a;
                                         },
                                         0.0f, kHintMessageFadeSeconds)
                         .SetTarget(*group)
                         .SetDelay(kHintMessageSeconds)
                         .SetUnscaledTime()
                         .OnComplete([message] {
                           if (message) message->sceneObject().SetActive(false);
                         });
}

std::optional<std::string> GamePanel::hintMessage() {
  Ref<platform::RectTransform> message = HintMessage_Rec();
  Ref<platform::Text> label = HintMessageText_Tex();
  // A message that is still fading counts as shown, since its object is turned off only at the end
  // of the fade.
  if (!message || !label || !message->sceneObject().activeInHierarchy()) return std::nullopt;
  return label->text;
}

// ---- level select --------------------------------------------------------------------------------

void GamePanel::RegisterLevelsBtn() {
  if (auto b = LevelsBtn_Btn()) b->onClick.Add(this, &GamePanel::OnLevelsBtnBtnClick);
}

void GamePanel::ShowLevelsBtn(bool active) {
  if (auto b = LevelsBtn_Btn()) b->sceneObject().SetActive(active);
}

void GamePanel::OnLevelsBtnBtnClick() {
  if (OrvoFramework::UIManager* ui = OrvoFramework::UIManager::OrvoInstance())
    ui->ShowPanel<LevelSelectPanel>();
}
