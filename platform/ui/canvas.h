#pragma once
// A canvas: the root of a user interface drawn over the scene, in the screen's plane.
//
// The canvas lays its rect transform over the engine's content area: the whole screen unless its
// shape lies outside the project's aspect range (Engine::contentArea). Its world space is the screen's:
// one world unit is one screen pixel, origin at the bottom left, y up, so a world position
// converts to screen pixels (origin top left) by flipping y. Inside, layout is in canvas units:
// with the default scaling the reference resolution (750 x 1334, portrait) is scaled to fit the
// screen entirely ("expand": the canvas is the reference size along the tighter side and longer
// along the other), so nothing laid out for the reference is cut off on any aspect.
//
// Canvases draw after the scene's cameras, in ascending sorting order (ties: the order in which
// they became active); inside a canvas, depth first in sibling order, later siblings on top. A
// canvas below another canvas is part of that one's drawing.

#include "platform/math/vector.h"
#include "platform/scene/component.h"
#include "platform/ui/rect_transform.h"

namespace platform {

enum class CanvasRenderMode { kScreenSpaceOverlay };

enum class CanvasScaleMode {
  kConstantPixelSize,    // canvas units are `scaleFactor` pixels
  kScaleWithScreenSize,  // the reference resolution is scaled to the screen (see matchMode)
};

enum class ScreenMatchMode {
  kExpand,              // the whole reference area is visible; the canvas is larger along one side
  kShrink,              // the reference area covers the screen; it is cut along one side
  kMatchWidthOrHeight,  // scale by the width (0), the height (1), or between (log blend)
};

class Canvas : public Component {
  SL_COMPONENT(Canvas)
 public:
  static constexpr Vector2 kReferenceResolution{750, 1334};
  // The project's layer for user-interface objects ("UI").
  static constexpr int kUiLayer = 5;

  int sortingOrder = 0;
  CanvasScaleMode scaleMode = CanvasScaleMode::kScaleWithScreenSize;
  Vector2 referenceResolution = kReferenceResolution;
  ScreenMatchMode matchMode = ScreenMatchMode::kExpand;
  float matchWidthOrHeight = 0;
  float scaleFactor = 1;  // with kConstantPixelSize

  CanvasRenderMode renderMode() const { return CanvasRenderMode::kScreenSpaceOverlay; }
  RectTransform& rectTransform() const;
  // Screen pixels per canvas unit for a screen of `screenSize` pixels.
  float ScaleFor(Vector2 screenSize) const;
  // Not inside another canvas: lays itself over the screen and is drawn on its own.
  bool isRootCanvas() const;
  // Lays the canvas over the current engine's screen (done every frame and before each draw
  // and ray cast; call it after changing the scaling fields to see the change at once).
  void UpdateLayout();

  void OnCreate() override;
  void OnActivate() override;
  void OnDeactivate() override;
  void OnFrame() override;
  void VisitFields(FieldVisitor& v) override;
};

// Screen pixels (origin top left) of a point in the UI's world space, and back, for the current
// engine's screen.
Vector2 UiWorldToScreen(Vector3 world);
Vector3 UiScreenToWorld(Vector2 screen);
// Screen pixels of the centre of a UI element's rectangle.
Vector2 UiScreenCenter(const RectTransform& rect);

}  // namespace platform
