#pragma once
// Moves its scene object once along a fixed quadratic Bezier curve through the world positions
// of three marker objects (captured when created), `ztime` seconds per traversal. It rests until
// the first Restart, and at the end point after each traversal.

#include "platform/math/vector.h"
#include "platform/scene/component.h"

#include <vector>

namespace platform {
class Transform;
}

class Bezier final : public platform::Component {
  SL_COMPONENT(Bezier)

 public:
  std::vector<platform::Ref<platform::Transform>> trans;  // start, control, end markers
  platform::Vector3 p0, p1, p2;
  float timer = 10;  // above 1: resting
  float ztime = 1;   // seconds per traversal

  // The curve's point at t in [0, 1].
  platform::Vector3 GetBezierPos(float t) const;
  // Starts the traversal again from p0.
  void Restart() { timer = 0; }

  void VisitFields(platform::FieldVisitor& v) override;
  void OnCreate() override;
  void OnFrame() override;
};
