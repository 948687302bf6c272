#pragma once
// Whether a screen point lies over the user interface.

#include "platform/math/vector.h"
#include "platform/ui/raycast.h"

#include <vector>

namespace OrvoFramework {

class OrvoKit {
 public:
  // Casts `screenPosition` (pixels, origin top left) against every UI element; `pointOverUI`
  // receives every hit, topmost first. True when there was at least one.
  static bool IsPointerOverUIObject(platform::Vector2 screenPosition,
                                    std::vector<platform::UiHit>& pointOverUI);
};

}  // namespace OrvoFramework
