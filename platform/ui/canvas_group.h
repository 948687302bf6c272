#pragma once
// A canvas group: one alpha for a whole subtree of the UI. Every graphic at or below the group's
// object is drawn with its own alpha times the alphas of the groups above it, so that a card of
// several images and labels fades as one (a pooled child keeps its own colour untouched and
// shows through whichever group it lands under).

#include "platform/scene/component.h"

namespace platform {

class CanvasGroup : public Component {
  SL_COMPONENT(CanvasGroup)
 public:
  float alpha = 1;  // 0..1

  // The product of the alphas of every active group at or above `object` (1 when there is none).
  static float AlphaAt(const SceneObject& object);

  void VisitFields(FieldVisitor& v) override;
};

}  // namespace platform
