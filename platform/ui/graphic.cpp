/*
 * Builds vertex and index lists for UI elements and works out their draw colour; the default
 * geometry is one quad over the rect transform's local rectangle, and the creation hook makes sure
 * that transform exists.
 */
#include "platform/ui/graphic.h"

#include "platform/scene/fields.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"

namespace platform {

int UiMesh::Add(Vector2 position, Color color, Vector2 uv) {
  vertices.push_back({position, color, uv});
  return static_cast<int>(vertices.size()) - 1;
}

void UiMesh::AddTriangle(int a, int b, int c) {
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
}

// Texture v runs down while y runs up, so the bottom corners take uv.y + uv.height: with {0, 0, 1,
// 1} bottom left gets (0, 1).
void UiMesh::AddQuad(const Rect& r, Color color, const Rect& uv) {
  int bl = Add(r.min(), color, {uv.x, uv.y + uv.height});
  int tl = Add({r.x, r.y + r.height}, color, {uv.x, uv.y});
  int tr = Add(r.max(), color, {uv.x + uv.width, uv.y});
  int br = Add({r.x + r.width, r.y}, color, {uv.x + uv.width, uv.y + uv.height});
  AddTriangle(bl, tl, tr);
  AddTriangle(bl, tr, br);
}

RectTransform& Graphic::rectTransform() const {
  RectTransform* rt = RectTransform::Of(transform());
  SL_ASSERT(rt, "a UI graphic needs a rect transform");
  return *rt;
}

Color Graphic::drawColor() const {
  // Groups fade alpha only: colour alpha 0.8, tint alpha 0.5 and group 0.5 give 0.2.
  const float group = CanvasGroup::AlphaAt(sceneObject());
  if (!_tinter) return {color.r, color.g, color.b, color.a * group};
  Color tint = _tinter->tint();
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * group};
}

void Graphic::PopulateMesh(UiMesh& mesh) const { mesh.AddQuad(rectTransform().rect(), drawColor()); }

void Graphic::OnCreate() { RectTransform::Ensure(sceneObject()); }

void Graphic::VisitFields(FieldVisitor& v) {
  v("color", color);
  v("raycastTarget", raycastTarget);
}

}  // namespace platform
