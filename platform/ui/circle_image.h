#pragma once
// A round image: a disc, or a ring of a given width, centred on the rect's pivot, showing the
// image's sprite (or plain colour) where it is drawn.
//
// The outer edge is the circle of radius R = rect width * pivot x (half the width for a centred
// pivot). A ring (`fill` off) is `thickness` canvas units wide, measured inwards from that edge;
// the disc of radius R - thickness inside it is left undrawn and shows what lies beneath, and
// pointer ray casts pass through it. `fillPercent` (0..1) of the turn is drawn, clockwise from
// the top.
//
// The ring's geometry is kept between draws. Changing `thickness`, `fill`, `fillPercent` or
// `segments` takes effect when `SetVerticesDirty()` asks for a rebuild; a change of the rect's
// size or pivot, or of the draw colour, rebuilds it on its own.

#include "platform/ui/image.h"

namespace platform {

class CircleImage : public Image {
  SL_COMPONENT(CircleImage)
 public:
  float thickness = 5;    // ring width, canvas units (with `fill` off)
  bool fill = true;       // a whole disc; off: a ring of `thickness`
  float fillPercent = 1;  // part of the turn drawn, 0..1
  int segments = 128;     // edges of a whole turn

  // The outer radius R, canvas units.
  float radius() const;
  // Asks for the geometry to be built again from the fields at the next draw.
  void SetVerticesDirty() { _dirty = true; }

  void PopulateMesh(UiMesh& mesh) const override;
  bool HitTestLocal(Vector2 local) const override;
  void VisitFields(FieldVisitor& v) override;

 private:
  // Builds the ring into `_mesh` from the fields and the rect as they are now.
  void Rebuild() const;

  mutable UiMesh _mesh;
  mutable bool _dirty = true;
  // What the kept geometry was built for.
  mutable Rect _builtRect;
  mutable Color _builtColor;
};

}  // namespace platform
