/*
 * Resets the three counters together, so wasted() restarts from 0 as well.
 */
#include "game/level/attempt_record.h"

void AttemptRecord::Begin() {
  _poured = 0;
  _absorbed = 0;
  _lineLength = 0;
}
