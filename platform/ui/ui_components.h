#pragma once
// Registers the user interface's component and transform types (Canvas, Image, Text, Button,
// RectTransform) and the animation types (Animator, the animation-set asset loader) with the
// component registry, so that templates can build them, and has every frame drawn by the render
// module (window and screenshots) show the canvases after the cameras. Call at start, like the
// other layers' registration functions; calling it again is harmless.

namespace platform {

void RegisterUiComponents();

}  // namespace platform
