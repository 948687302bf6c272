/*
 * Multiplies the clamped alphas found from an object up through its parents, so an object under
 * groups of 0.5 and 0.4 gets 0.2.
 */
#include "platform/ui/canvas_group.h"

#include "platform/math/vector.h"
#include "platform/scene/fields.h"
#include "platform/scene/scene_object.h"

namespace platform {

float CanvasGroup::AlphaAt(const SceneObject& object) {
  float alpha = 1;
  for (const SceneObject* o = &object; o; o = o->parent())
    if (const CanvasGroup* group = o->GetComponent<CanvasGroup>()) alpha *= math::Clamp01(group->alpha);
  return alpha;
}

void CanvasGroup::VisitFields(FieldVisitor& v) { v("alpha", alpha); }

}  // namespace platform
