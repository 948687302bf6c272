/*
 * Judges the finished drink and plays the hand-over to the customer at the desk. GiveDrink takes
 * the verdict first, from the panel's rows and the cup, then passes the customer and the result
 * through two prop tweens, DrinkInHand, two timers, React and Leave, so later changes to the cup
 * or rows cannot alter what is shown. With the prop and its places set, the customer leaves 1.0 +
 * 0.2 + 4.0 = 5.2 seconds after the verdict. The text of a wrong verdict waits in _wrongReason
 * until Leave opens the fail panel.
 */
#include "game/frontdesk/front_desk_manager.h"

#include "framework/audio/audio_path.h"
#include "framework/core/event_manager.h"
#include "framework/core/timer_manager.h"
#include "framework/pool/object_pool_manager.h"
#include "framework/ui/ui_manager.h"
#include "game/audio/game_sound.h"
#include "game/dispenser/cup.h"
#include "game/frontdesk/customer_manager.h"
#include "game/frontdesk/verdict_reason.h"
#include "game/level/attempt_record.h"
#include "game/level/game_panel.h"
#include "game/level/level_behaviour.h"
#include "game/level/level_manager.h"
#include "game/probe.h"
#include "game/reward/fail_panel.h"
#include "game/reward/victory_panel.h"
#include "platform/anim/animator.h"
#include "platform/log/event_log.h"
#include "platform/log/log.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tweens.h"

#include <nlohmann/json.hpp>

using OrvoFramework::EnterFrontDeskEvent;
using OrvoFramework::EventManager;
using OrvoFramework::OrvoTimer;
using OrvoFramework::TimerExtensions;
using platform::Ref;
using platform::Transform;

namespace {

// The current level's cup, or nullptr.
const Cup* CurrentCup() {
  LevelManager* levels = LevelManager::OrvoInstance();
  return levels && levels->currentLevel ? levels->currentLevel->cup.Get() : nullptr;
}

}  // namespace

void FrontDeskManager::VisitFields(platform::FieldVisitor& v) {
  v("drink", drink);
  v("initPos", initPos);
  v("givePos", givePos);
  v("customerManager", customerManager);
}

void FrontDeskManager::OnStart() {
  GamePanel* panel = nullptr;
  if (OrvoFramework::UIManager* ui = OrvoFramework::UIManager::OrvoInstance()) ui->GetPanel(panel);
  // Looked up once: while _gamePanel is empty, GiveDrink judges every drink wrong and gives no
  // reason.
  _gamePanel = panel;
  // Remembered here because DrinkInHand hangs the prop on a customer's hand and GiveDrink has to
  // bring it back.
  if (drink) drinkOriginalParent = drink->parent();
  EventManager::OrvoInstance()->Register<EnterFrontDeskEvent>(
      OrvoFramework::EventHandler<EnterFrontDeskEvent>(this, &FrontDeskManager::OnEnterFrontDesk));
}

void FrontDeskManager::OnEnterFrontDesk(const EnterFrontDeskEvent&) { GiveDrink(); }

bool FrontDeskManager::IsDrinkRight(bool isNeedIce, bool haveIce, const GamePanel& panel) {
  return isNeedIce == haveIce && panel.GetIsComplete();
}

void FrontDeskManager::GiveDrink() {
  if (drink) {
    drink->SetParent(drinkOriginalParent.Get(), true);
    drink->SetLocalEulerAngles({0, 180, 0});
  }

  // Without a customer there is no verdict event, no new arrival and no timers; the prop has only
  // been put back under its own parent.
  if (!customerManager || customerManager->customerList.empty() || !customerManager->customerList.front()) {
    platform::log::Warning("FrontDeskManager: no customer at the desk to hand the drink to");
    return;
  }
  Ref<Customer> customer = customerManager->customerList.front();
  const Cup* cup = CurrentCup();
  const bool haveIce = cup && cup->haveIce;
  const bool right = _gamePanel && IsDrinkRight(customer->isNeedIce, haveIce, *_gamePanel);
  nlohmann::json verdict = {
      {"right", right}, {"order", OrderJson(*customer)}, {"cup", cup ? CupProbe(*cup) : nlohmann::json()}};
  const AttemptRecord* record = AttemptRecord::OrvoInstance();
  verdict["wasted"] = record ? record->wasted() : 0;
  verdict["lineLength"] = record ? record->lineLength() : 0.0f;
  // Emptied for every verdict, so a right drink leaves no text from an earlier wrong one.
  _wrongReason.clear();
  if (!right) {
    VerdictReason reason;
    if (_gamePanel) reason = VerdictReason::Find(customer->isNeedIce, haveIce, *_gamePanel);
    _wrongReason = reason.Text();
    verdict["reason"] = _wrongReason;
    verdict["faults"] = reason.Faults();
  }
  platform::EmitEvent("verdict", std::move(verdict));

  if (drink) {
    drink->sceneObject().SetActive(true);
    if (initPos) drink->SetPosition(initPos->position());
  }
  // The leaver is still index 0 here, so the newcomer stops one place further back and
  // CustomerAdvance later moves it up.
  customerManager->EnterOnPeople(true);

  // The walk out must happen even without a prop to move, so the reaction timers start straight
  // away.
  if (!drink || !givePos) {
    DrinkInHand(customer, right);
    return;
  }
  Ref<FrontDeskManager> self(this);
  // Each step tests its references again, because a second passes and the objects may be gone by
  // then.
  platform::tween::Move(*drink, givePos->position(), kToGivePosSeconds).OnComplete([self, customer, right] {
    if (!self) return;
    if (!self->drink || !customer || !customer->hand) {
      self->DrinkInHand(customer, right);
      return;
    }
    // The hand's position is read only now, after the first move, and stays the fixed end of this
    // one; DrinkInHand then attaches the prop so that it follows the hand.
    platform::tween::Move(*self->drink, customer->hand->position(), kToHandSeconds)
        .OnComplete([self, customer, right] {
          if (self) self->DrinkInHand(customer, right);
        });
  });
}

void FrontDeskManager::DrinkInHand(Ref<Customer> customer, bool right) {
  if (drink && customer && customer->hand) {
    drink->SetParent(customer->hand.Get(), true);
    drink->SetLocalPosition(kDrinkInHandPosition);
    drink->SetLocalEulerAngles(kDrinkInHandEuler);
  }
  if (customer && customer->animator) customer->animator->CrossFade("Drink", kDrinkFade);
  // Both timers start now, so the walk out begins 2 seconds after the reaction, not 4.
  Ref<FrontDeskManager> self(this);
  TimerExtensions::AttachTimer(*this, kReactionDelay, [self, customer, right] {
    if (self) self->React(customer, right);
  });
  TimerExtensions::AttachTimer(*this, kLeaveDelay, [self, right] {
    if (self) self->Leave(right);
  });
}

void FrontDeskManager::React(Ref<Customer> customer, bool right) {
  if (customer) right ? customer->CustomerHappy() : customer->CustomerAnger();
  GameSound::Effect(right ? OrvoFramework::SEPath::RIGHT : OrvoFramework::SEPath::WRONG);
  if (OrvoFramework::ObjectPoolManager* pools = OrvoFramework::ObjectPoolManager::OrvoInstance()) {
    Transform* emoji = pools->Spawn(right ? kEmojiSuccess : kEmojiFail, kEmojiPosition,
                                    platform::Quaternion::Identity(), kEmojiSeconds);
    if (emoji) emoji->SetLocalScale(platform::Vector3::One() * kEmojiScale);
  }
  // The prop stays under the customer's hand, hidden, until the next GiveDrink takes it back.
  if (drink) drink->sceneObject().SetActive(false);
}

void FrontDeskManager::Leave(bool right) {
  if (!customerManager) return;
  // The customer leaves the list before the panel opens, so CustomerAdvance finds the next one at
  // index 0 when the panel closes.
  customerManager->PeopleLeave();
  OrvoFramework::UIManager* ui = OrvoFramework::UIManager::OrvoInstance();
  OrvoFramework::OrvoBasePanel* result = nullptr;
  if (ui) {
    if (right) {
      result = ui->ShowPanel<VictoryPanel>(false, false);
    } else if (FailPanel* fail = ui->ShowPanel<FailPanel>(false, false)) {
      fail->ShowReason(_wrongReason);
      result = fail;
    }
  }
  // The queue moves up once the reward is collected and the result panel has closed.
  Ref<CustomerManager> queue = customerManager;
  if (result) {
    result->OnPanelHide([queue] {
      if (queue) queue->CustomerAdvance();
    });
  }
}
