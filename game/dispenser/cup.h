#pragma once
// The cup of a level: counts the liquid that reaches it (in percent of a full cup, 0.1 per
// particle), in total and per drink kind, in 32-bit floats; refuses liquid once full; shows the
// fill as a rising liquid (one band per kind, in the order the kinds arrived), a rising trigger
// area and a percentage text; mixes the liquid colour towards each arriving kind; records whether
// ice went in; vibrates while it fills. A restart (ReStartEvent) resets it.

#include "game/dispenser/drink_name.h"
#include "platform/math/vector.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <map>

namespace platform {
class LiquidContainer;
class TextMesh;
}  // namespace platform
namespace OrvoFramework {
class ReStartEvent;
}

class GamePanel;

class Cup final : public platform::Component {
  SL_COMPONENT(Cup)

 public:
  static constexpr float kVibraInterval = 0.1f;  // seconds between two filling vibrations
  static constexpr float kColorMix = 0.1f;       // how far each arrival moves the liquid colours

  platform::Ref<platform::TextMesh> text;                 // set in the template
  float number = 0;                                       // total amount, percent
  int32_t maxNumber = 100;                                // capacity; set in the template
  platform::Ref<platform::LiquidContainer> liquidVolume;  // set in the template
  platform::Ref<platform::Transform> triggerArea;         // set in the template
  bool haveIce = false;
  std::map<DrinkName, float> currentHaveDrinkNumber;  // every kind after a reset, value order
  float vibraInter = 0;                               // seconds since the last filling vibration

  void VisitFields(platform::FieldVisitor& v) override;

  // Back to empty: no ice, no liquid, "0%", the trigger area at a tenth, every kind at 0.
  void Init();
  // Adds `addNumber` of `drinkName`; false (and nothing changes) when the cup is already full.
  // `_color` is the particle's colour: the kind's band in the glass is drawn in it, while the two
  // mixed liquid colours move towards the kind's own cup colour.
  bool AddWater(float addNumber, DrinkName drinkName, platform::Color _color);
  bool IsFull() const { return number >= static_cast<float>(maxNumber); }
  // Particles accepted since the last reset (read by the state probe).
  int absorbedNumber() const { return _absorbedNumber; }

  void OnStart() override;
  void OnFrame() override;

 private:
  void OnReStart(const OrvoFramework::ReStartEvent&);
  // number / maxNumber (0 for a cup without capacity).
  float Fill() const;
  void ShowAmount(float triggerMin);

  int _absorbedNumber = 0;
  platform::Ref<GamePanel> _gamePanel;  // looked up when the cup starts
};
