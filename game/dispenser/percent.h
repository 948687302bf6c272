#pragma once
// How an amount of liquid reads as a whole percentage. Amounts are percent of a full cup (0.1 per
// particle, summed in 32-bit floats); the cup's label and the order rows show them through this
// one rule, so that the glass and the order card always agree.

#include <string>

// A full cup, in percent.
inline constexpr float kFullPercent = 100;

// The nearest whole percent (halves away from zero), except that an amount short of a full cup
// reads at most 99: the label says 100% exactly when the cup counts as full. 58.9 reads 59;
// 99.999 (a thousand tenths in floats) reads 99; 100.099 reads 100.
int WholePercent(float amount);
// WholePercent followed by "%", e.g. "59%".
std::string PercentText(float amount);
