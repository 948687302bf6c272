#pragma once
// The liquid inside a cup: a glass-shaped inside (`size` wide at the top and high, `bottomWidth`
// of the top width at the bottom, centred on the transform) filled from the bottom to `level`.
//
// The liquid is drawn as bands stacked from the bottom in the order their keys were first given,
// each as thick as its share of all the bands' amounts, so that together they always reach
// `level` (each is drawn up to the surface under the ones above it, so give them opaque colours);
// without bands it is drawn in `bodyColor`. A band of `surfaceColor` lies over its top
// (blended, so a translucent surface colour tints the liquid under it). The cup mixes the two
// liquid colours as drinks arrive and keeps one band per kind.

#include "platform/render/renderer.h"

#include <array>
#include <span>

namespace platform {

class LiquidContainer : public Renderer {
  SL_COMPONENT(LiquidContainer)
 public:
  // Bands beyond this many are not kept (the others then share the liquid's height).
  static constexpr int kMaxBands = 16;
  struct Band {
    int key = 0;
    Color color;
    float amount = 0;  // any unit: only the bands' proportions count
  };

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

  // Sets the colour and amount of the band `key`; a key not seen since the last ClearBands
  // becomes the new top band. False (nothing kept) when kMaxBands bands are taken.
  bool SetBand(int key, Color color, float amount);
  // No bands: the liquid is drawn in `bodyColor` again.
  void ClearBands() { _bandCount = 0; }
  // The bands from the bottom up.
  std::span<const Band> bands() const { return {_bands.data(), static_cast<size_t>(_bandCount)}; }

  // World position of the middle of the liquid surface.
  Vector3 SurfacePoint() const;
  // World positions of the inside's lower-left and upper-right corners (the bottom of an empty
  // glass and the top of a full one, at the top's width).
  std::array<Vector3, 2> InsideCorners() const;

 private:
  std::array<Band, kMaxBands> _bands{};
  int _bandCount = 0;
};

}  // namespace platform
