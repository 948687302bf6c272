/*
 * Draws a sprite as one quad: size and pivot give local corners, the transform takes them to world
 * space, AddQuad projects them and Submit applies the material.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/render/camera.h"
#include "platform/render/detail/canvas.h"
#include "platform/scene/transform.h"

namespace platform {

void SpriteRenderer::VisitFields(FieldVisitor& v) {
  Renderer::VisitFields(v);
  v("sprite", sprite);
  v("color", color);
  v("flipX", flipX);
  v("flipY", flipY);
  v("size", size);
}

Vector2 SpriteRenderer::drawnSize() const {
  if (size.x != 0 || size.y != 0) return size;
  return sprite ? sprite->size() : Vector2{};
}

void SpriteRenderer::Draw(detail::Canvas& canvas, const CameraProjection& view) {
  const Sprite* s = sprite.Get();
  if (!s || color.a <= 0) return;
  const Vector2 sz = drawnSize();
  const Vector2 pivot = s->pivot();
  // The pivot lands on the local origin: a 2 x 1 size with pivot (0.5, 0) spans x -1..1 and y
  // 0..1.
  const float left = -pivot.x * sz.x, right = left + sz.x;
  const float bottom = -pivot.y * sz.y, top = bottom + sz.y;
  const Transform& t = transform();
  const Vector3 corners[4] = {t.TransformPoint({left, top, 0}), t.TransformPoint({right, top, 0}),
                              t.TransformPoint({right, bottom, 0}), t.TransformPoint({left, bottom, 0})};
  canvas.vertices.clear();
  canvas.indices.clear();
  // Flipping swaps texture coordinates, not corners, so the quad stays put: flipX runs u from 1 to
  // 0.
  const float u0 = flipX ? 1.0f : 0.0f, v0 = flipY ? 1.0f : 0.0f;
  if (!detail::AddQuad(canvas, view, corners, color, u0, v0, 1 - u0, 1 - v0)) return;
  Submit(canvas, &s->texture());
}

}  // namespace platform
