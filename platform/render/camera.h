#pragma once
// Cameras: what part of the world is drawn, where, and in which order.
//
// A camera looks along its transform's forward (+z) with +y up. Orthographic cameras show
// `orthographicSize` world units above and below their centre; perspective cameras have a vertical
// field of view in degrees. Screen points are pixels of the camera's target (the engine's screen
// size, or the target texture's size), origin top left, as the pointer is reported; the z of a
// screen point is the distance in front of the camera along its forward.
//
// A camera that draws on the screen places its viewport inside the engine's content area (the
// screen less the bars of a shape outside the project's aspect range). With `keepAspect` the view
// never shows less than that width : height: on a narrower viewport it grows vertically (the
// orthographic size or the field of view) instead of being cut at the sides, the way the canvas
// expands its reference resolution, so that the world and the UI keep their proportions.
//
// Frame order (see render_system.h): cameras with a target texture first, then the screen
// cameras, each group by ascending `depth` (creation order breaks ties).

#include "platform/math/ray.h"
#include "platform/math/vector.h"
#include "platform/render/fwd.h"
#include "platform/scene/component.h"

#include <cstdint>

namespace platform {

enum class CameraClearFlags {
  kSolidColor = 0,  // fill the viewport with backgroundColor first
  kNothing = 1,     // draw over what is there
};

// Where a camera's view lands on a target of a given size, and the conversions that follow from
// it. A value snapshot: drawing and the screen <-> world conversions share it.
struct CameraProjection {
  Vector3 position;
  Quaternion rotation;
  bool orthographic = false;
  float orthographicSize = 5;
  float fieldOfView = 60;
  float nearClip = 0.3f;
  float farClip = 1000;
  // Viewport in target pixels, origin top left.
  float viewX = 0, viewY = 0, viewWidth = 1, viewHeight = 1;

  float aspect() const { return viewHeight > 0 ? viewWidth / viewHeight : 1; }
  // World point -> (screen x, screen y, distance along the forward).
  Vector3 WorldToScreen(Vector3 world) const;
  // (screen x, screen y, distance along the forward) -> world point.
  Vector3 ScreenToWorld(Vector3 screen) const;
  // The ray from the near plane through a screen point.
  Ray ScreenRay(Vector2 screen) const;
  // Screen pixels per world unit at a distance along the forward.
  float PixelsPerUnit(float depth) const;
  // Distance used to sort renderers: along the forward for orthographic cameras, from the camera
  // position for perspective ones.
  float SortDistance(Vector3 world) const;
};

class Camera : public Component {
  SL_COMPONENT(Camera)
 public:
  Camera();
  ~Camera() override;

  bool orthographic = false;
  float orthographicSize = 5;  // half the view height, world units
  float fieldOfView = 60;      // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;             // drawing order among cameras, lowest first
  uint32_t cullingMask = ~0u;  // bit n: draw renderers on layer n
  CameraClearFlags clearFlags = CameraClearFlags::kSolidColor;
  Color backgroundColor{0.192f, 0.302f, 0.475f, 1};
  float keepAspect = 0;  // the narrowest width : height always shown in full (0: the height is kept)
  Ref<RenderTexture> targetTexture;  // none: the screen
  // Viewport as fractions of the target, origin top left.
  Vector2 viewportPosition{0, 0};
  Vector2 viewportSize{1, 1};

  void VisitFields(FieldVisitor& v) override;

  // The main camera: the first active camera tagged "MainCamera", else the first active camera;
  // nullptr when there is none.
  static Camera* main();
  // Every active and enabled camera of the current engine, in creation order.
  static void GetAllCameras(std::vector<Camera*>& out);

  // Size in pixels of what this camera draws on (target texture or the engine's screen).
  Vector2 targetSize() const;
  float aspect() const;
  // The projection onto a target of `size` pixels (targetSize() when omitted).
  CameraProjection Projection() const;
  CameraProjection Projection(Vector2 size) const;

  Vector3 WorldToScreenPoint(Vector3 world) const { return Projection().WorldToScreen(world); }
  Vector3 ScreenToWorldPoint(Vector3 screen) const { return Projection().ScreenToWorld(screen); }
  Ray ScreenPointToRay(Vector2 screen) const { return Projection().ScreenRay(screen); }

  void OnActivate() final;
  void OnDeactivate() final;

  // Registration order, to keep ties in the frame order stable.
  uint64_t serial() const { return _serial; }

 private:
  uint64_t _serial = 0;
};

}  // namespace platform
