#pragma once
// Registers the user interface's component and transform types (Canvas, Image, Text, Button,
// RectTransform) and the animation types (Animator, the animation-set asset loader) with the
// component registry, so that templates can build them. Call once at start, like the other
// layers' registration functions.

namespace platform {

void RegisterUiComponents();

}  // namespace platform
