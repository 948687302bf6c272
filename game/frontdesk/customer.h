#pragma once
// A customer of the front desk: a pooled character that walks in along the queue, shows its
// order when it reaches the desk, takes the drink, reacts to it and walks out. Every time it is
// taken from its pool it draws a new order (see OnSpawnEnd).

#include "framework/pool/pool_object.h"
#include "game/dispenser/drink_name.h"
#include "platform/scene/component.h"

#include <nlohmann/json_fwd.hpp>

#include <utility>
#include <vector>

namespace platform {
class Animator;
class SceneObject;
class Transform;
}  // namespace platform

// An order: the target share in percent of each kind, in the order the kinds were added, which
// is the order the game panel lists them in. One to three distinct kinds adding up to 100.
using NeedDrinkDic = std::vector<std::pair<DrinkName, float>>;

class Customer;

// An order as the state probe and the event log write it:
// {"kinds": [{"kind": "CocaCola", "share": 60}, ...], "ice": true}.
nlohmann::json OrderJson(const Customer& customer);

class Customer final : public platform::Component, public OrvoFramework::IPoolObjectBase {
  SL_COMPONENT(Customer)

 public:
  // Cross-fade time of the walk and idle states, seconds.
  static constexpr float kMoveFade = 0.2f;

  platform::Ref<platform::Animator> animator;  // states "Idle", "Walk", "Drink"; set in the template
  bool isNeedIce = false;
  NeedDrinkDic needDrinkDic;
  platform::Ref<platform::Transform> hand;  // where the drink is held; set in the template
  platform::Ref<platform::SceneObject> normalFace;
  platform::Ref<platform::SceneObject> happyFace;
  platform::Ref<platform::SceneObject> angerFace;

  // The customer is walking.
  bool moveing() const { return _moveing; }

  // Starts or stops walking: the animator cross-fades to "Walk" or "Idle".
  void Move(bool isMove);
  // Puts the order on the game panel with the Start button, when the front desk is shown and the
  // panel exists; otherwise nothing.
  void ShowNeed();
  void CustomerHappy();
  void CustomerAnger();

  void OnInstant() override;
  void OnSpawnBefore() override;
  // Draws a new order.
  void OnSpawnEnd() override;
  void OnDeSpawn() override {}

  void VisitFields(platform::FieldVisitor& v) override;

 private:
  void DrawOrder();

  bool _moveing = false;
};
