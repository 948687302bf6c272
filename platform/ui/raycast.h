#pragma once
// Pointer ray casts against the user interface.

#include "platform/core/object.h"
#include "platform/math/vector.h"

#include <vector>

namespace platform {

class Canvas;
class Graphic;
class SceneObject;

struct UiHit {
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;  // the root canvas drawing it
};

// Every graphic under `screenPoint` (screen pixels, origin top left) that is active, enabled and
// a ray-cast target, topmost first: the canvas drawn last first, and within a canvas the element
// drawn last first. Fills `out` (cleared first).
void UiRaycast(Vector2 screenPoint, std::vector<UiHit>& out);
std::vector<UiHit> UiRaycast(Vector2 screenPoint);

// A UI element lies under the point / under the pointer now. The game asks this before it lets
// a press reach the world.
bool IsPointerOverUi(Vector2 screenPoint);
bool IsPointerOverUi();

}  // namespace platform
