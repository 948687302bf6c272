#include "framework/util/vector3_extend.h"

#include "platform/log/log.h"
#include "platform/math/vector.h"
#include "platform/render/camera.h"
#include "platform/scene/engine.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace OrvoFramework {

using platform::Vector3;

namespace {

platform::Callback<const platform::RectTransform*()>& DefaultCanvas() {
  static platform::Callback<const platform::RectTransform*()> canvas;
  return canvas;
}
}  // namespace

void Vector3Extend::SetDefaultCanvas(platform::Callback<const platform::RectTransform*()> canvas) {
  DefaultCanvas() = std::move(canvas);
}

platform::Vector2 Vector3Extend::WorldToGUIPosition(Vector3 position, const platform::Camera* mainCamera,
                                                    const platform::RectTransform* canvasRectTransform) {
  const platform::Camera* camera = mainCamera ? mainCamera : platform::Camera::main();
  if (!camera) {
    platform::log::Warning("Vector3Extend.WorldToGUIPosition: no camera to see the point with");
    return {};
  }
  const Vector3 p = camera->WorldToScreenPoint(position);
  return ScreenToGUIPosition({p.x, p.y}, canvasRectTransform);
}

platform::Vector2 Vector3Extend::ScreenToGUIPosition(platform::Vector2 screenPoint,
                                                     const platform::RectTransform* canvasRectTransform) {
  const platform::RectTransform* canvas = canvasRectTransform;
  if (!canvas && DefaultCanvas()) canvas = DefaultCanvas()();
  const platform::Vector2 screen =
      platform::Engine::HasCurrent() ? platform::Engine::Current().screenSize() : platform::Vector2{};
  if (!canvas || screen.x <= 0 || screen.y <= 0) {
    platform::log::Warning("Vector3Extend.ScreenToGUIPosition: no canvas rect or screen to convert to");
    return {};
  }
  const platform::Vector2 size = canvas->size();
  // Screen pixels count y down from the top; the layout counts it up from the centre.
  return {(screenPoint.x - screen.x / 2) / screen.x * size.x,
          (screen.y / 2 - screenPoint.y) / screen.y * size.y};
}

float Vector3Extend::GetAngleSigned(Vector3 from, Vector3 to, Vector3 axis) {
  float cosine = std::clamp(Vector3::Dot(from.Normalized(), to.Normalized()), -1.0f, 1.0f);
  float angle = std::acos(cosine);
  float turn = Vector3::Dot(axis, Vector3::Cross(from, to));
  // Only the sign of the turn counts: its size grows with the vectors' lengths and the sine of
  // the angle, which would make the result no angle at all.
  float sign = turn > 0 ? 1.0f : (turn < 0 ? -1.0f : 0.0f);
  return angle * sign * platform::kRad2Deg;
}

Vector3 Vector3Extend::GetBetweenPointPre(Vector3 start, Vector3 end, float percentFromStart) {
  return start + (end - start).Normalized() * (Vector3::Distance(start, end) * percentFromStart);
}

Vector3 Vector3Extend::GetBetweenPointDis(Vector3 start, Vector3 end, float distanceFromStart) {
  return start + (end - start).Normalized() * distanceFromStart;
}

bool Vector3Extend::TryGetIntersectPoint(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3& intersectPos) {
  intersectPos = Vector3::Zero();
  const Vector3 ab = b - a;
  const Vector3 cd = d - c;

  const Vector3 p = Vector3::Cross(a - c, cd);
  if (std::fabs(Vector3::Dot(ab, p)) > 1e-6f) return false;       // not in one plane
  if (Vector3::Cross(ab, cd).SqrLength() <= 1e-6f) return false;  // parallel

  // Bounding boxes, axis by axis.
  const float ax[3] = {a.x, a.y, a.z}, bx[3] = {b.x, b.y, b.z}, cx[3] = {c.x, c.y, c.z},
              dx[3] = {d.x, d.y, d.z};
  for (int i = 0; i < 3; ++i) {
    if (std::min(ax[i], bx[i]) > std::max(cx[i], dx[i]) || std::max(ax[i], bx[i]) < std::min(cx[i], dx[i]))
      return false;
  }

  // Each segment's end points lie on both sides of the other's line; touching counts as apart.
  if (!(Vector3::Dot(Vector3::Cross(c - a, ab), Vector3::Cross(ab, d - a)) > 0)) return false;
  if (!(Vector3::Dot(Vector3::Cross(a - c, cd), Vector3::Cross(cd, b - c)) > 0)) return false;

  const Vector3 q = Vector3::Cross(cd, ab);
  const float t = Vector3::Dot(p, q) / q.SqrLength();
  intersectPos = a + ab * t;
  return true;
}

}  // namespace OrvoFramework
