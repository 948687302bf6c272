/*
 * Steps an object along a quadratic curve, with one timer serving as both progress (0 to 1) and
 * resting state (above 1).
 */
#include "game/reward/bezier.h"

#include "platform/log/log.h"
#include "platform/scene/transform.h"
#include "platform/time/time.h"

#include <algorithm>

using platform::Vector3;

Vector3 Bezier::GetBezierPos(float t) const {
  const float u = 1 - t;
  return u * u * p0 + 2 * t * u * p1 + t * t * p2;
}

void Bezier::VisitFields(platform::FieldVisitor& v) {
  v("trans", trans);
  v("ztime", ztime);
}

void Bezier::OnCreate() {
  if (trans.size() < 3 || !trans[0] || !trans[1] || !trans[2]) {
    platform::log::Warning("Bezier: three marker objects are needed in 'trans'");
    return;
  }
  p0 = trans[0]->position();
  p1 = trans[1]->position();
  p2 = trans[2]->position();
}

void Bezier::OnFrame() {
  if (timer > 1) return;  // resting until the next restart
  transform().SetPosition(GetBezierPos(timer));
  // Clamping to exactly 1 leaves one more frame to place the object at p2: with ztime 1 and 0.4 s
  // frames the timer goes 0, 0.4, 0.8, 1, then 10.
  if (timer != 1) {
    timer = std::min(timer + platform::Time::deltaTime() / ztime, 1.0f);
  } else {
    timer = 10;  // traversal finished: the object stays at p2
  }
}
