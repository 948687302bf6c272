#pragma once
// Draws a quad mesh: a `size` rectangle centred on the transform in its local x/y plane, showing
// the material's main texture tinted by the material colour. When the texture is a render
// texture only the parts that hold anything are drawn.

#include "platform/render/renderer.h"

namespace platform {

class MeshRenderer : public Renderer {
  SL_COMPONENT(MeshRenderer)
 public:
  Vector2 size{1, 1};  // world units before the transform's scale

  void VisitFields(FieldVisitor& v) override;
  void Draw(detail::Canvas& canvas, const CameraProjection& view) override;

 private:
  // Draws the `uv` part of the quad; false when it is behind the camera or beyond its clip planes.
  bool DrawPart(detail::Canvas& canvas, const CameraProjection& view, const Texture* texture,
                const detail::UVRect& uv);
};

}  // namespace platform
