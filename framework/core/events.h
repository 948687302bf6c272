#pragma once
// Payloads of the typed event bus. The game's three events carry no data: sending one is the
// message.

namespace OrvoFramework {

class OrvoEventBase {
 public:
  virtual ~OrvoEventBase() = default;
};

// The player went back to the front desk with a finished drink.
class EnterFrontDeskEvent : public OrvoEventBase {};
// The player moved to the beverage dispenser to pour a drink.
class EnterDeverageDispenserEvent : public OrvoEventBase {};
// The player restarted the current pour.
class ReStartEvent : public OrvoEventBase {};

}  // namespace OrvoFramework
