#pragma once
// The liquid inside a cup: a glass-shaped body (`size` wide at the top and high, `bottomWidth`
// of the top width at the bottom, centred on the transform) filled from the bottom to `level`.
// The body is drawn in `bodyColor` with a band of `surfaceColor` at the top; the cup mixes both
// colours as drinks arrive.

#include "platform/render/renderer.h"

namespace platform {

class LiquidContainer : public Renderer {
  SL_COMPONENT(LiquidContainer)
 public:
  // Fill level, 0 = empty, 1 = full. Kept as set (a cup may report a little past full); drawing
  // clamps it to 0..1.
  float level = 0;
  Color surfaceColor{1, 1, 1, 0.4f};
  Color bodyColor{1, 1, 1, 0.4f};
  Vector2 size{1, 1};              // local units
  float bottomWidth = 1;           // fraction of the top width
  float surfaceThickness = 0.06f;  // fraction of the height

  void VisitFields(FieldVisitor& v) override;
  void Draw(detail::Canvas& canvas, const CameraProjection& view) override;

  // World position of the middle of the liquid surface.
  Vector3 SurfacePoint() const;
};

}  // namespace platform
