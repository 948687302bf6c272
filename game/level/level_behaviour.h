#pragma once
// The root component of every level template: it names the level's cup and counts how long the
// level has been in play.

#include "platform/core/delegate.h"
#include "platform/scene/component.h"

class Cup;

class LevelBehaviour final : public platform::Component {
  SL_COMPONENT(LevelBehaviour)

 public:
  platform::Ref<Cup> cup;  // set in the template
  float playTime = 0;      // seconds in play since the level object was made

  void VisitFields(platform::FieldVisitor& v) override;

  // Play time back to 0; returns itself.
  LevelBehaviour* Init();
  // Ends play once: when a level is in play it stops and `action` runs (the same for a win and a
  // loss); otherwise nothing happens.
  void LevelOver(bool success, const platform::Callback<void()>& action = {});

  void OnFrame() override;
};
