#pragma once
// An image: a sprite (or plain colour without one) stretched over its rectangle, tinted by its
// colour. A filled image shows only part of itself: `fillAmount` (0..1) of its width, height or
// turn, starting from `fillOrigin` (progress bars, timers).

#include "platform/render/fwd.h"
#include "platform/ui/graphic.h"

namespace platform {

enum class ImageType { kSimple, kFilled };

enum class FillMethod {
  kHorizontal,  // origin 0 left, 1 right
  kVertical,    // origin 0 bottom, 1 top
  kRadial360,   // a turn about the centre; origin 0 bottom, 1 right, 2 top, 3 left
};

class Image : public Graphic {
  SL_COMPONENT(Image)
 public:
  // Canvas units per world unit of a sprite's size: a sprite drawn at its native size shows one
  // SVG pixel (or PNG pixel) per canvas unit.
  static constexpr float kCanvasUnitsPerSpriteUnit = 100;

  Ref<Sprite> sprite;  // none: plain colour
  ImageType imageType = ImageType::kSimple;
  FillMethod fillMethod = FillMethod::kHorizontal;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;

  // Sizes the rectangle to the sprite's own size.
  void SetNativeSize();

  void PopulateMesh(UiMesh& mesh) const override;
  const Texture* meshTexture() const override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace platform
