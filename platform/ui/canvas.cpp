/*
 * Fits a root canvas to the engine's content area and keeps the UiModule's list of active
 * canvases. UpdateLayout runs on creation, on activation and every frame, and does nothing for a
 * nested canvas. It takes the scale from ScaleFor, then sizes the rect in canvas units so that
 * size times scale covers the area in pixels.
 */
#include "platform/ui/canvas.h"

#include "platform/scene/engine.h"
#include "platform/scene/fields.h"
#include "platform/ui/detail/ui_module.h"

#include <algorithm>
#include <cmath>

namespace platform {

RectTransform& Canvas::rectTransform() const {
  RectTransform* rt = RectTransform::Of(transform());
  SL_ASSERT(rt, "a canvas needs a rect transform");
  return *rt;
}

// For a 1500 x 2001 screen and a 750 x 1334 reference, sx is 2 and sy is 1.5. Expand takes 1.5,
// giving a canvas of 1000 x 1334; shrink takes 2, giving 750 x 1000.5.
float Canvas::ScaleFor(Vector2 screen) const {
  if (scaleMode == CanvasScaleMode::kConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  // Keeps the divisions and logarithms below off zero and negative sizes; UpdateLayout also
  // divides by the result.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
  switch (matchMode) {
    case ScreenMatchMode::kExpand:
      return std::min(sx, sy);
    case ScreenMatchMode::kShrink:
      return std::max(sx, sy);
    case ScreenMatchMode::kMatchWidthOrHeight: {
      float m = math::Clamp01(matchWidthOrHeight);
      // Blending logarithms makes opposite ratios cancel: with sx 2, sy 0.5 and m 0.5 the scale is
      // 1, where a plain average would give 1.25.
      return std::exp2(math::Lerp(std::log2(sx), std::log2(sy), m));
    }
  }
  return 1;
}

bool Canvas::isRootCanvas() const {
  // Starts at the parent, since the canvas would otherwise find itself.
  for (SceneObject* o = sceneObject().parent(); o; o = o->parent())
    if (o->GetComponent<Canvas>()) return false;
  return true;
}

void Canvas::UpdateLayout() {
  if (!isRootCanvas()) return;
  RectTransform& rt = rectTransform();
  // The canvas covers the content area (the screen without its bars), y up from the bottom.
  const Engine& engine = sceneObject().engine();
  const ScreenArea area = engine.contentArea();
  const Vector2 screen{area.width, area.height};
  const float s = ScaleFor(screen);
  // Only what differs is set: each setter lays the whole tree out again.
  if (rt.anchorMin() != Vector2{} || rt.anchorMax() != Vector2{}) rt.SetAnchors({}, {});
  if (rt.pivot() != Vector2{0.5f, 0.5f}) rt.SetPivot({0.5f, 0.5f});
  if (Vector2 size = screen / s; rt.sizeDelta() != size) rt.SetSizeDelta(size);
  if (Vector3 scale{s, s, 1}; rt.localScale() != scale) rt.SetLocalScale(scale);
  if (rt.rotation() != Quaternion::Identity()) rt.SetRotation(Quaternion::Identity());
  // The area is measured from the top and the world from the bottom: on a screen 2000 high, an
  // area at y 100 with height 1700 is centred at 2000 - 950 = 1050.
  const Vector3 centre{area.x + area.width * 0.5f, engine.screenSize().y - (area.y + area.height * 0.5f), 0};
  if (rt.position() != centre) rt.SetPosition(centre);
}

void Canvas::OnCreate() {
  // Must come before UpdateLayout, which asserts that the rect transform exists.
  RectTransform::Ensure(sceneObject());
  sceneObject().SetLayer(kUiLayer);
  UpdateLayout();
}

void Canvas::OnActivate() {
  auto& ui = sceneObject().engine().GetModule<detail::UiModule>();
  Ref<Canvas> self(this);
  // A canvas already listed keeps its place, because list order settles ties in sorting order.
  if (std::find(ui.canvases.begin(), ui.canvases.end(), self) == ui.canvases.end())
    ui.canvases.push_back(self);
  UpdateLayout();
}

void Canvas::OnDeactivate() {
  if (auto* ui = sceneObject().engine().FindModule<detail::UiModule>())
    std::erase(ui->canvases, Ref<Canvas>(this));
}

void Canvas::OnFrame() {
  UpdateLayout();
  detail::ProcessUiPointer(sceneObject().engine());
}

void Canvas::VisitFields(FieldVisitor& v) {
  v("sortingOrder", sortingOrder);
  v("scaleMode", scaleMode);
  v("referenceResolution", referenceResolution);
  v("matchMode", matchMode);
  v("matchWidthOrHeight", matchWidthOrHeight);
  v("scaleFactor", scaleFactor);
}

Vector2 UiWorldToScreen(Vector3 world) { return {world.x, Engine::Current().screenSize().y - world.y}; }

Vector3 UiScreenToWorld(Vector2 screen) { return {screen.x, Engine::Current().screenSize().y - screen.y, 0}; }

Vector2 UiScreenCenter(const RectTransform& rect) {
  return UiWorldToScreen(rect.TransformPoint(Vector3(rect.rect().center())));
}

}  // namespace platform
