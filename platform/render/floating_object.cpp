#include "platform/render/floating_object.h"

#include "platform/scene/engine.h"

#include <cmath>

namespace platform {

void FloatingObject::VisitFields(FieldVisitor& v) {
  v("liquidContainer", liquidContainer);
  v("bobHeight", bobHeight);
  v("bobPeriod", bobPeriod);
}

void FloatingObject::OnLateFrame() {
  const LiquidContainer* liquid = liquidContainer.Get();
  if (!liquid || liquid->level <= 0) return;
  const double now = sceneObject().engine().clock().time;
  // Objects start at different points of the wave, so that ice in one cup does not move in step.
  const double phase = double(instanceId() % 97) / 97.0 * 2 * kPi;
  const float wave = bobPeriod > 0 ? float(std::sin(now / bobPeriod * 2 * kPi + phase)) : 0.0f;
  Vector3 p = transform().position();
  p.y = liquid->SurfacePoint().y + bobHeight * wave;
  transform().SetPosition(p);
}

}  // namespace platform
