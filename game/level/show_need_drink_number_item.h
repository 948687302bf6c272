#pragma once
// One row of an order on the game panel: the drink kind's icon (its can with its symbol), its
// name and its target share, at the dispenser also the amount of that kind in the cup and a mark
// of how it stands: a tick once it is within the tolerance, a warning once it is over. Rows are
// pooled by the game panel. An order area also holds one row that is not pooled, the ice
// indicator, whose `isNeedIceImage` shows whether the order wants ice.

#include "game/dispenser/drink_name.h"
#include "platform/scene/component.h"

#include <string>

namespace OrvoFramework {
class ReStartEvent;
}
namespace platform {
class Image;
class Text;
}  // namespace platform

class ShowNeedDrinkNumberItem final : public platform::Component {
  SL_COMPONENT(ShowNeedDrinkNumberItem)

 public:
  // A row is complete when its amount is closer than this to its target (percentage points).
  static constexpr float kCompleteTolerance = 20;
  static constexpr const char* kTickSprite = "DrinkIcon/True";
  static constexpr const char* kWarningSprite = "UIPart/Art/Warning";

  // How the amount stands against the target: still short of the tolerance, within it, or past it.
  enum class Standing { kShort, kWithin, kOver };

  DrinkName drinkName = DrinkName::CocaCola;
  float currentNumber = 0;  // percent of a full cup
  float needNumber = 0;     // target share, percent
  platform::Ref<platform::Image> isNeedIceImage;
  platform::Ref<platform::Image> drinkIconImage;
  platform::Ref<platform::Text> needNumberText;
  bool isShowCurrent = false;                    // dispenser row (amount and target) rather than target alone
  platform::Ref<platform::Text> nameText;        // the kind's name; optional
  platform::Ref<platform::Image> standingImage;  // tick or warning at the dispenser; optional

  // Shows the kind's icon ("DrinkIcon/" + name) and name and starts the amount at 0.
  void Show();
  // Stores the amount and rewrites the text: "12%/\n30%" with progress, else "30%"; at the
  // dispenser the mark follows the standing.
  void UpdateProgress(float currentNumber);
  // The amount is within the tolerance of the target.
  bool GetIsComplete() const;
  Standing GetStanding() const;

  // The text of a row: the amount as the cup's label reads it (WholePercent) over the target when
  // `showCurrent`, else the target alone.
  static std::string ProgressText(float currentNumber, float needNumber, bool showCurrent);
  // A target share as the rows write it: "30%", "33.5%".
  static std::string TargetText(float needNumber);

  void OnStart() override;
  void VisitFields(platform::FieldVisitor& v) override;

 private:
  void OnReStart(const OrvoFramework::ReStartEvent&);
  void ShowStanding();

  // The standing whose mark the standing image shows (sprites are loaded when it changes).
  Standing _markStanding = Standing::kShort;
  bool _markLoaded = false;
};
