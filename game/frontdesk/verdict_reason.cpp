/*
 * Turns the panel's order rows and the ice wish into the reasons for a wrong verdict. Find
 * collects the faults, and Text and Faults render the same collected data for the fail panel and
 * the event log, so both agree on the size of a miss.
 */
#include "game/frontdesk/verdict_reason.h"

#include "game/dispenser/percent.h"
#include "game/level/game_panel.h"
#include "game/level/show_need_drink_number_item.h"
#include "platform/math/vector.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

// How far `amount` is from `target`, in whole percentage points, signed (negative: too little).
int Off(const VerdictReason::KindOff& k) {
  // The difference is rounded, not its two parts: 25.4 against 60 is -34.6 and gives -35.
  return static_cast<int>(platform::math::RoundHalfAway(k.amount - k.target));
}

}  // namespace

VerdictReason VerdictReason::Find(bool isNeedIce, bool haveIce, const GamePanel& panel) {
  VerdictReason reason;
  for (const platform::Ref<ShowNeedDrinkNumberItem>& row : panel.showNeedDrinkNumberItemList)
    if (row && !row->GetIsComplete())
      reason.kinds.push_back({row->drinkName, row->currentNumber, row->needNumber});
  reason.iceWrong = isNeedIce != haveIce;
  reason.iceWanted = isNeedIce;
  return reason;
}

std::string VerdictReason::Text() const {
  std::string text;
  auto line = [&text](const std::string& l) {
    // The break goes before each line but the first, so the text has no trailing newline.
    if (!text.empty()) text += '\n';
    text += l;
  };
  for (const KindOff& k : kinds) {
    const int off = Off(k);
    line(std::string(DrinkDisplayName(k.kind)) + ": " + PercentText(k.amount) + " of " +
         ShowNeedDrinkNumberItem::TargetText(k.target) + " (" + std::to_string(std::abs(off)) + "% " +
         (off < 0 ? "short" : "over") + ")");
  }
  if (iceWrong) line(iceWanted ? "Ice was wanted, but there is none" : "No ice was wanted, but there is ice");
  return text;
}

nlohmann::json VerdictReason::Faults() const {
  nlohmann::json faults = nlohmann::json::array();
  for (const KindOff& k : kinds)
    faults.push_back({{"kind", DrinkNameText(k.kind)},
                      {"percent", WholePercent(k.amount)},
                      {"target", k.target},
                      {"off", Off(k)}});
  // iceWrong means cup and wish differ, so what is in the cup is the opposite of the wish: wanted
  // true gives in false.
  if (iceWrong)
    faults.push_back({{"kind", DrinkNameText(DrinkName::Ice)}, {"wanted", iceWanted}, {"in", !iceWanted}});
  return faults;
}
