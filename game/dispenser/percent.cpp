#include "game/dispenser/percent.h"

#include "platform/math/vector.h"

#include <algorithm>

int WholePercent(float amount) {
  // + 0.0f turns a rounded -0 (from a tiny negative amount) into 0.
  const int rounded = static_cast<int>(platform::math::RoundHalfAway(amount) + 0.0f);
  return amount < kFullPercent ? std::min(rounded, static_cast<int>(kFullPercent) - 1) : rounded;
}

std::string PercentText(float amount) { return std::to_string(WholePercent(amount)) + "%"; }
