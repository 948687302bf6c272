/*
 * Leaves the hit test to platform::UiRaycast and answers by whether the hit list ends up empty.
 */
#include "framework/util/orvo_kit.h"

namespace OrvoFramework {

bool OrvoKit::IsPointerOverUIObject(platform::Vector2 screenPosition,
                                    std::vector<platform::UiHit>& pointOverUI) {
  platform::UiRaycast(screenPosition, pointOverUI);
  return !pointOverUI.empty();
}

}  // namespace OrvoFramework
