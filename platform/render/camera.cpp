/*
 * Turns camera settings into screen mappings and keeps the list of cameras that can draw.
 * OnActivate and OnDeactivate maintain one list shared by all engines, so main() and GetAllCameras
 * filter it by the current engine and skip cameras awaiting destruction. Projection() copies the
 * transform and settings into a CameraProjection, whose conversions then work without reading the
 * camera again.
 */
#include "platform/render/camera.h"

#include "platform/render/texture.h"
#include "platform/scene/engine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

// Active and enabled cameras of every engine, in activation order. Never destroyed, like the
// renderers' list.
std::vector<Camera*>& ActiveCameras() {
  static auto* cameras = new std::vector<Camera*>();
  return *cameras;
}

uint64_t NextSerial() {
  static uint64_t next = 0;
  return ++next;
}

// The clamp keeps the tangent positive and finite for the divisions that use it; at 180 degrees
// the half angle would reach 90, where the tangent diverges.
float TanHalfFov(float fovDeg) { return std::tan(math::Clamp(fovDeg, 0.01f, 179.0f) * 0.5f * kDeg2Rad); }

}  // namespace

// ---- projection -------------------------------------------------------------------------------

Vector3 CameraProjection::WorldToScreen(Vector3 world) const {
  Vector3 v = rotation.Inverse() * (world - position);
  float nx, ny;
  if (orthographic) {
    nx = v.x / (orthographicSize * aspect());
    ny = v.y / orthographicSize;
  } else {
    float t = TanHalfFov(fieldOfView);
    // A point level with the camera would divide by zero, so tiny depths become 1e-6 with their
    // sign kept. Points behind the camera come out mirrored; the returned z is negative for them.
    float z = std::fabs(v.z) < 1e-6f ? (v.z < 0 ? -1e-6f : 1e-6f) : v.z;
    nx = v.x / (z * t * aspect());
    ny = v.y / (z * t);
  }
  // For an 800 x 600 viewport at the origin, nx = ny = 0.5 gives (600, 150): y is flipped because
  // pixels count downwards.
  return {viewX + (nx + 1) * 0.5f * viewWidth, viewY + (1 - ny) * 0.5f * viewHeight, v.z};
}

// Inverts WorldToScreen. In perspective, a screen z of 0 gives the camera position for every
// pixel.
Vector3 CameraProjection::ScreenToWorld(Vector3 screen) const {
  float nx = (screen.x - viewX) / viewWidth * 2 - 1;
  float ny = 1 - (screen.y - viewY) / viewHeight * 2;
  Vector3 v;
  if (orthographic) {
    v = {nx * orthographicSize * aspect(), ny * orthographicSize, screen.z};
  } else {
    float t = TanHalfFov(fieldOfView);
    v = {nx * screen.z * t * aspect(), ny * screen.z * t, screen.z};
  }
  return position + rotation * v;
}

Ray CameraProjection::ScreenRay(Vector2 screen) const {
  Vector3 origin = ScreenToWorld({screen.x, screen.y, nearClip});
  // The perspective direction comes from the near-plane point, so it needs a positive nearClip; at
  // 0 it would be a zero vector.
  Vector3 direction = orthographic ? rotation * Vector3::Forward() : origin - position;
  return Ray(origin, direction);
}

float CameraProjection::PixelsPerUnit(float depth) const {
  if (orthographic) return viewHeight / (2 * orthographicSize);
  return viewHeight / (2 * std::max(depth, 1e-4f) * TanHalfFov(fieldOfView));
}

float CameraProjection::SortDistance(Vector3 world) const {
  if (orthographic) return (rotation.Inverse() * (world - position)).z;
  return Vector3::Distance(world, position);
}

// ---- camera -----------------------------------------------------------------------------------

Camera::Camera() : _serial(NextSerial()) {}

Camera::~Camera() { std::erase(ActiveCameras(), this); }

void Camera::VisitFields(FieldVisitor& v) {
  v("orthographic", orthographic);
  v("orthographicSize", orthographicSize);
  v("fieldOfView", fieldOfView);
  v("nearClipPlane", nearClipPlane);
  v("farClipPlane", farClipPlane);
  v("depth", depth);
  // The mask passes through a signed copy and is written back, so a value changed by the visitor
  // takes effect; all bits set travels as -1.
  int mask = static_cast<int>(cullingMask);
  v("cullingMask", mask);
  cullingMask = static_cast<uint32_t>(mask);
  v("clearFlags", clearFlags);
  v("backgroundColor", backgroundColor);
  v("viewportPosition", viewportPosition);
  v("viewportSize", viewportSize);
  v("keepAspect", keepAspect);
}

void Camera::OnActivate() {
  auto& list = ActiveCameras();
  // Repeated activation must not list a camera twice, or GetAllCameras would return it twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void Camera::OnDeactivate() { std::erase(ActiveCameras(), this); }

void Camera::GetAllCameras(std::vector<Camera*>& out) {
  if (!Engine::HasCurrent()) return;
  Engine* engine = &Engine::Current();
  size_t first = out.size();
  for (Camera* c : ActiveCameras())
    if (&c->sceneObject().engine() == engine && !c->isDestroyRequested()) out.push_back(c);
  // Reactivation moves a camera to the end of the list, so serials restore creation order. Entries
  // the caller already had in `out` stay untouched.
  std::sort(out.begin() + std::ptrdiff_t(first), out.end(),
            [](const Camera* a, const Camera* b) { return a->_serial < b->_serial; });
}

Camera* Camera::main() {
  if (!Engine::HasCurrent()) return nullptr;
  Engine* engine = &Engine::Current();
  Camera* tagged = nullptr;
  Camera* first = nullptr;
  for (Camera* c : ActiveCameras()) {
    if (&c->sceneObject().engine() != engine || c->isDestroyRequested()) continue;
    if (!first || c->_serial < first->_serial) first = c;
    if (c->sceneObject().CompareTag("MainCamera") && (!tagged || c->_serial < tagged->_serial)) tagged = c;
  }
  return tagged ? tagged : first;
}

Vector2 Camera::targetSize() const {
  if (const RenderTexture* t = targetTexture.Get()) return {float(t->width()), float(t->height())};
  return sceneObject().engine().screenSize();
}

float Camera::aspect() const { return Projection().aspect(); }

CameraProjection Camera::Projection() const { return Projection(targetSize()); }

CameraProjection Camera::Projection(Vector2 size) const {
  CameraProjection p;
  p.position = transform().position();
  p.rotation = transform().rotation();
  p.orthographic = orthographic;
  p.orthographicSize = std::max(orthographicSize, 1e-4f);
  p.fieldOfView = fieldOfView;
  p.nearClip = nearClipPlane;
  p.farClip = farClipPlane;
  // A texture is drawn on whole; the screen only inside the content area.
  ScreenArea area{0, 0, size.x, size.y};
  if (!targetTexture) area = sceneObject().engine().settings().ContentArea(size);
  p.viewX = area.x + viewportPosition.x * area.width;
  p.viewY = area.y + viewportPosition.y * area.height;
  // The minimum size keeps ScreenToWorld from dividing by zero when the viewport is empty.
  p.viewWidth = std::max(1e-3f, viewportSize.x * area.width);
  p.viewHeight = std::max(1e-3f, viewportSize.y * area.height);
  if (keepAspect > 0 && p.aspect() < keepAspect) {
    // With keepAspect 1.6 and an 800 x 1000 viewport, grow is 1.6 / 0.8 = 2: an orthographic size
    // of 5 becomes 10, and the half width is 8, as at 1.6.
    const float grow = keepAspect / p.aspect();
    p.orthographicSize *= grow;
    // Visible height follows the tangent, not the angle, so the tangent is scaled: doubling it
    // turns 60 degrees into about 98, not 120.
    p.fieldOfView = 2 * std::atan(TanHalfFov(p.fieldOfView) * grow) * kRad2Deg;
  }
  return p;
}

}  // namespace platform
