#pragma once
// Why a drink was judged wrong, in the verdict's own terms: every ordered kind whose amount is
// not within the tolerance of its share (with its amount as the order rows show it, its target
// and how far off it is), and an ice wish the cup does not meet. The fail panel shows the text;
// the verdict event carries the text as "reason" and the parts as "faults".

#include "game/dispenser/drink_name.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

class GamePanel;

struct VerdictReason {
  struct KindOff {
    DrinkName kind = DrinkName::CocaCola;
    float amount = 0;  // percent of a full cup
    float target = 0;  // the ordered share, percent
  };
  std::vector<KindOff> kinds;  // in the order's sequence
  bool iceWrong = false;       // the cup's ice does not match the wish
  bool iceWanted = false;      // the wish, when `iceWrong`

  // Nothing is wrong.
  bool empty() const { return kinds.empty() && !iceWrong; }
  // One line per fault: "Coca Cola: 25% of 60% (35% short)" or "... (25% over)", ..., then the ice
  // ("Ice was wanted, but there is none" / "No ice was wanted, but there is ice").
  std::string Text() const;
  // [{"kind": "CocaCola", "percent": 25, "target": 60, "off": -35}, ...,
  //  {"kind": "Ice", "wanted": true, "in": false}]; "off" is whole percentage points, signed.
  nlohmann::json Faults() const;

  // The faults of a drink with `haveIce` for an order that wants ice when `isNeedIce`, against
  // the panel's dispenser rows (the ones the verdict reads).
  static VerdictReason Find(bool isNeedIce, bool haveIce, const GamePanel& panel);
};
