#pragma once
// Angles between vectors, points in the UI's layout for world and screen points, points along
// a segment and segment intersection.

#include "platform/core/delegate.h"
#include "platform/math/vector.h"

namespace platform {
class Camera;
class RectTransform;
}  // namespace platform

namespace OrvoFramework {

struct Vector3Extend {
  using Vector3 = platform::Vector3;

  // Angle between `from` and `to` in degrees (0..180), signed by the turn about `axis`: positive
  // when from x to points along the axis, negative when against it, 0 when it is at right
  // angles to the axis (for example when the vectors are parallel or opposite).
  static float GetAngleSigned(Vector3 from, Vector3 to, Vector3 axis);

  // Where a world point appears in the canvas's layout, in canvas units from the screen's centre
  // (y up): the point as `mainCamera` (none: the main camera) sees it, scaled from the screen to
  // the size of `canvasRectTransform` (none: the default canvas below, the rect of UIManager's
  // object). Zero, with a warning, when there is no camera or no canvas rect.
  static platform::Vector2 WorldToGUIPosition(Vector3 position, const platform::Camera* mainCamera = nullptr,
                                              const platform::RectTransform* canvasRectTransform = nullptr);
  // The same for a point in screen pixels (origin top left, as the pointer reports it).
  static platform::Vector2 ScreenToGUIPosition(platform::Vector2 screenPoint,
                                               const platform::RectTransform* canvasRectTransform = nullptr);

  // Names the rect the two conversions above use when given none: the framework's start-up
  // (RegisterFrameworkComponents) names UIManager's, so that these helpers need not know the
  // panels. An empty callback, the default, names none.
  static void SetDefaultCanvas(platform::Callback<const platform::RectTransform*()> canvas);

  // The point `percentFromStart` of the way from start to end (0 at start, 1 at end).
  static Vector3 GetBetweenPointPre(Vector3 start, Vector3 end, float percentFromStart);
  // The point `distanceFromStart` units from start towards end (it may run past end).
  static Vector3 GetBetweenPointDis(Vector3 start, Vector3 end, float distanceFromStart);

  // Intersection of the segments ab and cd. False (and `intersectPos` zero) when they are not
  // in one plane, are parallel (collinear overlaps included), do not reach each other, or only
  // touch at an end point.
  static bool TryGetIntersectPoint(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3& intersectPos);
};

}  // namespace OrvoFramework
