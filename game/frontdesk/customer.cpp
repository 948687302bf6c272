/*
 * Draws a customer's order, shows it on the game panel and switches the customer's faces and walk
 * animation. Each spawn first resets the faces and then draws a new order, so a pooled customer
 * carries nothing over. ShowNeed later passes that stored order to the panel, and OrderJson writes
 * the same order out as JSON.
 */
#include "game/frontdesk/customer.h"

#include "framework/ui/ui_manager.h"
#include "game/frontdesk/game_scenes_manager.h"
#include "game/level/game_panel.h"
#include "game/level/level_manager.h"
#include "platform/anim/animator.h"
#include "platform/random/random.h"
#include "platform/scene/scene_object.h"

#include <nlohmann/json.hpp>

#include <array>

namespace {

// One kind of an order pattern: drawn from the DrinkName values first..last (both included).
struct PatternKind {
  // A last below first, as in {0, -1, 0}, marks an unused slot; the order ends at the first one.
  int first, last;
  float share;  // percent
};

// The order patterns. Within a pattern the ranges do not overlap, so the kinds of an order are
// distinct, and the shares add up to 100. Ice (8) is never ordered.
constexpr std::array<std::array<PatternKind, 3>, 5> kPatterns{{
    {{{0, 7, 100}, {0, -1, 0}, {0, -1, 0}}},
    {{{0, 4, 50}, {5, 7, 50}, {0, -1, 0}}},
    {{{0, 2, 30}, {4, 5, 30}, {6, 7, 40}}},
    {{{0, 2, 25}, {4, 5, 25}, {6, 7, 50}}},
    {{{0, 2, 30}, {4, 5, 35}, {6, 7, 35}}},
}};

}  // namespace

nlohmann::json OrderJson(const Customer& customer) {
  // Starts as an array so that an empty order is written as an empty list and not as null.
  nlohmann::json kinds = nlohmann::json::array();
  for (const auto& [kind, share] : customer.needDrinkDic)
    kinds.push_back({{"kind", std::string(DrinkNameText(kind))}, {"share", share}});
  return {{"kinds", kinds}, {"ice", customer.isNeedIce}};
}

void Customer::VisitFields(platform::FieldVisitor& v) {
  v("animator", animator);
  v("isNeedIce", isNeedIce);
  v("hand", hand);
  v("normalFace", normalFace);
  v("happyFace", happyFace);
  v("angerFace", angerFace);
}

void Customer::Move(bool isMove) {
  _moveing = isMove;
  if (animator) animator->CrossFade(isMove ? "Walk" : "Idle", kMoveFade);
}

void Customer::ShowNeed() {
  GameScenesManager* scenes = GameScenesManager::OrvoInstance();
  // Outside the front desk scene nothing is shown, neither the start button nor the demand.
  if (!scenes || scenes->currentGameScene != GameScenes::FrontDeskScene) return;
  GamePanel* panel = nullptr;
  OrvoFramework::UIManager* ui = OrvoFramework::UIManager::OrvoInstance();
  if (!ui || !ui->GetPanel(panel) || !panel) return;
  panel->ShowStartBtn(true);
  panel->ShowCustomerDemand_FrontDeskScene(needDrinkDic, isNeedIce);
}

void Customer::CustomerHappy() {
  // The two reactions do not hide each other's face; OnSpawnBefore resets all three.
  if (normalFace) normalFace->SetActive(false);
  if (happyFace) happyFace->SetActive(true);
}

void Customer::CustomerAnger() {
  if (normalFace) normalFace->SetActive(false);
  if (angerFace) angerFace->SetActive(true);
}

void Customer::OnInstant() {
  if (animator) animator->keepStateOnDisable = true;
}

void Customer::OnSpawnBefore() {
  if (normalFace) normalFace->SetActive(true);
  if (happyFace) happyFace->SetActive(false);
  if (angerFace) angerFace->SetActive(false);
}

void Customer::OnSpawnEnd() { DrawOrder(); }

void Customer::DrawOrder() {
  // Without this a reused customer would add the new kinds to its previous order.
  needDrinkDic.clear();
  // Half of the range 0 to 2 lies at 1 or above, so the chance of ice is about even.
  isNeedIce = platform::Random::Range(0.0f, 2.0f) >= 1;
  // The draw gives 1 to 5, hence the index a - 1. Level 1 ignores it and uses pattern 0, a single
  // kind at 100 percent.
  const int a = platform::Random::Range(1, 6);
  const int pattern =
      LevelManager::OrvoInstance() && LevelManager::OrvoInstance()->levelNumber() == 1 ? 0 : a - 1;
  for (const PatternKind& kind : kPatterns[static_cast<size_t>(pattern)]) {
    if (kind.last < kind.first) break;
    // The integer Range leaves out its upper bound, hence the + 1: for 4 to 5 it is called with 4
    // and 6 and yields Sinkist or Onanpai.
    needDrinkDic.emplace_back(static_cast<DrinkName>(platform::Random::Range(kind.first, kind.last + 1)),
                              kind.share);
  }
}
