#pragma once
// Draws a sprite in the transform's local x/y plane, seen by cameras looking along +z.

#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace platform {

class SpriteRenderer : public Renderer {
  SL_COMPONENT(SpriteRenderer)
 public:
  Ref<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  // Drawn size in world units before the transform's scale; (0, 0) is the sprite's own size.
  Vector2 size{0, 0};

  void VisitFields(FieldVisitor& v) override;
  void Draw(detail::Canvas& canvas, const CameraProjection& view) override;
  // The size drawn, in local units.
  Vector2 drawnSize() const;
};

}  // namespace platform
