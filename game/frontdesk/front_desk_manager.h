#pragma once
// The end of a level attempt at the front desk. When the player comes back from the dispenser
// (EnterFrontDeskEvent) the drink is judged at once, the next customer starts walking in, the
// drink prop is handed to the customer at the desk, the customer reacts with a face and an
// emoji, walks out, and the result is shown (a wrong drink with the reason why); when the result
// closes, the queue moves up.

#include "framework/core/events.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

#include <string>

class Customer;
class CustomerManager;
class GamePanel;

class FrontDeskManager final : public platform::Component {
  SL_COMPONENT(FrontDeskManager)

 public:
  // Hand-over timeline, seconds: to the place where the drink is presented, then into the hand;
  // from the drink reaching the hand to the reaction, and to the walk out.
  static constexpr float kToGivePosSeconds = 1.0f;
  static constexpr float kToHandSeconds = 0.2f;
  static constexpr float kReactionDelay = 2.0f;
  static constexpr float kLeaveDelay = 4.0f;
  static constexpr float kDrinkFade = 0.1f;  // cross-fade to "Drink"
  // The drink prop in the hand, in the hand's space.
  static constexpr platform::Vector3 kDrinkInHandPosition{0.001f, 0.00018f, -0.00078f};
  static constexpr platform::Vector3 kDrinkInHandEuler{-71.126f, 148.731f, 9.083f};
  // The emoji above the desk: world position, scale, seconds until it returns to its pool.
  static constexpr platform::Vector3 kEmojiPosition{0.571991f, 2.119995f, -0.99f};
  static constexpr float kEmojiScale = 0.0004596856f;
  static constexpr float kEmojiSeconds = 3.0f;
  static constexpr const char* kEmojiSuccess = "Emojis/Success";
  static constexpr const char* kEmojiFail = "Emojis/Fail";

  platform::Ref<platform::Transform> drink;        // the drink prop; set in the scene
  platform::Ref<platform::Transform> initPos;      // where the prop appears; set in the scene
  platform::Ref<platform::Transform> givePos;      // where it is presented; set in the scene
  platform::Ref<CustomerManager> customerManager;  // set in the scene
  platform::Ref<platform::Transform> drinkOriginalParent;

  // The hand-over and verdict; run by EnterFrontDeskEvent.
  void GiveDrink();

  // The verdict: the ice wish is met and every order row is within its tolerance (the rows are
  // asked only when the ice wish is met).
  static bool IsDrinkRight(bool isNeedIce, bool haveIce, const GamePanel& panel);

  void OnStart() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  void OnEnterFrontDesk(const OrvoFramework::EnterFrontDeskEvent&);
  // The drink is in the customer's hand: the reaction and the walk out are timed from here.
  void DrinkInHand(platform::Ref<Customer> customer, bool right);
  void React(platform::Ref<Customer> customer, bool right);
  void Leave(bool right);

  platform::Ref<GamePanel> _gamePanel;
  // Why the last drink was wrong (empty when it was right), for the fail panel it opens.
  std::string _wrongReason;
  int _stars = 0;  // what the drink last judged right earned
};
