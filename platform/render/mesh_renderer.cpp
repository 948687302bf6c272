/*
 * Draws a textured rectangle through the canvas, either as one plain quad when there is no texture
 * or as one quad per region of the texture that has content. Draw picks the regions and DrawPart
 * places each one, submitting it separately.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/render/camera.h"
#include "platform/render/detail/canvas.h"
#include "platform/render/detail/texture_pixels.h"
#include "platform/render/texture.h"
#include "platform/scene/transform.h"

namespace platform {

void MeshRenderer::VisitFields(FieldVisitor& v) {
  Renderer::VisitFields(v);
  v("size", size);
}

void MeshRenderer::Draw(detail::Canvas& canvas, const CameraProjection& view) {
  const Material* m = activeMaterial();
  const Texture* texture = m ? m->mainTexture.Get() : nullptr;
  if (!texture) {
    DrawPart(canvas, view, nullptr, detail::UVRect{});
    return;
  }
  // A render texture usually holds something in a few small parts only: draw those parts.
  for (const detail::PixelRect& part : detail::ContentRects(*texture))
    if (!DrawPart(canvas, view, texture, detail::ToUV(*texture, part))) return;
}

bool MeshRenderer::DrawPart(detail::Canvas& canvas, const CameraProjection& view, const Texture* texture,
                            const detail::UVRect& uv) {
  // UV runs down from the top left while local y runs up, hence the opposite signs. For size 2 x 2
  // and uv {0.5, 0, 0.5, 0.5}, x spans 0..1 and y 0..1, the upper right quarter.
  const float left = (uv.x - 0.5f) * size.x, right = (uv.x + uv.w - 0.5f) * size.x;
  const float top = (0.5f - uv.y) * size.y, bottom = (0.5f - uv.y - uv.h) * size.y;
  const Transform& t = transform();
  const Vector3 corners[4] = {t.TransformPoint({left, top, 0}), t.TransformPoint({right, top, 0}),
                              t.TransformPoint({right, bottom, 0}), t.TransformPoint({left, bottom, 0})};
  canvas.vertices.clear();
  canvas.indices.clear();
  // A rejected quad leaves before Submit, and Draw then skips the remaining parts.
  if (!detail::AddQuad(canvas, view, corners, Color::White(), uv.x, uv.y, uv.x + uv.w, uv.y + uv.h))
    return false;
  Submit(canvas, texture);
  return true;
}

}  // namespace platform
