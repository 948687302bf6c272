#pragma once
// Two mail buttons: pressing one marks that kind of mail read and updates the badges of its
// type.

#include "platform/core/object.h"
#include "platform/scene/component.h"

namespace platform {
class Button;
}

namespace OrvoFramework {

class UIEmail final : public platform::Component {
  SL_COMPONENT(UIEmail)

 public:
  // Clears the system-mail flag, then notifies the Email_UnReadSystem badges.
  void OnClickEmailSystem();
  // Clears the player-mail flag, then notifies the Email_UnReadPlayer badges.
  void OnClickEmailPlayer();

  // Attaches the two handlers to the buttons' clicks.
  void OnStart() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  platform::Ref<platform::Button> Button_EmailSystem;
  platform::Ref<platform::Button> Button_EmailPlayer;
};

}  // namespace OrvoFramework
