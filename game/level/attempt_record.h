#pragma once
// The figures of the level attempt in play, which its stars are measured by: the liquid particles
// poured since the attempt began, those the cup took, and the length of the guide lines accepted
// (world units). An attempt begins when the cup is reset, that is at Start (a fresh level) and at
// Restart. Lines cleared on Done or Restart, or taken back with Undo, still count: they were
// drawn. The figures stay after Done until the next attempt begins, for the verdict to read.
//
// The outlets, the cup and the line drawing report here, and nothing else counts.

#include "framework/core/mono_singleton.h"

class AttemptRecord final : public OrvoFramework::MonoSingleton<AttemptRecord> {
  SL_COMPONENT(AttemptRecord)

 public:
  // A new attempt: every figure back to zero.
  void Begin();
  // `particles` liquid particles left an outlet (ice is not liquid and does not count).
  void Poured(int particles) { _poured += particles; }
  // The cup took one particle.
  void Absorbed() { ++_absorbed; }
  // A segment of `length` world units was added to a guide line.
  void LineDrawn(float length) { _lineLength += length; }

  int poured() const { return _poured; }
  int absorbed() const { return _absorbed; }
  // Poured but not in the cup. Never below 0: a particle poured before the attempt began (a level
  // rebuilt under a falling stream) may still land in the new cup.
  int wasted() const { return _poured > _absorbed ? _poured - _absorbed : 0; }
  float lineLength() const { return _lineLength; }

 private:
  int _poured = 0;
  int _absorbed = 0;
  float _lineLength = 0;
};
